/*
 * Builds the main window: a multi-document area that holds the controller, the editors, the
 * message window and the preview, under the File, Edit, View and Help menus. Work that touches the
 * tree goes through RunExclusive, which stops any live run, marks the window busy, locks the menus
 * and child windows when asked, reports exceptions from the work, and then emits WorkFinished so
 * that a live change that waited can run. The edit history's change signal feeds both the title
 * and the live regeneration. Loading a tree resets the child windows, the live state and the
 * history in RefreshAfterLoad, and then GrowAgainAfterLoad grows the new tree to the step the old
 * one had reached. Windows put at their first-run places are moved again on each resize of the
 * area until the user moves them.
 */
#include "app/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QTabBar>
#include <exception>
#include <utility>
#include <vector>

#include "app/about_window.h"
#include "app/controller_window.h"
#include "app/editor_tabs.h"
#include "app/gltf_export_dialog.h"
#include "app/library_folder.h"
#include "app/live_regeneration.h"
#include "app/message_boxes.h"
#include "app/message_window.h"
#include "app/program_art.h"
#include "app/program_identity.h"
#include "app/startup.h"
#include "app/twips.h"
#include "app/window_placement.h"
#include "editors/growth/growth_window.h"
#include "editors/leaf/leaf_window.h"
#include "export/export_checks.h"
#include "export/gltf_export.h"
#include "export/obj_export.h"
#include "export/pov_export.h"
#include "export/x_export.h"
#include "headless/headless_renderer.h"
#include "model/templates.h"
#include "treefile/presets.h"
#include "treefile/tree_file.h"

