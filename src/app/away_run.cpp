#include "app/away_run.h"

#include <QEventLoop>
#include <QObject>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "model/random.h"

namespace grove::desktop {
namespace {

// One thing the work said, in the order it said it.
struct Said {
  enum Kind { Message, Progress, Warning, Error, Setting, Folder, Save, Open, Cursor, Beep, Done };
  Kind What = Message;
  std::string Text;
  bool Flag = false;  // a message's separator; the busy cursor on or off
  ProgressState State;
  std::string Section, Key, Default;  // a setting's, with Text its application
  bool Waits = false;                 // the work waits for this to be done (and for its answer)
};

Said Saying(Said::Kind what, std::string text = {}, bool flag = false) {
  Said said;
  said.What = what;
  said.Text = std::move(text);
  said.Flag = flag;
  return said;
}

// What passes between the two threads: what the work said, and the answer it waits for.
class Channel {
 public:
  // On the work's thread: adds one thing; true when the window's thread must be woken.
  bool Put(Said said) {
    const std::lock_guard lock(mutex_);
    queue_.push_back(std::move(said));
    return !std::exchange(posted_, true);
  }
  // On the work's thread, after a Put of something that waits: its answer.
  std::string Await() {
    std::unique_lock lock(mutex_);
    answered_.wait(lock, [this] { return answer_.has_value(); });
    std::string answer = std::move(*answer_);
    answer_.reset();
    return answer;
  }
  // On the window's thread.
  std::deque<Said> Take() {
    const std::lock_guard lock(mutex_);
    posted_ = false;
    return std::exchange(queue_, {});
  }
  void Answer(std::string answer) {
    {
      const std::lock_guard lock(mutex_);
      answer_ = std::move(answer);
    }
    answered_.notify_one();
  }

 private:
  std::mutex mutex_;
  std::condition_variable answered_;
  std::deque<Said> queue_;
  bool posted_ = false;
  std::optional<std::string> answer_;
};

// The user interface the work sees: everything goes to the window's thread.
class ForwardingUserInterface : public UserInterface {
 public:
  ForwardingUserInterface(Channel& channel, QObject& receiver, std::function<void()> drain)
      : channel_(channel), receiver_(receiver), drain_(std::move(drain)) {}

  // Starts from the window's progress, without saying so.
  void StartFrom(const ProgressState& progress) {
    quiet_ = true;
    TakeProgress(progress);
    quiet_ = false;
  }
  void Finish() { Send(Saying(Said::Done)); }

  void ShowLog(const MessageLog&, const std::vector<std::string>&) override {}
  void ShowProgress(const ProgressState& progress) override {
    if (quiet_) return;
    Said said = Saying(Said::Progress);
    said.State = progress;
    Send(std::move(said));
  }
  void ShowErrorBox(const std::string& text) override { Ask(Saying(Said::Error, text)); }
  void ShowWarning(const std::string& text) override { Ask(Saying(Said::Warning, text)); }
  void ProcessPendingEvents() override {}  // the window's thread runs them all the while
  void Beep() override { Send(Saying(Said::Beep)); }
  void SetBusyCursor(bool busy) override { Send(Saying(Said::Cursor, {}, busy)); }
  std::string ShowSaveDialog(const std::string& name, const std::string& filter) override {
    Said said = Saying(Said::Save, name);
    said.Section = filter;
    return Ask(std::move(said));
  }
  std::string ShowOpenDialog(const std::string& name, const std::string& filter) override {
    Said said = Saying(Said::Open, name);
    said.Section = filter;
    return Ask(std::move(said));
  }
  std::string ReadSetting(const std::string& application, const std::string& section,
                          const std::string& key, const std::string& def) override {
    Said said = Saying(Said::Setting, application);
    said.Section = section;
    said.Key = key;
    said.Default = def;
    return Ask(std::move(said));
  }
  std::string DataFolder() override { return Ask(Saying(Said::Folder)); }

 protected:
  bool TakeMessage(std::string_view text, bool separator) override {
    Send(Saying(Said::Message, std::string(text), separator));
    return true;
  }

 private:
  void Send(Said said) {
    if (channel_.Put(std::move(said))) {
      QMetaObject::invokeMethod(&receiver_, drain_, Qt::QueuedConnection);
    }
  }
  std::string Ask(Said said) {
    said.Waits = true;
    Send(std::move(said));
    return channel_.Await();
  }

  Channel& channel_;
  QObject& receiver_;
  std::function<void()> drain_;
  bool quiet_ = false;
};

// Gives one thing the work said to the window's user interface; the answer of one it waits
// for goes back to it.
void GiveTo(UserInterface& ui, Said& said, Channel& channel) {
  std::string answer;
  switch (said.What) {
    case Said::Message:
      ui.NewMessage(said.Text, said.Flag);
      break;
    case Said::Progress:
      ui.TakeProgress(said.State);
      break;
    case Said::Warning:
      ui.ShowWarning(said.Text);
      break;
    case Said::Error:
      ui.ShowErrorBox(said.Text);
      break;
    case Said::Setting:
      answer = ui.ReadSetting(said.Text, said.Section, said.Key, said.Default);
      break;
    case Said::Folder:
      answer = ui.DataFolder();
      break;
    case Said::Save:
      answer = ui.ShowSaveDialog(said.Text, said.Section);
      break;
    case Said::Open:
      answer = ui.ShowOpenDialog(said.Text, said.Section);
      break;
    case Said::Cursor:
      ui.SetBusyCursor(said.Flag);
      break;
    case Said::Beep:
      ui.Beep();
      break;
    case Said::Done:
      break;
  }
  if (said.Waits) channel.Answer(std::move(answer));
}

}  // namespace

void RunAwayFromWindow(UserInterface& ui, const std::function<void(UserInterface&)>& work) {
  Channel channel;
  QObject receiver;  // lives on this thread: what the work says is given to `ui` here
  bool done = false;
  const auto drain = [&] {
    for (Said& said : channel.Take()) {
      GiveTo(ui, said, channel);
      if (said.What == Said::Done) done = true;
    }
  };
  ForwardingUserInterface away(channel, receiver, drain);
  away.StartFrom(ui.Progress());

  const RandomChainState chainHere = SaveRandomChain();
  RandomChainState chainThere = chainHere;
  std::exception_ptr failure;
  const auto run = [&] {
    RestoreRandomChain(chainHere);
    try {
      work(away);
    } catch (...) {
      failure = std::current_exception();
    }
    chainThere = SaveRandomChain();
    away.Finish();
  };
  std::thread thread;
  try {
    thread = std::thread(run);
  } catch (const std::system_error&) {
    work(ui);  // no thread to be had: the work is made here
    return;
  }
  // The window's events run until the work has ended and all it said is given; a loop of
  // our own would end early if the program were asked to quit meanwhile.
  QEventLoop loop;
  while (!done) loop.processEvents(QEventLoop::WaitForMoreEvents);
  thread.join();
  RestoreRandomChain(chainThere);
  if (failure) std::rethrow_exception(failure);
}

}  // namespace grove::desktop
