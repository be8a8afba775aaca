// The Python module's side of the user interface: nothing is shown; log lines, warnings and
// error reports are kept, so that a refused or failed call can raise them as an exception.
#pragma once

#include <string>
#include <vector>

#include "model/message_log.h"
#include "model/user_interface.h"

namespace grove::python {

class ScriptUserInterface : public QuietUserInterface {
 public:
  void ShowLog(const MessageLog&, const std::vector<std::string>& addedLines) override {
    Lines.insert(Lines.end(), addedLines.begin(), addedLines.end());
  }
  void ShowErrorBox(const std::string& text) override { Errors.push_back(ReadErrorReport(text)); }
  void ShowWarning(const std::string& text) override { Warnings.push_back(text); }

  std::vector<std::string> Lines;  // every log line, oldest first
  std::vector<std::string> Warnings;
  std::vector<ErrorReport> Errors;
};

// What a failed call raises when its failure was an error report without a system error
// number: ValueError for a file whose content is refused, OSError for a file that cannot be
// written.
enum class ReportKind { Content, File };

// Raises the failure the user interface caught, newest first: an error report as OSError (with
// its errno, so that Python picks FileNotFoundError and the like) or as `kind` says when it has
// no number; a warning as ValueError (RuntimeError for a model that is not complete); a
// "Tree too large: ..." log line as ValueError; otherwise RuntimeError with `fallback`.
[[noreturn]] void RaiseFailure(const ScriptUserInterface& ui, ReportKind kind,
                               const std::string& fallback);

// Raises ValueError with the message.
[[noreturn]] void RaiseValueError(const std::string& message);

}  // namespace grove::python
