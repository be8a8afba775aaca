// The command line's side of the user interface: log lines to standard output in the order
// written, progress as a bar on standard error when it is a terminal, errors to standard
// error. Dialogs answer "cancelled"; settings come from the environment.
#pragma once

#include <string>

#include "model/user_interface.h"

namespace grove {

class ConsoleUserInterface : public UserInterface {
 public:
  explicit ConsoleUserInterface(bool quiet);

  void ShowLog(const MessageLog& log, const std::vector<std::string>& addedLines) override;
  void ShowProgress(const ProgressState& progress) override;
  void ShowErrorBox(const std::string& text) override;
  void ShowWarning(const std::string& text) override;
  void ProcessPendingEvents() override {}
  void Beep() override {}
  void SetBusyCursor(bool) override {}
  std::string ShowSaveDialog(const std::string&, const std::string&) override { return {}; }
  std::string ShowOpenDialog(const std::string&, const std::string&) override { return {}; }
  std::string ReadSetting(const std::string& application, const std::string& section,
                          const std::string& key, const std::string& def) override;
  std::string DataFolder() override;

  int ErrorCount() const { return errors_; }

 private:
  bool quiet_;
  bool progressOnTerminal_;
  int lastBarWidth_ = -1;
  int errors_ = 0;
};

}  // namespace grove
