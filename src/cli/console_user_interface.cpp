/*
 * Implements the user interface for a run without a window: log lines go to a chosen stream and
 * are also kept in order, a progress bar is redrawn in place on standard error, and errors and
 * warnings each become one counted line there. The counts and kept lines let a caller tell
 * afterwards whether a failure already reached standard error.
 */
#include "cli/console_user_interface.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "model/message_log.h"

namespace grove {

// The bar is drawn only when standard error is a terminal, so a redirected run gets no escape
// codes in its file.
ConsoleUserInterface::ConsoleUserInterface(bool quiet)
    : quiet_(quiet), progressOnTerminal_(isatty(STDERR_FILENO) != 0), logStream_(stdout) {}

// Flushing first writes out log text still buffered for standard output before later lines go
// elsewhere.
void ConsoleUserInterface::SendLogToStandardError() {
  std::fflush(stdout);
  logStream_ = stderr;
}

void ConsoleUserInterface::ShowLog(const MessageLog&, const std::vector<std::string>& addedLines) {
  // Lines are kept even when quiet, so Lines() always holds every line added.
  lines_.insert(lines_.end(), addedLines.begin(), addedLines.end());
  if (quiet_) return;
  for (const std::string& line : addedLines) {
    std::fwrite(line.data(), 1, line.size(), logStream_);
    std::fputc('\n', logStream_);
  }
}

void ConsoleUserInterface::ClearBar() {
  // lastBarWidth_ of -1 means no bar is on screen; "\r\033[K" returns to the line start and erases
  // it, so the next message starts on a clean line.
  if (lastBarWidth_ >= 0) std::fputs("\r\033[K", stderr);
  lastBarWidth_ = -1;
}

void ConsoleUserInterface::ShowProgress(const ProgressState& progress) {
  if (quiet_ || !progressOnTerminal_) return;
  if (!progress.Visible) {
    ClearBar();
    return;
  }
  constexpr int Width = 40;
  // Value is a percentage: 50 fills 20 of the 40 cells with '#'.
  const int filled = static_cast<int>(progress.Value / 100.0f * Width);
  std::string bar(static_cast<std::size_t>(Width), ' ');
  for (int i = 0; i < filled && i < Width; ++i) bar[static_cast<std::size_t>(i)] = '#';
  std::fprintf(stderr, "\r\033[K[%s] %3d%% %s", bar.c_str(), static_cast<int>(progress.Value),
               progress.Text.c_str());
  std::fflush(stderr);
  lastBarWidth_ = filled;
}

// The error box becomes one line: "Module: description (File: path)".
void ConsoleUserInterface::ShowErrorBox(const std::string& text) {
  ++errors_;
  ++stderrLines_;
  ClearBar();
  std::fprintf(stderr, "grovecraft-cli: %s\n", ReadErrorReport(text).Line.c_str());
}

void ConsoleUserInterface::ShowWarning(const std::string& text) {
  ++stderrLines_;
  ClearBar();
  std::fprintf(stderr, "grovecraft-cli: %s\n", OneLine(text).c_str());
}

// Settings of the command line come from the environment: GROVECRAFT_<SECTION>_<KEY>, as
// GROVECRAFT_FILEPATHS_LIBRARY for the library folder.
std::string ConsoleUserInterface::ReadSetting(const std::string&, const std::string& section,
                                              const std::string& key, const std::string& def) {
  // The application argument is not used; section "FilePaths" and key "Library" give
  // GROVECRAFT_FILEPATHS_LIBRARY, and an unset variable gives def.
  std::string name = "GROVECRAFT_" + section + "_" + key;
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const char* v = std::getenv(name.c_str());
  return v ? std::string(v) : def;
}

// The desktop program's per-user data folder. The command line writes no backup copy
// there: a script run must not overwrite the desktop user's backup.
std::string ConsoleUserInterface::DataFolder() {
  std::filesystem::path base;
  // An empty XDG_DATA_HOME or HOME counts as unset; a failed create_directories is ignored and the
  // path is returned anyway.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) {
    base = x;
  } else if (const char* h = std::getenv("HOME"); h && *h) {
    base = std::filesystem::path(h) / ".local" / "share";
  } else {
    base = std::filesystem::temp_directory_path();
  }
  const std::filesystem::path dir = base / "Verdanix" / "Grovecraft";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir.string();
}

}  // namespace grove