namespace grove::desktop {

FrmMain::FrmMain(grove::Tree& tree, bool useOpenGL)
    : tree_(tree), useOpenGL_(useOpenGL), ui_(*this) {
  setObjectName("frmMain");
  setWindowTitle(ProgramTitle);
  setWindowIcon(ProgramIcon());
  mdiArea_ = new QMdiArea;
  mdiArea_->setBackground(QColor(112, 112, 112));
  setCentralWidget(mdiArea_);
  // Resizes of the viewport reach eventFilter, which moves the windows that still sit at their
  // first-run places.
  mdiArea_->viewport()->installEventFilter(this);
  history_ = new EditHistory(tree_, this);
  history_->RefreshWindows = [this] { RefreshAfterEdit(); };
  live_ = new LiveRegeneration(*this);
  // The settled flag of each change passes straight to the live regeneration; the title is updated
  // from the same signal.
  connect(history_, &EditHistory::ParametersChanged, live_, &LiveRegeneration::ParametersChanged);
  connect(history_, &EditHistory::ParametersChanged, this, [this] { UpdateTitle(); });
  connect(history_, &EditHistory::SavedStateChanged, this, [this] {
    UpdateTitle();
    UpdateEditActions();
  });
  // Each RunExclusive ends with this signal, so a change that came in while the window was busy
  // gets scheduled then.
  connect(this, &FrmMain::WorkFinished, live_, &LiveRegeneration::WorkFinished);
  BuildMenus();
  UpdateTitle();
}

FrmMain::~FrmMain() {
  // The editors stop reporting changes before the history goes: closing the child windows
  // afterwards moves the focus, and a dial that loses the focus reports its value.
  for (EditorPort* editor : {growthEditor_.get(), leafEditor_.get()}) {
    // An empty report function cuts the editor off from the history.
    if (editor) editor->SetChangeReport({});
  }
  // The controller goes while this window is whole: its seed box may still report its edit.
  delete controller_.data();
}

void FrmMain::BuildMenus() {
  fileMenu_ = menuBar()->addMenu("&File");
  QAction* newTree = fileMenu_->addAction("&New", this, [this] { NewFile(); });
  newTree->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  QAction* open = fileMenu_->addAction("&Open", this, [this] { OpenFile(); });
  open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  presetMenu_ = fileMenu_->addMenu("New from &Preset");
  BuildPresetMenu();
  QAction* save = fileMenu_->addAction("&Save", this, [this] { SaveFile(false); });
  save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  QAction* saveAs = fileMenu_->addAction("Save &As", this, [this] { SaveFile(true); });
  saveAs->setShortcut(QKeySequence(Qt::Key_F12));
  fileMenu_->addSeparator();
  exportMenu_ = fileMenu_->addMenu("&Export");
  // The library export calls RunExclusive itself, because it has to check the tree before asking
  // for a folder; the other exports go through Export.
  exportMenu_->addAction("&Verdanix/POV-Ray", this,
                         [this] { RunExclusive("OutputPOVFile", [this] { ExportToLibrary(); }); });
  exportMenu_->addAction("Direct&X (*.x)", this, [this] { Export("OutputXFile", &OutputXFile); });
  exportMenu_->addAction("&Wavefront (*.OBJ)", this,
                         [this] { Export("OutputOBJFile", &OutputOBJFile); });
  exportMenu_->addAction("&glTF 2.0 (*.glb)", this, [this] { ExportGltf(); });
  exportMenu_->addSeparator();
  exportMenu_->addAction("Verdanix &Library Folder...", this, [this] {
    RunExclusive("ChooseLibraryFolder", [this] {
      // A folder set in the other program's settings takes precedence: choosing one here is
      // refused with a warning that names it.
      if (const std::string scene = SceneLibraryFolder(); !scene.empty()) {
        ui_.ShowWarning("The library folder is set in Verdanix's own settings: " + scene);
        return;
      }
      ChooseLibraryFolder(this);
    });
  });
  fileMenu_->addSeparator();
  fileMenu_->addAction("&Exit", this, [this] { ExitNow(); });

  editMenu_ = menuBar()->addMenu("&Edit");
  undoAction_ = editMenu_->addAction("&Undo", this, [this] {
    // busy_ is checked here as well as through the disabled action, so no undo or redo runs while
    // work holds the tree.
    if (!busy_) history_->Undo();
  });
  undoAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  redoAction_ = editMenu_->addAction("&Redo", this, [this] {
    if (!busy_) history_->Redo();
  });
  redoAction_->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  // The shortcuts work in every child window, as the menu's own do.
  for (QAction* action : {undoAction_, redoAction_}) {
    action->setShortcutContext(Qt::ApplicationShortcut);
  }

  viewMenu_ = menuBar()->addMenu("&View");
  viewMenu_->addAction("&Iterations", this, [this] {
    if (growthEditor_) growthEditor_->Show();
  });
  viewMenu_->addAction("&Leaves", this, [this] {
    if (leafEditor_) leafEditor_->Show();
  });
  viewMenu_->addAction("&Messages", this, [this] {
    FrmMessages& messages = OpenMessages();
    mdiArea_->setActiveSubWindow(&messages);
  });
  viewMenu_->addSeparator();
  // The preview's camera: the key works wherever the window's keys go, as Grow's does; the
  // preview's drawing surface takes it too.
  QAction* frame = viewMenu_->addAction("&Frame Tree", this, [this] {
    if (preview_) preview_->FrameTree();
  });
  frame->setObjectName("actFrameTree");
  frame->setShortcut(QKeySequence(Qt::Key_F));
  // The key works while this window, with its child windows, is the active one.
  frame->setShortcutContext(Qt::WindowShortcut);
  QAction* reset = viewMenu_->addAction("Reset &View", this, [this] {
    if (preview_) preview_->ResetView();
  });
  reset->setObjectName("actResetView");
  viewMenu_->addSeparator();
  rendererMenu_ = viewMenu_->addMenu("&Renderer");
  BuildRendererMenu();

  // Grow from every window, as the controller's button does.
  growAction_ = new QAction("&Grow", this);
  growAction_->setObjectName("actGrow");
  growAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
  growAction_->setShortcutContext(Qt::WindowShortcut);
  connect(growAction_, &QAction::triggered, this, [this] {
    // Grow goes through the controller's button, so it does nothing before the controller has
    // opened.
    if (controller_) controller_->ClickGrow();
  });
  // The action is added to the window rather than to a menu, so its shortcut works without a menu
  // entry.
  addAction(growAction_);

  helpMenu_ = menuBar()->addMenu("&Help");
  helpMenu_->addAction("&About...", this, [this] { ShowAbout(); });
  // This runs once every menu exists, so each action starts in the state that busy_ and
  // exportReady_ call for.
  ApplyEnabledStates();
}

void FrmMain::BuildPresetMenu() {
  presetFolder_ = PresetFolder(QCoreApplication::applicationDirPath().toStdString());
  const std::vector<std::string> names = PresetNames(presetFolder_);
  for (const std::string& name : names) {
    QString caption = QString::fromStdString(name);
    // Underscores in the file name show as spaces; the lambda and the action's data keep the name
    // unchanged.
    caption.replace('_', ' ');
    QAction* action = presetMenu_->addAction(caption, this, [this, name] { NewFromPreset(name); });
    action->setData(QString::fromStdString(name));
  }
  // When the folder holds no trees, the submenu still shows, with one disabled line saying so.
  if (names.empty()) presetMenu_->addAction("(no ready trees found)")->setEnabled(false);
}

void FrmMain::BuildRendererMenu() {
  auto* choices = new QActionGroup(rendererMenu_);
  // Two checkable actions in one exclusive group; their object names let UpdateRendererMenu tell
  // them apart from the note.
  for (const bool openGL : {true, false}) {
    QAction* action = rendererMenu_->addAction(openGL ? "&OpenGL" : "&DirectX", this,
                                               [this, openGL] { ChooseRendererNow(openGL); });
    action->setObjectName(openGL ? "actRendererOpenGL" : "actRendererDirectX");
    action->setCheckable(true);
    action->setActionGroup(choices);
  }
  rendererMenu_->addSeparator()->setObjectName("sepRendererNote");
  rendererMenu_->addAction("(chosen in Verdanix's own settings)")->setObjectName("actRendererNote");
  UpdateRendererMenu();
}

void FrmMain::UpdateRendererMenu() {
  const bool sceneDecides = SceneProgramChoosesRenderer();
  for (QAction* action : rendererMenu_->actions()) {
    const QString name = action->objectName();
    if (name == "actRendererOpenGL" || name == "actRendererDirectX") {
      // An action is checked when its renderer matches useOpenGL_: the OpenGL entry when true, the
      // other entry when false.
      action->setChecked((name == "actRendererOpenGL") == useOpenGL_);
      // Everything else in the menu, the separator and the note, shows only when the renderer is
      // chosen elsewhere.
      action->setEnabled(!sceneDecides);
    } else {
      // The note says why the renderer cannot be changed here.
      action->setVisible(sceneDecides);
      action->setEnabled(false);
    }
  }
}

void FrmMain::ChooseRendererNow(bool useOpenGL) {
  // The choice is refused outright when it belongs to the other settings; the menu entries are
  // disabled in that case too.
  if (SceneProgramChoosesRenderer()) return;
  // The choice is written before RunExclusive, so it is stored even when the window is busy and
  // the renderer is not switched now.
  WriteOwnRendererChoice(useOpenGL);
  RunExclusive("ChooseRenderer", [this, useOpenGL] {
    useOpenGL_ = useOpenGL;
    if (preview_) preview_->SetRenderer(useOpenGL);
  });
  UpdateRendererMenu();
}

bool FrmMain::ExportToLibrary() {
  // A tree that cannot be exported is refused before a folder is asked for.
  if (!ExportAllowed(tree_, ui_, true)) return false;
  const std::string folder = LibraryFolderForExport(this);
  // An empty folder means none was chosen: nothing is written and false is returned.
  if (folder.empty()) return false;
  return OutputPOVFileTo(tree_, ui_, folder);
}

void FrmMain::Load() {
  OpenController();
  if (leafEditor_) leafEditor_->Show();
  if (growthEditor_) growthEditor_->Show();
  OpenMessages();
  WriteStartupLines(ui_, QDateTime::currentDateTime());
  // The history starts fresh only after the windows and the startup lines, from the tree as it now
  // stands.
  history_->StartFresh();
}

void FrmMain::OpenController() {
  // Opening the controller twice does nothing, so the connections below are made only once.
  if (controller_) return;
  controller_ = new FrmControl(*this);
  connect(controller_, &FrmControl::StepChanged, this, [this](int step) {
    // Export needs step 3; for example, step 2 leaves exportReady_ false and the Export submenu
    // disabled.
    exportReady_ = step >= 3;
    ApplyEnabledStates();
  });
  connect(controller_, &FrmControl::LiveToggled, this, [this](bool live) { SetLive(live); });
  // The live status reaches the controller only through this connection, which is made when the
  // controller opens.
  connect(live_, &LiveRegeneration::StatusChanged, controller_,
          [this](LiveStatus status) { controller_->ShowLiveStatus(status); });
  // The controller's ticked box is applied at once, so the editors and the live regeneration agree
  // with it from the start.
  SetLive(controller_->LiveTicked());
  mdiArea_->addSubWindow(controller_);
  controller_->show();
  PlaceChildWindow(*controller_, LayoutWindow::Controller, false);
  // This is also set here, for a controller that opens on a step it has already reached.
  exportReady_ = controller_->Step() >= 3;
  ApplyEnabledStates();
}

FrmMessages& FrmMain::OpenMessages() {
  if (!messages_) {
    messages_ = new FrmMessages;
    connect(messages_, &ChildWindow::Closed, this, [this] {
      // The closed window goes away later; the next message opens a new one at once.
      messages_ = nullptr;
      // The log is cleared as well, so a window opened later starts from what is written after
      // this point.
      ui_.ClearLog();
    });
    mdiArea_->addSubWindow(messages_);
    PlaceChildWindow(*messages_, LayoutWindow::Messages, true);
    messages_->ShowLogText(ui_.Log().Text);
    messages_->show();
  } else if (messages_->isHidden() || messages_->isMinimized()) {
    messages_->showNormal();
  }
  return *messages_;
}

void FrmMain::PlaceChildWindow(QWidget& frame, LayoutWindow window, bool withSize) {
  const std::string name = PlacementName(window);
  // A stored placement wins, and a window placed that way is not tracked for later moves.
  if (HasStoredPlacement(name)) {
    RestoreWindowPlacement(frame, name, withSize);
    return;
  }
  const QRect place = FirstRunPlacement(window, mdiArea_->viewport()->size(), FirstRunSizes());
  frame.move(place.topLeft());
  if (withSize) frame.resize(place.size());
  // The geometry given is remembered, so eventFilter can tell a window the user has since moved or
  // resized from one still at its first-run place.
  firstRunPlaced_.push_back({&frame, window, withSize, frame.geometry()});
}

bool FrmMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == mdiArea_->viewport() && event->type() == QEvent::Resize) {
    // Entries whose Frame reads as null are dropped before any entry is used.
    std::erase_if(firstRunPlaced_, [](const FirstRunPlaced& placed) { return !placed.Frame; });
    const QSize area = mdiArea_->viewport()->size();
    // The sizes are measured only when there is a window to place.
    const LayoutSizes sizes = firstRunPlaced_.empty() ? LayoutSizes() : FirstRunSizes();
    for (FirstRunPlaced& placed : firstRunPlaced_) {
      // A window the user moved or resized stays where it is.
      if (placed.Frame->geometry() != placed.Place) continue;
      const QRect place = FirstRunPlacement(placed.Window, area, sizes);
      placed.Frame->move(place.topLeft());
      if (placed.WithSize) placed.Frame->resize(place.size());
      // The new geometry becomes the reference, so a later resize moves the window again unless
      // the user has touched it.
      placed.Place = placed.Frame->geometry();
    }
  }
  // The event is never consumed here; the viewport still gets its resize.
  return QMainWindow::eventFilter(watched, event);
}

