// The desktop program's side of the user interface: log lines into the message window,
// progress into the controller, errors and warnings into message boxes, the common file
// dialogs, and the per-user settings store.
#pragma once

#include "model/user_interface.h"

namespace grove::desktop {

class FrmMain;

class DesktopUserInterface : public UserInterface {
 public:
  explicit DesktopUserInterface(FrmMain& main) : main_(main) {}
  ~DesktopUserInterface() override;

  void ShowLog(const MessageLog& log, const std::vector<std::string>& addedLines) override;
  void ShowProgress(const ProgressState& progress) override;
  void ShowErrorBox(const std::string& text) override;
  void ShowWarning(const std::string& text) override;
  void ProcessPendingEvents() override;
  void Beep() override;
  void SetBusyCursor(bool busy) override;
  std::string ShowSaveDialog(const std::string& initialName, const std::string& filter) override;
  std::string ShowOpenDialog(const std::string& initialName, const std::string& filter) override;
  std::string ReadSetting(const std::string& application, const std::string& section,
                          const std::string& key, const std::string& def) override;
  void RefreshAfterLoad() override;
  // ~/.local/share/Verdanix/Grovecraft on Linux, the same folder the command line uses.
  std::string DataFolder() override;
  // While held, log lines and progress texts do not let pending events run, and the message
  // window and the progress bar are brought up to date once, when the hold ends (calls
  // nest).
  void HoldEvents(bool hold);

 private:
  FrmMain& main_;
  int busyCursors_ = 0;
  int heldEvents_ = 0;
  bool logBehind_ = false;
  bool progressBehind_ = false;
};

}  // namespace grove::desktop
