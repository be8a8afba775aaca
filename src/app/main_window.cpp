#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QMdiArea>
#include <QMenuBar>
#include <exception>
#include <vector>

#include "app/about_window.h"
#include "app/controller_window.h"
#include "app/gltf_export_dialog.h"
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
  BuildMenus();
}

FrmMain::~FrmMain() = default;

void FrmMain::BuildMenus() {
  fileMenu_ = menuBar()->addMenu("&File");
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
  exportMenu_->addAction("&Verdanix/POV-Ray", this,
                         [this] { Export("OutputPOVFile", &OutputPOVFile); });
  exportMenu_->addAction("Direct&X (*.x)", this, [this] { Export("OutputXFile", &OutputXFile); });
  exportMenu_->addAction("&Wavefront (*.OBJ)", this,
                         [this] { Export("OutputOBJFile", &OutputOBJFile); });
  exportMenu_->addAction("&glTF 2.0 (*.glb)", this, [this] { ExportGltf(); });
  fileMenu_->addSeparator();
  fileMenu_->addAction("&Exit", this, [this] { ExitNow(); });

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

  helpMenu_ = menuBar()->addMenu("&Help");
  helpMenu_->addAction("&About...", this, [this] { ShowAbout(); });
  ApplyEnabledStates();
}

void FrmMain::BuildPresetMenu() {
  presetFolder_ = PresetFolder(QCoreApplication::applicationDirPath().toStdString());
  const std::vector<std::string> names = PresetNames(presetFolder_);
  for (const std::string& name : names) {
    QString caption = QString::fromStdString(name);
    caption.replace('_', ' ');
    QAction* action = presetMenu_->addAction(caption, this, [this, name] { NewFromPreset(name); });
    action->setData(QString::fromStdString(name));
  }
  if (names.empty()) presetMenu_->addAction("(no ready trees found)")->setEnabled(false);
}

void FrmMain::Load() {
  OpenController();
  if (leafEditor_) leafEditor_->Show();
  if (growthEditor_) growthEditor_->Show();
  OpenMessages();
  WriteStartupLines(ui_, QDateTime::currentDateTime());
}

void FrmMain::OpenController() {
  if (controller_) return;
  controller_ = new FrmControl(*this);
  connect(controller_, &FrmControl::StepChanged, this, [this](int step) {
    exportReady_ = step >= 3;
    ApplyEnabledStates();
  });
  mdiArea_->addSubWindow(controller_);
  controller_->show();
  PlaceChildWindow(*controller_, LayoutWindow::Controller, false);
  exportReady_ = controller_->Step() >= 3;
  ApplyEnabledStates();
}

FrmMessages& FrmMain::OpenMessages() {
  if (!messages_) {
    messages_ = new FrmMessages;
    connect(messages_, &ChildWindow::Closed, this, [this] {
      // The closed window goes away later; the next message opens a new one at once.
      messages_ = nullptr;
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
  if (HasStoredPlacement(name)) {
    RestoreWindowPlacement(frame, name, withSize);
    return;
  }
  const QRect place = FirstRunPlacement(window, mdiArea_->viewport()->size(), FirstRunSizes());
  frame.move(place.topLeft());
  if (withSize) frame.resize(place.size());
}

LayoutSizes FrmMain::FirstRunSizes() const {
  // Title bar and borders, as the controller's frame shows them.
  QSize frame(0, 0);
  if (controller_ && controller_->widget()) {
    frame = (controller_->size() - controller_->widget()->size()).expandedTo(QSize(0, 0));
  }
  LayoutSizes sizes;
  if (controller_) sizes.Controller = controller_->size();
  sizes.Messages = TwipsSize(MessagesMinWidthTwips, MessagesMinHeightTwips);
  if (growthEditor_) {
    sizes.GrowthSettings =
        TwipsSize(growth::GrowthWindowWidthTwips, growth::GrowthWindowHeightTwips) + frame;
  }
  if (leafEditor_) {
    sizes.LeafEditor =
        TwipsSize(leafedit::LeafWindowWidthTwips, leafedit::LeafWindowHeightTwips) + frame;
  }
  if (preview_) sizes.Preview = TwipsSize(2500, 2000) + frame;
  return sizes;
}

void FrmMain::SetEditors(std::unique_ptr<EditorPort> growth, std::unique_ptr<EditorPort> leaf) {
  growthEditor_ = std::move(growth);
  leafEditor_ = std::move(leaf);
}

void FrmMain::ApplyEnabledStates() {
  for (QMenu* menu : {fileMenu_, viewMenu_, helpMenu_}) {
    if (!menu) continue;
    menu->menuAction()->setEnabled(!busy_);
    for (QAction* action : menu->actions()) action->setEnabled(!busy_);
  }
  if (exportMenu_) exportMenu_->menuAction()->setEnabled(!busy_ && exportReady_);
}

bool FrmMain::RunExclusive(std::string_view moduleName, const std::function<void()>& work) {
  if (busy_) return false;
  busy_ = true;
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
  if (preview_) preview_->SetLocked(false);
  for (EditorPort* editor : {growthEditor_.get(), leafEditor_.get()}) {
    if (editor) editor->SetLocked(false);
  }
  if (controller_) controller_->SetLocked(false);
  busy_ = false;
  ApplyEnabledStates();
  return true;
}

void FrmMain::RefreshAfterLoad() {
  if (preview_) preview_->ResetPreview();
  if (controller_) {
    controller_->ShowSeed(tree_.TreeSeed);
    controller_->SetControllerEnabled(0);
  }
  if (growthEditor_) growthEditor_->RefreshAfterLoad();
  if (leafEditor_) leafEditor_->RefreshAfterLoad();
}

bool FrmMain::LoadTree(const std::string& path, bool asNewTree) {
  if (!OpenTreeFile(tree_, ui_, path)) return false;
  if (asNewTree) MarkAsNewTree(tree_);
  return true;
}

void FrmMain::OpenFile() {
  RunExclusive("OpenTreeFile", [this] {
    const std::string path = ui_.ShowOpenDialog(tree_.FilePath, std::string(TreeFileFilter));
    if (!path.empty()) LoadTree(path, false);
  });
}

void FrmMain::NewFromPreset(const std::string& name) {
  RunExclusive("OpenTreeFile", [this, &name] {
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
  RunExclusive("SaveTreeFile",
               [this, forceDialog] { SaveTreeFile(tree_, ui_, forceDialog, false); });
}

void FrmMain::Export(std::string_view moduleName, bool (*exporter)(grove::Tree&, UserInterface&)) {
  RunExclusive(moduleName, [this, exporter] { exporter(tree_, ui_); });
}

void FrmMain::ExportGltf() {
  RunExclusive("OutputGLTFFile", [this] {
    if (!ExportAllowed(tree_, ui_, false)) return;
    const std::optional<GltfOptions> options = AskGltfOptions(this, tree_);
    if (!options) return;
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
  static std::function<void()> handler = [] { QCoreApplication::exit(0); };
  return handler;
}

void FrmMain::ExitNow() {
  if (busy_) return;
  ExitHandler()();
}

void FrmMain::closeEvent(QCloseEvent* event) {
  if (busy_) {
    // A stage is running on the tree; the window closes once it has finished.
    event->ignore();
    QApplication::beep();
    return;
  }
  if (controller_) controller_->AllowClose();
  mdiArea_->closeAllSubWindows();
  event->accept();
}

}  // namespace grove::desktop