LayoutSizes FrmMain::FirstRunSizes() const {
  return LayoutSizesAt(WindowTwips(), MeasureScreen(), InterfaceScale(), tabbedEditors_);
}

LayoutTwips FrmMain::WindowTwips() const {
  LayoutTwips twips;
  twips.Controller = FrmControl::ClientSizeTwips();
  twips.Messages = QSizeF(MessagesMinWidthTwips, MessagesMinHeightTwips);
  // An editor's size enters the layout only when that editor exists.
  if (growthEditor_) {
    twips.GrowthSettings = QSizeF(growth::GrowthWindowWidthTwips, growth::GrowthWindowHeightTwips);
  }
  if (leafEditor_) {
    twips.LeafEditor = QSizeF(leafedit::LeafWindowWidthTwips, leafedit::LeafWindowHeightTwips);
  }
  if (preview_) twips.Preview = QSizeF(2500, 2000);
  return twips;
}

ScreenFacts FrmMain::MeasureScreen() const {
  ScreenFacts facts;
  facts.WorkArea = mdiArea_->viewport()->size();
  facts.DevicePixelRatio = devicePixelRatioF();
  facts.PixelsPerTwipAt1 = LogicalDpi() / TwipsPerInch;
  // The frame is the outer size minus the inner widget's size; expandedTo turns a negative width
  // or height into 0.
  if (controller_ && controller_->widget()) {
    // Title bar and borders, as the controller's frame shows them.
    facts.Frame = (controller_->size() - controller_->widget()->size()).expandedTo(QSize(0, 0));
  } else {
    // Before the controller opens: a child window of this area, as the style draws it.
    QMdiSubWindow probe(mdiArea_->viewport());
    auto* inner = new QWidget;
    inner->setFixedSize(400, 300);
    probe.setWidget(inner);
    probe.ensurePolished();
    probe.adjustSize();
    facts.Frame = (probe.size() - inner->size()).expandedTo(QSize(0, 0));
  }
  // A throwaway tab bar with one tab gives the height of a tab bar as the style draws it.
  QTabBar tabBar;
  tabBar.addTab("Growth Settings");
  facts.TabBar = tabBar.sizeHint().height();
  return facts;
}

