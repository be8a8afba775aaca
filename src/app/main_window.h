// frmMain: the program's one main window. It holds every other window as a child, carries
// the File, View and Help menus, and makes sure that while a stage, a preview build or an
// export runs nothing else can start or change the tree.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/controller_window.h"
#include "app/desktop_user_interface.h"
#include "app/edit_history.h"
#include "app/first_run_layout.h"
#include "app/message_window.h"
#include "app/window_ports.h"
#include "model/tree.h"

class QAction;
class QCloseEvent;
class QMdiArea;
class QMenu;

namespace grove::desktop {

class EditorTabs;
class LiveRegeneration;

class FrmMain : public QMainWindow {
  Q_OBJECT
 public:
  FrmMain(grove::Tree& tree, bool useOpenGL);
  ~FrmMain() override;

  // The load steps: opens the controller, the editors and the message window, then writes
  // the start-up lines to the log.
  void Load();

  grove::Tree& Tree() { return tree_; }
  DesktopUserInterface& Ui() { return ui_; }
  bool UseOpenGL() const { return useOpenGL_; }
  QMdiArea* MdiArea() const { return mdiArea_; }

  FrmControl* Controller() const { return controller_; }
  FrmMessages* Messages() const { return messages_; }
  // The message window, loaded again when it was closed.
  FrmMessages& OpenMessages();

  // The windows that plug in later. Without them their buttons and menu entries do nothing.
  void SetPreview(std::unique_ptr<PreviewPort> preview) { preview_ = std::move(preview); }
  PreviewPort* Preview() const { return preview_.get(); }
  void SetEditors(std::unique_ptr<EditorPort> growth, std::unique_ptr<EditorPort> leaf);
  void SetLeafEditor(std::unique_ptr<EditorPort> leaf);
  void SetGrowthEditor(std::unique_ptr<EditorPort> growth);
  EditorPort* GrowthEditor() const { return growthEditor_.get(); }
  EditorPort* LeafEditor() const { return leafEditor_.get(); }

  // The history of the parameters behind Edit > Undo and Redo.
  EditHistory& History() { return *history_; }
  LiveRegeneration& Live() { return *live_; }

  // Puts a child window's frame where it belongs as it opens: at its stored placement (with
  // its size when withSize), or, while the store holds none, where the first-run layout
  // places it among the program's windows.
  void PlaceChildWindow(QWidget& frame, LayoutWindow window, bool withSize);
  // The outer sizes the first-run layout works with: the controller's, the smallest message
  // and preview windows, and the editors' fixed sizes once they are attached, at the
  // interface scale.
  LayoutSizes FirstRunSizes() const;
  // The windows' sizes in twips and the screen's facts behind FirstRunSizes.
  LayoutTwips WindowTwips() const;
  ScreenFacts MeasureScreen() const;
  // At start-up, once the window shows and before the child windows open: chooses the
  // interface scale and whether the editors share one tabbed window, from the work area.
  void ChooseInterfaceLayout();
  // The editors are pages of one tabbed window (a screen too narrow for both side by side).
  bool TabbedEditors() const { return tabbedEditors_; }
  void SetTabbedEditors(bool tabbed) { tabbedEditors_ = tabbed; }
  // Shows an editor's page in the shared tabbed window, opening that window first.
  void ShowEditorPage(QWidget* page, const QString& title, LayoutWindow editor);
  EditorTabs* SharedEditorWindow() const;

  QMenu* FileMenu() const { return fileMenu_; }
  QMenu* EditMenu() const { return editMenu_; }
  QAction* UndoAction() const { return undoAction_; }
  QAction* RedoAction() const { return redoAction_; }
  QMenu* ExportMenu() const { return exportMenu_; }
  QMenu* PresetMenu() const { return presetMenu_; }
  QMenu* ViewMenu() const { return viewMenu_; }
  QMenu* HelpMenu() const { return helpMenu_; }

  // Runs work that reads or changes the tree (a stage, a preview build, an export, a file
  // operation) with the controller's commands, the menus and the editors disabled, and the
  // windows still repainting. A call while another runs is ignored and returns false. With
  // lockWindows false nothing is disabled (for work that lets no events run):
  // only other work is kept from starting.
  bool RunExclusive(std::string_view moduleName, const std::function<void()>& work,
                    bool lockWindows = true);
  bool IsBusy() const { return busy_; }

