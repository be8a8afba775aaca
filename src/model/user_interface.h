// The one way the core reaches the user. The desktop program and the command line each
// implement the hooks; the core calls NewMessage, SetProgress, ReportError and the rest.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/message_log.h"

namespace grove {

class UserInterface {
 public:
  virtual ~UserInterface() = default;

  // Writes a line into the message log (newest on top) and lets pending events run.
  void NewMessage(std::string_view text, bool separator);
  // Below 0 finished, 0 starting, above 0 per cent done; an empty text leaves the text as it
  // is. A non-empty text lets pending events run.
  void SetProgress(float value, std::string_view progressText);
  // Reports an error that was caught: the error box with its description and number.
  void ReportError(std::string_view moduleName, std::string_view description, long number = 0);
  // Takes the progress another user interface reached (work made on another thread) and
  // shows it, as the SetProgress calls that led there would have.
  void TakeProgress(const ProgressState& progress);

  const MessageLog& Log() const { return log_; }
  void ClearLog() { log_.Text.clear(); }
  const ProgressState& Progress() const { return progress_; }

  // Hooks.
  virtual void ShowLog(const MessageLog& log, const std::vector<std::string>& addedLines) = 0;
  virtual void ShowProgress(const ProgressState& progress) = 0;
  virtual void ShowErrorBox(const std::string& text) = 0;
  // A warning answering an invalid user action ("Cannot delete final branch - ...").
  virtual void ShowWarning(const std::string& text) = 0;
  virtual void ProcessPendingEvents() = 0;
  virtual void Beep() = 0;
  virtual void SetBusyCursor(bool busy) = 0;
  // File dialogs: the chosen full path, or empty when cancelled or failed. The filter is in
  // the form "Description|*.ext|Description|*.*".
  virtual std::string ShowSaveDialog(const std::string& initialName, const std::string& filter) = 0;
  virtual std::string ShowOpenDialog(const std::string& initialName, const std::string& filter) = 0;
  // A value of the per-user settings store (application, section, key), or def.
  virtual std::string ReadSetting(const std::string& application, const std::string& section,
                                  const std::string& key, const std::string& def) = 0;
  // After a tree file was loaded into the record: the desktop program closes the preview,
  // shows the seed, resets the controller and refreshes the editors.
  virtual void RefreshAfterLoad() {}
  // The per-user application data folder (created on demand), without a trailing separator.
  virtual std::string DataFolder() = 0;

 protected:
  // A user interface that keeps the messages, to be written into a log elsewhere later, takes
  // each one here (true) before it reaches this log.
  virtual bool TakeMessage(std::string_view, bool) { return false; }

 private:
  MessageLog log_;
  ProgressState progress_;
};

// A user interface that shows nothing and answers every dialog with "cancelled" and every
// setting with its default: for loads and runs whose messages nobody reads.
class QuietUserInterface : public UserInterface {
 public:
  void ShowLog(const MessageLog&, const std::vector<std::string>&) override {}
  void ShowProgress(const ProgressState&) override {}
  void ShowErrorBox(const std::string&) override {}
  void ShowWarning(const std::string&) override {}
  void ProcessPendingEvents() override {}
  void Beep() override {}
  void SetBusyCursor(bool) override {}
  std::string ShowSaveDialog(const std::string&, const std::string&) override { return {}; }
  std::string ShowOpenDialog(const std::string&, const std::string&) override { return {}; }
  std::string ReadSetting(const std::string&, const std::string&, const std::string&,
                          const std::string& def) override {
    return def;
  }
  std::string DataFolder() override { return {}; }
};

}  // namespace grove