void FrmMain::ChooseInterfaceLayout() {
  const LayoutChoice choice = ChooseLayout(WindowTwips(), MeasureScreen());
  SetInterfaceScale(choice.Scale);
  // The scale and the tabbed choice both feed FirstRunSizes from here on.
  tabbedEditors_ = choice.TabbedEditors;
}

EditorTabs* FrmMain::SharedEditorWindow() const {
  return editorTabs_.data();
}

void FrmMain::ShowEditorPage(QWidget* page, const QString& title, LayoutWindow editor) {
  // The tabbed editor window is made on first use and fixed at the growth settings' first-run
  // size.
  if (!editorTabs_) {
    editorTabs_ = new EditorTabs;
    mdiArea_->addSubWindow(editorTabs_);
    editorTabs_->setFixedSize(FirstRunSizes().GrowthSettings);
    PlaceChildWindow(*editorTabs_, LayoutWindow::Editors, false);
  }
  // Page index 0 is used for the growth settings and 1 for any other editor.
  editorTabs_->ShowPage(page, title, editor == LayoutWindow::GrowthSettings ? 0 : 1);
  editorTabs_->showNormal();
  mdiArea_->setActiveSubWindow(editorTabs_);
}

void FrmMain::SetEditors(std::unique_ptr<EditorPort> growth, std::unique_ptr<EditorPort> leaf) {
  SetGrowthEditor(std::move(growth));
  SetLeafEditor(std::move(leaf));
}

