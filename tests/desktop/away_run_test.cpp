/*
 * Checks RunAwayFromWindow, which runs a piece of work on another thread while this thread keeps
 * handling window events and passes the work an interface that stands in for the window's. Talk's
 * calls are made once directly on a RecordingUi and once through that interface, and the two
 * recordings must agree in lines, warnings and every progress step. Other tests check that the
 * random chain continues into the work and back out of it, and that an exception from the work is
 * rethrown here after the messages sent before it.
 */
#include <QElapsedTimer>
#include <QTimer>
#include <atomic>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "app/away_run.h"
#include "model/random.h"
#include "support/recording_ui.h"

namespace grove::desktop::test {
namespace {

using grove::test::RecordingUi;

// What a stage says: a log line, progress with its text and values, a setting it reads, a
// warning, and the progress hidden.
void Talk(UserInterface& ui, std::string& setting) {
  ui.NewMessage("Growing...", true);
  ui.SetProgress(0, "Generating Tree...");
  ui.SetProgress(40, "");
  // The stored value "2" differs from the default "1", so a read that never reached the window's
  // settings would show up as "1".
  setting = ui.ReadSetting("Grovecraft", "Stages", "Threads", "1");
  ui.SetProgress(100, "");
  ui.ShowWarning("Too many leaves");
  ui.NewMessage("Done", false);
  ui.SetProgress(-1, "");
}

TEST(AwayRunTest, TheWorkRunsOnAnotherThreadWhileTheWindowAnswersAndItsWordsArriveInOrder) {
  // The reference recording: the same calls made directly on this thread, with no run around them.
  RecordingUi here;
  here.settings["Grovecraft/Stages/Threads"] = "2";
  std::string settingHere;
  Talk(here, settingHere);

  RecordingUi ui;
  ui.settings["Grovecraft/Stages/Threads"] = "2";
  std::string settingAway;
  std::atomic<bool> answered{false};
  bool sawAnswer = false;
  std::thread::id workThread;
  QTimer timer;
  // The timer was started on this thread, so it can only fire if this thread's event loop runs
  // while the work waits.
  QObject::connect(&timer, &QTimer::timeout, [&] { answered = true; });
  timer.start(1);
  RunAwayFromWindow(ui, [&](UserInterface& away) {
    workThread = std::this_thread::get_id();
    // The window's timer fires while the work waits for it.
    QElapsedTimer clock;
    clock.start();
    while (!answered && clock.elapsed() < 10000) std::this_thread::yield();
    sawAnswer = answered;
    Talk(away, settingAway);
  });
  EXPECT_NE(workThread, std::this_thread::get_id());
  EXPECT_TRUE(sawAnswer) << "the window's events did not run while the work ran";
  EXPECT_EQ(settingAway, "2");
  EXPECT_EQ(settingHere, "2");
  EXPECT_EQ(ui.lines, here.lines);
  EXPECT_EQ(ui.warnings, here.warnings);
  ASSERT_EQ(ui.progress.size(), here.progress.size());
  for (std::size_t k = 0; k < ui.progress.size(); ++k) {
    EXPECT_EQ(ui.progress[k].visible, here.progress[k].visible) << k;
    EXPECT_EQ(ui.progress[k].value, here.progress[k].value) << k;
    EXPECT_EQ(ui.progress[k].text, here.progress[k].text) << k;
  }
  EXPECT_EQ(ui.Progress().Visible, here.Progress().Visible);
}

TEST(AwayRunTest, TheRandomChainGoesWithTheWorkAndComesBack) {
  NextRandom(0.375f);
  const float expected[3] = {NextRandom(0), NextRandom(0), NextRandom(0)};
  // Restarting the chain from the same value makes the next draws repeat the expected ones, so two
  // draws inside the work and one after must continue a single chain.
  NextRandom(0.375f);
  float drawn[3] = {};
  RecordingUi ui;
  RunAwayFromWindow(ui, [&](UserInterface&) {
    drawn[0] = NextRandom(0);
    drawn[1] = NextRandom(0);
  });
  drawn[2] = NextRandom(0);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(drawn[k], expected[k]) << k;
}

TEST(AwayRunTest, AFailureIsThrownHereAfterWhatTheWorkSaidBeforeIt) {
  RecordingUi ui;
  try {
    RunAwayFromWindow(ui, [](UserInterface& away) {
      away.NewMessage("Skinning...", false);
      throw std::runtime_error("out of room");
    });
    FAIL() << "nothing was thrown";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "out of room");
  }
  // Only the message sent before the throw is recorded, and it has arrived by the time the
  // exception reaches the caller.
  ASSERT_EQ(ui.lines.size(), 1u);
  EXPECT_NE(ui.lines[0].find("Skinning..."), std::string::npos);
}

}  // namespace
}  // namespace grove::desktop::test
