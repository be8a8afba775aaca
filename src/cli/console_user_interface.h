// The command line's side of the user interface: log lines to standard output in the order
// written (to standard error while a file goes to standard output), progress as a bar on standard
// error when it is a terminal, errors to standard error. Dialogs answer "cancelled"; settings come
// from the environment.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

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

  // Log lines go to standard error from now on: a file is written to standard output.
  void SendLogToStandardError();

  int ErrorCount() const { return errors_; }
  // Lines written to standard error so far (errors and warnings).
  int StderrLineCount() const { return stderrLines_; }
  // Every log line added so far, oldest first, whether shown or not.
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  void ClearBar();

  bool quiet_;
  bool progressOnTerminal_;
  std::FILE* logStream_;
  int lastBarWidth_ = -1;
  int errors_ = 0;
  int stderrLines_ = 0;
  std::vector<std::string> lines_;
};

}  // namespace grove