void FrmMain::SetLeafEditor(std::unique_ptr<EditorPort> leaf) {
  leafEditor_ = std::move(leaf);
  ConnectEditor(leafEditor_.get());
}

void FrmMain::SetGrowthEditor(std::unique_ptr<EditorPort> growth) {
  growthEditor_ = std::move(growth);
  ConnectEditor(growthEditor_.get());
}

void FrmMain::ConnectEditor(EditorPort* editor) {
  if (!editor) return;
  editor->SetChangeReport(
      [this](const std::string& caption, bool settled) { history_->Changed(caption, settled); });
  // Whether an editor reports while a dial is dragged follows the live box at the moment the
  // editor is connected.
  editor->SetFollowDrags(live_->Enabled());
}

void FrmMain::SetLive(bool live) {
  for (EditorPort* editor : {growthEditor_.get(), leafEditor_.get()}) {
    if (editor) editor->SetFollowDrags(live);
  }
  // The editors are told first, then the live regeneration, whose SetEnabled(true) runs a settled
  // change at once.
  live_->SetEnabled(live);
}

void FrmMain::UpdateEditActions() {
  if (!undoAction_) return;
  const EditHistory& h = *history_;
  // For example, with an UndoText of "Length" the action reads "&Undo Length"; with nothing to
  // undo it reads "&Undo".
  undoAction_->setText(h.CanUndo() ? "&Undo " + QString::fromStdString(h.UndoText())
                                   : QString("&Undo"));
  redoAction_->setText(h.CanRedo() ? "&Redo " + QString::fromStdString(h.RedoText())
                                   : QString("&Redo"));
  undoAction_->setEnabled(!busy_ && h.CanUndo());
  redoAction_->setEnabled(!busy_ && h.CanRedo());
}

void FrmMain::UpdateTitle() {
  QString title = ProgramTitle;
  // The title is the program title, then " - " and the tree name when the tree has one, then "*"
  // while unsaved; it is set only when it differs.
  if (!tree_.TreeName.empty()) title += " - " + QString::fromStdString(tree_.TreeName);
  if (history_ && history_->Unsaved()) title += "*";
  if (windowTitle() != title) setWindowTitle(title);
}

