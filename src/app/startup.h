// The start-up sequence: the renderer choice, the default tree, the main window.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <memory>
#include <string>

#include "model/tree.h"
#include "model/user_interface.h"

namespace grove::desktop {

class FrmMain;

enum class RendererChoice { OpenGL, DirectX, Ask };

// The scene program's "Options" / "OpenGL" entry, taken by its leading number: 1 OpenGL,
// 0 DirectX (also for an empty or non-numeric text), anything else asks.
RendererChoice RendererFromSetting(const std::string& text);

// Reads the entry (missing: "-1") and asks "Use OpenGL View?" when it says neither. The
// answer is not written back: the entry belongs to the scene program.
bool ChooseRenderer();

// "Grovecraft started: 09:05 3-Mar-2002", month names in the locale's language.
std::string StartedLine(const QDateTime& now, const QLocale& locale = QLocale());

// The start-up lines of the log; newest on top, they read: the spaced title, the version,
// the maker line, a separator, the started line, a separator.
void WriteStartupLines(UserInterface& ui, const QDateTime& now);

// Runs the whole start-up and returns the shown, loaded main window.
std::unique_ptr<FrmMain> StartProgram(Tree& tree);

}  // namespace grove::desktop