  // After a tree file was loaded: closes the preview, shows the seed, sets the controller
  // back to its first step, refreshes the editors and starts a fresh edit history. Every
  // way of putting a new tree into the record ends here (and then in GrowAgainAfterLoad).
  void RefreshAfterLoad();
  // Once a load has finished (its log line written, a ready tree without its file name):
  // with Auto or Live ticked, grows the new tree to the step the old one had reached.
  void GrowAgainAfterLoad();
  // After an undo or a redo: the seed and both editors show the parameters again; the
  // generated model and the controller's step stay.
  void RefreshAfterEdit();

  // "Export to Verdanix" (the controller's button and File > Export): the export into the
  // library folder (library_folder.h), asking for the folder while none is set. False when
  // refused or cancelled.
  bool ExportToLibrary();
  // View > Renderer: the renderer the preview uses from now on, kept in the settings.
  void ChooseRendererNow(bool useOpenGL);
  QMenu* RendererMenu() const { return rendererMenu_; }
  // Ctrl+G in any window: the controller's Grow button.
  QAction* GrowAction() const { return growAction_; }

  // File > New: the default tree with a new seed, after the unsaved-changes question.
  void NewFile();
  void OpenFile();
  // File > New from Preset: loads the ready tree `name` as File > Open loads a file, then
  // leaves the tree without a file of its own, so File > Save asks for a name.
  void NewFromPreset(const std::string& name);
  // The one load routine of File > Open and File > New from Preset (inside RunExclusive):
  // loads the tree file at `path`; with asNewTree the tree keeps no file name. False when
  // the file was refused (reported, the tree unchanged).
  bool LoadTree(const std::string& path, bool asNewTree);
  void SaveFile(bool forceDialog);
  void ShowAbout();
  // File > Exit: ends the program at once, after the unsaved-changes question; the child
  // windows do not save their placement.
  void ExitNow();
  // With unsaved changes asks "Save changes to <tree>?" (Save, Discard, Cancel): true when
  // the caller may replace the tree (saved or discarded), false to keep it.
  bool ConfirmDiscard();
  // How File > Exit ends the program; tests replace it.
  static std::function<void()>& ExitHandler();

 signals:
  // Work run through RunExclusive finished.
  void WorkFinished();

 protected:
  void closeEvent(QCloseEvent* event) override;
  // The work area's size changes (the window manager maximises the window after it showed):
  // windows still where the first-run layout put them move with it.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  void BuildPresetMenu();
  void BuildRendererMenu();
  void UpdateRendererMenu();
  void ConnectEditor(EditorPort* editor);
  void UpdateEditActions();
  void UpdateTitle();
  void SetLive(bool live);
  void OpenController();
  void ApplyEnabledStates();
  void Export(std::string_view moduleName, bool (*exporter)(grove::Tree&, UserInterface&));
  // File > Export > glTF: the options dialog, then the save dialog.
  void ExportGltf();

  grove::Tree& tree_;
  bool useOpenGL_;
  DesktopUserInterface ui_;
  QMdiArea* mdiArea_;
  QPointer<FrmControl> controller_;
  QPointer<FrmMessages> messages_;
  std::unique_ptr<PreviewPort> preview_;
  std::unique_ptr<EditorPort> growthEditor_;
  std::unique_ptr<EditorPort> leafEditor_;
  EditHistory* history_ = nullptr;
  LiveRegeneration* live_ = nullptr;
  QMenu* fileMenu_ = nullptr;
  QMenu* editMenu_ = nullptr;
  QAction* undoAction_ = nullptr;
  QAction* redoAction_ = nullptr;
  QMenu* exportMenu_ = nullptr;
  QMenu* presetMenu_ = nullptr;
  std::string presetFolder_;
  QMenu* viewMenu_ = nullptr;
  QMenu* rendererMenu_ = nullptr;
  QAction* growAction_ = nullptr;
  QMenu* helpMenu_ = nullptr;
  bool busy_ = false;
  bool exportReady_ = false;
  bool tabbedEditors_ = false;
  QPointer<EditorTabs> editorTabs_;
  // What RefreshAfterLoad saw of the old tree: the step it had reached, the preview open.
  struct GrowAgain {
    int Step = 0;
    bool PreviewWasOpen = false;
  };
  GrowAgain growAgain_;
  // The windows the first-run layout placed, with where it put them.
  struct FirstRunPlaced {
    QPointer<QWidget> Frame;
    LayoutWindow Window;
    bool WithSize;
    QRect Place;
  };
  std::vector<FirstRunPlaced> firstRunPlaced_;
};

}  // namespace grove::desktop
