// A user interface for tests: records every line, progress call, box and beep, and answers
// dialogs and settings from fields the test sets.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "model/user_interface.h"

namespace grove::test {

class RecordingUi : public UserInterface {
 public:
  struct ProgressCall {  // the progress display after each SetProgress call
    bool visible;
    float value;
    std::string text;
  };

  std::vector<std::string> lines;  // every added line, oldest first
  std::vector<ProgressCall> progress;
  std::vector<std::string> errorBoxes;
  std::vector<std::string> warnings;
  int beeps = 0;
  int eventRuns = 0;
  std::string saveDialogAnswer;
  std::string openDialogAnswer;
  std::map<std::string, std::string> settings;  // "application/section/key"
  std::string dataFolder;

  void ShowLog(const MessageLog&, const std::vector<std::string>& added) override {
    lines.insert(lines.end(), added.begin(), added.end());
  }
  void ShowProgress(const ProgressState& p) override {
    progress.push_back({p.Visible, p.Value, p.Text});
  }
  void ShowErrorBox(const std::string& text) override { errorBoxes.push_back(text); }
  void ShowWarning(const std::string& text) override { warnings.push_back(text); }
  void ProcessPendingEvents() override { ++eventRuns; }
  void Beep() override { ++beeps; }
  void SetBusyCursor(bool) override {}
  std::string ShowSaveDialog(const std::string&, const std::string&) override {
    return saveDialogAnswer;
  }
  std::string ShowOpenDialog(const std::string&, const std::string&) override {
    return openDialogAnswer;
  }
  std::string ReadSetting(const std::string& application, const std::string& section,
                          const std::string& key, const std::string& def) override {
    auto it = settings.find(application + "/" + section + "/" + key);
    return it == settings.end() ? def : it->second;
  }
  std::string DataFolder() override { return dataFolder; }
};

}  // namespace grove::test
