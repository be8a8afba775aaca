/*
 * Keeps the message log and the progress display as plain state, and builds or reads back the text
 * of the unexpected-error box. ErrorReportText escapes every part with OneLine so that each part
 * stays on its own CR-ended line. That lets ReadErrorReport split the box on line breaks and pick
 * its parts out by their prefixes.
 */
#include "model/message_log.h"

#include <algorithm>
#include <cstdlib>

namespace grove {
namespace {

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

std::vector<std::string> AddMessage(MessageLog& log, std::string_view text, bool separator) {
  std::string& s = log.Text;
  // The oldest text is dropped from the first CR LF at or after position 4000 onward. The cut
  // comes before the new lines go on top, so the log can exceed the limit by this call's lines
  // until the next call.
  if (s.size() > LogLengthLimit) {
    const std::size_t cut = s.find("\r\n", LogCutSearchStart - 1);
    s.resize(cut != std::string::npos ? cut : LogLengthLimit);
    // A line break found before the limit can still leave more than the limit; the
    // fallback keeps the bound.
    if (s.size() > LogLengthLimit) s.resize(LogLengthLimit);
  }
  std::vector<std::string> added;
  std::string front;
  // No separator is added when the top already begins with a hyphen, as a separator line does, so
  // two separators are never stacked.
  if (separator && (s.empty() || s.front() != '-')) {
    front.append(SeparatorLine).append("\r\n");
    added.emplace_back(SeparatorLine);
  }
  // The text goes above the separator: log "old\r\n", text " hi " and a separator give "hi\r\n",
  // the hyphens and CR LF, then "old\r\n".
  if (!text.empty()) {
    const std::string_view line = TrimBlanks(text);
    std::string top;
    top.reserve(line.size() + 2 + front.size());
    top.append(line).append("\r\n").append(front);
    front.swap(top);
    added.emplace_back(line);
  }
  s.insert(0, front);
  return added;
}

bool ApplyProgress(ProgressState& progress, float value, std::string_view text) {
  // A negative value hides the bar and clears its text, zero shows it at the start, and a positive
  // value, capped at 100, leaves visibility as it is.
  if (value < 0) {
    progress.Visible = false;
    progress.Text.clear();
  } else if (value == 0) {
    progress.Visible = true;
    progress.Value = 0;
  } else {
    progress.Value = std::min(value, 100.0f);
  }
  if (text.empty()) return false;
  progress.Text = text;
  return true;
}

std::string OneLine(std::string_view text) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string line;
  line.reserve(text.size());
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 32 && u != 127) {
      line += c;
    } else if (c == '\r') {
      line += "\\r";
    } else if (c == '\n') {
      line += "\\n";
    } else {
      line += "\\x";
      line += Hex[u >> 4];
      line += Hex[u & 15];
    }
  }
  return line;
}

std::string ErrorReportText(std::string_view moduleName, std::string_view description,
                            long number) {
  constexpr std::string_view FileLine = "\rFile: ";
  std::string t = "An unexpected error has occured: \r";
  t.append(OneLine(description)).append("\r");
  // The system's error number where there is one; a failure of the program's own has none.
  if (number != 0) t.append("Error Number: ").append(std::to_string(number)).append("\r");
  if (!moduleName.empty()) {
    const std::size_t file = moduleName.find(FileLine);
    t.append("Module: ").append(OneLine(moduleName.substr(0, file)));
    if (file != std::string_view::npos)
      t.append(FileLine).append(OneLine(moduleName.substr(file + FileLine.size())));
    t.append("\r\r");
    t.append(
        "Please report this error, with the details above and what you were doing, to the "
        "makers of Grovecraft.\r");
  }
  return t;
}

ErrorReport ReadErrorReport(std::string_view boxText) {
  std::vector<std::string> lines(1);
  for (char c : boxText) {
    if (c == '\r' || c == '\n')
      lines.emplace_back();
    else
      lines.back().push_back(c);
  }
  ErrorReport report;
  std::string description = lines.size() > 1 ? lines[1] : std::string(boxText);
  constexpr std::string_view ModulePrefix = "Module: ";
  constexpr std::string_view FilePrefix = "File: ";
  constexpr std::string_view NumberPrefix = "Error Number: ";
  std::string module, file;
  // The last non-empty Module line, the first File line (kept with its prefix) and the first
  // number line that reads as non-zero win: "disk full" with "Error Number: 28", "Module: Saver"
  // and "File: a.tree" gives "Saver: disk full (File: a.tree)" and 28.
  for (const std::string& line : lines) {
    if (line.starts_with(ModulePrefix) && line.size() > ModulePrefix.size())
      module = line.substr(ModulePrefix.size());
    if (line.starts_with(FilePrefix) && file.empty()) file = line;
    if (line.starts_with(NumberPrefix) && report.Number == 0)
      report.Number = std::strtol(line.c_str() + NumberPrefix.size(), nullptr, 10);
  }
  if (!module.empty()) description = module + ": " + description;
  if (!file.empty()) description += " (" + file + ")";
  report.Line = std::move(description);
  return report;
}

}  // namespace grove
