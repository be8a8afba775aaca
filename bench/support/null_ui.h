// A user interface that shows nothing, for benchmarks.
#pragma once

#include <string>
#include <vector>

#include "model/user_interface.h"

namespace grove::bench {

class NullUi : public UserInterface {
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

}  // namespace grove::bench
