/*
 * Routes the core's messages, progress and errors through one record of log and progress state,
 * showing each change through the hooks.
 */
#include "model/user_interface.h"

#include <exception>

namespace grove {

void UserInterface::NewMessage(std::string_view text, bool separator) {
  // A true answer keeps the message out of the log entirely.
  if (TakeMessage(text, separator)) return;
  // An exception while adding or showing becomes an error box instead of a throw to the caller.
  try {
    std::vector<std::string> added = AddMessage(log_, text, separator);
    ShowLog(log_, added);
    ProcessPendingEvents();
  } catch (const std::exception& e) {
    ReportError("NewMessage", e.what());
  }
}

void UserInterface::SetProgress(float value, std::string_view progressText) {
  const bool letEventsRun = ApplyProgress(progress_, value, progressText);
  ShowProgress(progress_);
  if (letEventsRun) ProcessPendingEvents();
}

void UserInterface::TakeProgress(const ProgressState& progress) {
  progress_ = progress;
  ShowProgress(progress_);
}

void UserInterface::ReportError(std::string_view moduleName, std::string_view description,
                                long number) {
  ShowErrorBox(ErrorReportText(moduleName, description, number));
}

}  // namespace grove