void FrmMain::ApplyEnabledStates() {
  // This loop also enables the Export submenu inside File, which the next line then narrows by
  // exportReady_.
  for (QMenu* menu : {fileMenu_, viewMenu_, helpMenu_}) {
    if (!menu) continue;
    menu->menuAction()->setEnabled(!busy_);
    for (QAction* action : menu->actions()) action->setEnabled(!busy_);
  }
  if (exportMenu_) exportMenu_->menuAction()->setEnabled(!busy_ && exportReady_);
  if (editMenu_) editMenu_->menuAction()->setEnabled(!busy_);
  UpdateEditActions();
}

bool FrmMain::RunExclusive(std::string_view moduleName, const std::function<void()>& work,
                           bool lockWindows) {
  // A call while busy returns false without running the work, so exclusive work never nests.
  if (busy_) return false;
  // A live run reads the tree's model away from this thread: it stops before work that may
  // change it.
  live_->StopRun();
  busy_ = true;
  // Without locking, the child windows and menus stay usable and only busy_ keeps other exclusive
  // work out.
  if (!lockWindows) {
    try {
      work();
    } catch (const std::exception& e) {
      // An exception from the work is reported under moduleName, and busy_ is still cleared
      // afterwards.
      ui_.ReportError(moduleName, e.what());
    }
    busy_ = false;
    emit WorkFinished();
    return true;
  }
  ApplyEnabledStates();
  if (controller_) controller_->SetLocked(true);
  for (EditorPort* editor : {growthEditor_.get(), leafEditor_.get()}) {
    if (editor) editor->SetLocked(true);
  }
  if (preview_) preview_->SetLocked(true);
  try {
    work();
  } catch (const std::exception& e) {
    ui_.ReportError(moduleName, e.what());
  }
  // Unlocking runs in the reverse order of locking, after any exception has been reported.
  if (preview_) preview_->SetLocked(false);
  for (EditorPort* editor : {growthEditor_.get(), leafEditor_.get()}) {
    if (editor) editor->SetLocked(false);
  }
  if (controller_) controller_->SetLocked(false);
  busy_ = false;
  ApplyEnabledStates();
  // The signal is emitted after busy_ is false, so a live change scheduled from it is not held
  // back by this work.
  emit WorkFinished();
  return true;
}

void FrmMain::RefreshAfterLoad() {
  // The step and the preview's state are read before anything resets them, for GrowAgainAfterLoad
  // to use.
  const int reached = controller_ ? controller_->Step() : 0;
  const bool previewWasOpen = preview_ && preview_->IsOpen();
  if (preview_) preview_->ResetPreview();
  if (controller_) {
    controller_->ShowSeed(tree_.TreeSeed);
    // Step 0 on the controller: nothing has been generated for the new tree yet.
    controller_->SetControllerEnabled(0);
  }
  if (growthEditor_) growthEditor_->RefreshAfterLoad();
  if (leafEditor_) leafEditor_->RefreshAfterLoad();
  // TreeReplaced drops the last run's parameters, so the next live run runs every stage.
  live_->TreeReplaced();
  history_->StartFresh();
  growAgain_ = {reached, previewWasOpen};
}

void FrmMain::GrowAgainAfterLoad() {
  // std::exchange clears growAgain_, so a second call does nothing.
  const GrowAgain again = std::exchange(growAgain_, GrowAgain{});
  // With Auto or Live the new tree grows at once to the step the old one had reached, and
  // shows in the preview with Auto or where the preview was open.
  if (!controller_ || again.Step == 0) return;
  const bool autoPreview = controller_->AutoTicked();
  if (autoPreview || live_->Enabled()) {
    // For example, an old tree at step 3 with the preview open, Auto unticked and Live ticked
    // gives Grow(3, true).
    controller_->Grow(again.Step, autoPreview || again.PreviewWasOpen);
  }
}

void FrmMain::RefreshAfterEdit() {
  if (controller_) controller_->ShowSeed(tree_.TreeSeed);
  if (growthEditor_) growthEditor_->RefreshAfterEdit();
  if (leafEditor_) leafEditor_->RefreshAfterEdit();
  UpdateTitle();
}

