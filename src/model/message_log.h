// The message log's text rules: newest line on top, lines ended by CR LF, separators of 48
// hyphens never doubled at the top, older text cut to stay within 4095 characters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace grove {

inline constexpr std::string_view SeparatorLine =
    "------------------------------------------------";
inline constexpr std::size_t LogLengthLimit = 4095;
inline constexpr std::size_t LogCutSearchStart = 4000;  // 1-based position

struct MessageLog {
  std::string Text;  // newest line first
};

// Adds one message and returns the lines it put on top of the log, in the order written
// (a separator first, then the text), without their line breaks.
std::vector<std::string> AddMessage(MessageLog& log, std::string_view text, bool separator);

// The progress display: hidden between operations, a bar of 0..100 and a one-line text.
struct ProgressState {
  bool Visible = false;
  float Value = 0;
  std::string Text;
};

// Applies one SetProgress call; returns true when the caller should let pending events run
// (a non-empty text was given).
bool ApplyProgress(ProgressState& progress, float value, std::string_view text);

// The text of the unexpected-error box, lines ended by CR. Line breaks and other control
// characters inside the description and the path after "File: " in the module name (a file
// name may hold them) are shown as \r, \n or \xNN, so that every part stays on its line.
std::string ErrorReportText(std::string_view moduleName, std::string_view description, long number);

// The text with its control characters shown as \r, \n or \xNN: one line for sure.
std::string OneLine(std::string_view text);

// An error box's text read back for a program without boxes: its lines (the opening, the
// description, the number, the module, for a file the file, a request) as one line,
// "Module: description (File: path)", and the system's error number (0 when there is none).
struct ErrorReport {
  std::string Line;
  long Number = 0;
};
ErrorReport ReadErrorReport(std::string_view boxText);

}  // namespace grove
