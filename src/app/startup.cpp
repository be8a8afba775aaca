/*
 * Decides the renderer, writes the log's start-up lines and runs the start-up sequence. The
 * renderer comes from the scene program's store first, then from this program's own stored choice,
 * and only then from a question. The answer is stored only when the user ticks the box.
 * StartProgram builds the default tree, makes the main window with the chosen renderer, attaches
 * the editors, preview and help, shows the window maximised, and only then loads.
 */
#include "app/startup.h"

#include <QGuiApplication>
#include <QScreen>

#include "app/growth_editor_port.h"
#include "app/help_tips.h"
#include "app/leaf_editor_port.h"
#include "app/main_window.h"
#include "app/message_boxes.h"
#include "app/preview_attachment.h"
#include "app/program_identity.h"
#include "app/settings_store.h"
#include "model/templates.h"
#include "treefile/tree_file_values.h"

namespace grove::desktop {

RendererChoice RendererFromSetting(const std::string& text) {
  const double value = ParseNumber(text);
  if (value == 0) return RendererChoice::DirectX;
  if (value == 1) return RendererChoice::OpenGL;
  // Only the values 0 and 1 pick a renderer; any other value, such as -1 or 2, asks.
  return RendererChoice::Ask;
}

bool SceneProgramChoosesRenderer() {
  return RendererFromSetting(ReadStoreValue(SceneProgram, "Options", "OpenGL", "-1")) !=
         RendererChoice::Ask;
}

std::optional<bool> OwnRendererChoice() {
  const std::string own = ReadStoreValue(ProgramTitle, PlacementSection, "Renderer", "");
  if (own == "OpenGL") return true;
  if (own == "DirectX") return false;
  return std::nullopt;
}

void WriteOwnRendererChoice(bool useOpenGL) {
  WriteStoreValue(ProgramTitle, PlacementSection, "Renderer", useOpenGL ? "OpenGL" : "DirectX");
}

bool ChooseRenderer() {
  const std::string setting = ReadStoreValue(SceneProgram, "Options", "OpenGL", "-1");
  switch (RendererFromSetting(setting)) {
    case RendererChoice::OpenGL:
      return true;
    case RendererChoice::DirectX:
      return false;
    case RendererChoice::Ask:
      break;
  }
  if (const std::optional<bool> own = OwnRendererChoice()) return *own;
  bool dontAsk = false;
  // Yes means OpenGL and is the default button; after the box closes, dontAsk holds the check
  // box's state.
  const bool openGL = ShowMessageBoxWithCheckBox(
                          nullptr, QMessageBox::Question,
                          "Use OpenGL View?\n(Click No to use DirectX)", DontAskAgain, dontAsk,
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
  if (dontAsk) WriteOwnRendererChoice(openGL);
  return openGL;
}

std::string StartedLine(const QDateTime& now, const QLocale& locale) {
  return "Grovecraft started: " + locale.toString(now, "HH:mm d-MMM-yyyy").toStdString();
}

void WriteStartupLines(UserInterface& ui, const QDateTime& now) {
  // Newest lines go on top, so the started line is written first and the spaced title last.
  ui.NewMessage(StartedLine(now), true);
  ui.NewMessage(
      "Grovecraft by the Grovecraft developers, 2002-" + std::to_string(now.date().year()), true);
  ui.NewMessage(std::string("version ") + VersionText, false);
  ui.NewMessage("V E R D A N I X   G R O V E C R A F T", false);
}

std::unique_ptr<FrmMain> StartProgram(Tree& tree) {
  // The renderer is decided before the main window exists, because the window is made with it and
  // AttachPreview copies it into the preview.
  const bool useOpenGL = ChooseRenderer();
  BuildDefaultTree(tree);
  auto main = std::make_unique<FrmMain>(tree, useOpenGL);
  AttachPreview(*main);
  AttachLeafEditor(*main);
  AttachGrowthEditor(*main);
  InstallHelp(*main);
  // Centred on the whole screen also where no window manager maximises it.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    main->setGeometry(screen->availableGeometry());
  }
  main->showMaximized();
  // The windows' scale follows the work area the shown window offers.
  main->ChooseInterfaceLayout();
  // The interface scale has just been chosen, so the preview, attached earlier at the default
  // scale, takes it now.
  UpdatePreviewScale();
  // Loading comes last, after every editor and the preview are attached and scaled.
  main->Load();
  return main;
}

}  // namespace grove::desktop