bool FrmMain::ConfirmDiscard() {
  // Settling first makes a change still under way count toward Unsaved.
  history_->Settle();
  if (!history_->Unsaved()) return true;
  const QString name =
      tree_.TreeName.empty() ? QString("this tree") : QString::fromStdString(tree_.TreeName);
  const QMessageBox::StandardButton answer = ShowMessageBox(
      this, QMessageBox::Question, "Save changes to " + name + "?",
      QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
  if (answer == QMessageBox::Discard) return true;
  // Cancel, or a box closed without an answer, keeps the tree.
  if (answer != QMessageBox::Save) return false;
  // A cancelled save dialog or a failed write keeps the tree.
  if (!SaveTreeFile(tree_, ui_, false, false)) return false;
  history_->MarkSaved();
  return true;
}

void FrmMain::NewFile() {
  RunExclusive("NewTree", [this] {
    // The question and any save run inside RunExclusive, while the windows are locked.
    if (!ConfirmDiscard()) return;
    BuildDefaultTree(tree_);
    if (controller_) controller_->NewSeed();
    RefreshAfterLoad();
    GrowAgainAfterLoad();
  });
}

bool FrmMain::LoadTree(const std::string& path, bool asNewTree) {
  // A ready tree is loaded with its pictures from its own folder.
  growAgain_ = {};
  if (!OpenTreeFile(tree_, ui_, path, asNewTree)) return false;
  if (asNewTree) MarkAsNewTree(tree_);
  GrowAgainAfterLoad();
  return true;
}

void FrmMain::OpenFile() {
  RunExclusive("OpenTreeFile", [this] {
    if (!ConfirmDiscard()) return;
    const std::string path = ui_.ShowOpenDialog(tree_.FilePath, std::string(TreeFileFilter));
    if (!path.empty()) LoadTree(path, false);
  });
}

void FrmMain::NewFromPreset(const std::string& name) {
  // name is captured by reference; RunExclusive calls the work before it returns, while name is
  // still alive.
  RunExclusive("OpenTreeFile", [this, &name] {
    if (!ConfirmDiscard()) return;
    const std::string path = PresetPath(presetFolder_, name);
    if (path.empty()) {
      ui_.ReportError("OpenTreeFile",
                      "No ready tree named " + name + " in " +
                          (presetFolder_.empty() ? "(no presets folder)" : presetFolder_));
      return;
    }
    LoadTree(path, true);
  });
}

void FrmMain::SaveFile(bool forceDialog) {
  RunExclusive("SaveTreeFile", [this, forceDialog] {
    // Settling first makes the change being edited part of the save and of the saved state.
    history_->Settle();
    if (SaveTreeFile(tree_, ui_, forceDialog, false)) history_->MarkSaved();
  });
}

void FrmMain::Export(std::string_view moduleName, bool (*exporter)(grove::Tree&, UserInterface&)) {
  // The exporter's result is ignored; failures reach the user through ui_.
  RunExclusive(moduleName, [this, exporter] { exporter(tree_, ui_); });
}

void FrmMain::ExportGltf() {
  RunExclusive("OutputGLTFFile", [this] {
    if (!ExportAllowed(tree_, ui_, false)) return;
    std::optional<GltfOptions> options = AskGltfOptions(this, tree_);
    if (!options) return;
    if (options->EngineLevels) {
      std::string error;
      // A headless renderer is made only for engine levels; a null renderer stops the export and
      // shows its error.
      options->Renderer = HeadlessRenderer(error);
      if (options->Renderer == nullptr) {
        ui_.ShowErrorBox(error);
        return;
      }
    }
    const std::string path = ui_.ShowSaveDialog(
        "", "glTF 2.0 (*.glb)|*.glb|glTF 2.0 with separate files (*.gltf)|*.gltf");
    if (!path.empty()) OutputGLTFFileTo(tree_, ui_, path, *options);
  });
}

void FrmMain::ShowAbout() {
  FrmSplash about(this);
  about.exec();
}

std::function<void()>& FrmMain::ExitHandler() {
  // A function-local static that callers can replace; by default it ends the event loop with code
  // 0.
  static std::function<void()> handler = [] { QCoreApplication::exit(0); };
  return handler;
}

void FrmMain::ExitNow() {
  // There is no exit while work runs, or when the save question is cancelled.
  if (busy_) return;
  if (!ConfirmDiscard()) return;
  ExitHandler()();
}

void FrmMain::closeEvent(QCloseEvent* event) {
  if (busy_) {
    // A stage is running on the tree; the window closes once it has finished.
    event->ignore();
    QApplication::beep();
    return;
  }
  if (!ConfirmDiscard()) {
    event->ignore();
    return;
  }
  // The controller is told it may close before every child window is asked to close.
  if (controller_) controller_->AllowClose();
  mdiArea_->closeAllSubWindows();
  event->accept();
}

}  // namespace grove::desktop
