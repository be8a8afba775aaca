// The start-up sequence: the renderer choice, the default tree, the main window.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <memory>
#include <optional>
#include <string>

#include "model/tree.h"
#include "model/user_interface.h"

namespace grove::desktop {

class FrmMain;

enum class RendererChoice { OpenGL, DirectX, Ask };

// The scene program's "Options" / "OpenGL" entry, taken by its leading number: 1 OpenGL,
// 0 DirectX (also for an empty or non-numeric text), anything else asks.
RendererChoice RendererFromSetting(const std::string& text);

// The scene program's entry names a renderer (0 or 1, or a text that counts as 0): it wins.
bool SceneProgramChoosesRenderer();

// This program's own choice, "GrvSettings" / "Renderer": "OpenGL" or "DirectX"; none while
// the key is missing or holds anything else.
std::optional<bool> OwnRendererChoice();
void WriteOwnRendererChoice(bool useOpenGL);

// The question's check box.
inline constexpr const char* DontAskAgain = "Don't ask again";

// Reads the scene program's entry (missing: "-1"); where it names no renderer, this
// program's own choice; where there is none either, asks "Use OpenGL View?" with a "Don't
// ask again" box, which keeps the answer as this program's own choice. The scene program's
// entry is never written.
bool ChooseRenderer();

// "Grovecraft started: 09:05 3-Mar-2002", month names in the locale's language.
std::string StartedLine(const QDateTime& now, const QLocale& locale = QLocale());

// The start-up lines of the log; newest on top, they read: the spaced title, the version,
// the maker line, a separator, the started line, a separator.
void WriteStartupLines(UserInterface& ui, const QDateTime& now);

// Runs the whole start-up and returns the shown, loaded main window.
std::unique_ptr<FrmMain> StartProgram(Tree& tree);

}  // namespace grove::desktop
