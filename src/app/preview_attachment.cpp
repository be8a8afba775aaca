#include "app/preview_attachment.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <memory>

#include "app/main_window.h"
#include "app/program_art.h"
#include "app/program_identity.h"
#include "app/settings_store.h"
#include "app/twips.h"
#include "app/window_placement.h"
#include "app/window_ports.h"
#include "preview/gl_preview.h"
#include "preview/preview_window.h"

namespace grove {

namespace {

class PreviewWindowPort : public desktop::PreviewPort {
 public:
  explicit PreviewWindowPort(desktop::FrmMain& main) : main_(main) {}
  void ShowStage(int stage) override {
    // A window that opens anew holds nothing yet.
    if (!PreviewOpen()) Forget();
    ClickPreviewButton(main_.Tree(), main_.Ui(), stage);
    Remember(stage);
  }
  void ResetPreview() override {
    grove::ResetPreview();
    Forget();
  }
  bool IsOpen() const override { return PreviewOpen(); }
  void SetLocked(bool locked) override {
    if (frmPreview* window = PreviewWindow()) window->setEnabled(!locked);
  }
  bool FillsAway() const override { return UseOpenGL(); }
  void FillAhead(int stage, UserInterface& ui) override {
    FillPreviewAhead(main_.Tree(), ui, stage);
    NoteShownTreeAhead(main_.Tree(), stage);
  }
  bool BranchesAsLines() const override { return PreviewBranchKind() == PreviewPartKind::Lines; }
  void ShowFilled(int stage, const PreviewGeometry& geometry, bool fast) override {
    ShowFilledPreview(main_.Tree(), stage, geometry, fast);
    RememberLive(stage);
  }
  void ShowLiveStage(int stage, bool fast) override {
    ShowLivePreview(main_.Tree(), main_.Ui(), stage, fast);
    RememberLive(stage);
  }
  void Restyle(int stage, bool fast) override {
    RestyleOpenPreview(main_.Tree(), main_.Ui(), stage, fast);
  }
  void Redraw(bool fast) override { DrawPreviewInParts(fast); }
  double FullFrameSeconds() const override { return PreviewFullFrameSeconds(); }
  void ShowAgain() override {
    if (!PreviewOpen()) return;
    const int branch = branchStage_;
    const bool leaves = leavesShown_;
    if (branch >= 0) ShowStage(branch);
    if (leaves) ShowStage(2);
  }
  void FrameTree() override { FramePreviewTree(); }
  void ResetView() override { ResetPreviewView(); }
  void SetRenderer(bool useOpenGL) override {
    if (useOpenGL == grove::UseOpenGL()) return;
    const bool open = PreviewOpen();
    const int branch = branchStage_;
    const bool leaves = leavesShown_;
    ResetPreview();
    SetUseOpenGL(useOpenGL);
    if (!open) return;
    if (branch >= 0) ShowStage(branch);
    if (leaves) ShowStage(2);
  }

 private:
  void Forget() {
    branchStage_ = -1;
    leavesShown_ = false;
  }
  void Remember(int stage) {
    if (stage == 2) {
      leavesShown_ = true;
    } else {
      branchStage_ = stage;
      leavesShown_ = false;
    }
  }
  // A live stage builds the branches and the leaves together.
  void RememberLive(int stage) {
    if (stage == 2 && branchStage_ < 0) branchStage_ = BranchesAsLines() ? 0 : 1;
    Remember(stage);
  }

  desktop::FrmMain& main_;
  // What the open window shows: the branch build (0 skeleton, 1 mesh, -1 none) and whether
  // the leaves were built over it.
  int branchStage_ = -1;
  bool leavesShown_ = false;
};

// The host as attached; its scale follows the interface scale chosen at start-up.
PreviewHost& AttachedHost() {
  static PreviewHost host;
  return host;
}

}  // namespace

void AttachPreview(desktop::FrmMain& main) {
  // The preview draws in a native window of its own inside the preview window: the main
  // window and the other windows paint without OpenGL, and nothing readies them for it.
  SetUseOpenGL(main.UseOpenGL());
  QPointer<QMdiArea> area = main.MdiArea();
  desktop::FrmMain* shell = &main;
  PreviewHost host;
  host.Show = [area, shell](QWidget* window) {
    if (!area) {
      window->show();
      return;
    }
    auto* sub = new QMdiSubWindow;
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    sub->setWindowIcon(desktop::ProgramIcon());
    const QSize design = window->size();
    sub->setWidget(window);
    area->addSubWindow(sub);
    shell->PlaceChildWindow(*sub, desktop::LayoutWindow::Preview, true);
    // A stored size below the window's limits (or none at all): the design size.
    if (sub->width() < window->minimumWidth() || sub->height() < window->minimumHeight()) {
      sub->resize(design + QSize(8, 28));
    }
    sub->show();
  };
  host.SavePlacement = [](QWidget* window) {
    QWidget* frame = window->parentWidget() ? window->parentWidget() : window;
    desktop::SaveWindowPlacement(*frame, desktop::PlacementName(desktop::LayoutWindow::Preview),
                                 true);
  };
  host.BoxTitle = desktop::ProgramTitle;
  host.LoadWind = [] { return desktop::ReadPreviewWind(); };
  host.SaveWind = [](const PreviewWindSettings& wind) { desktop::WritePreviewWind(wind); };
  AttachedHost() = std::move(host);
  UpdatePreviewScale();
  main.SetPreview(std::make_unique<PreviewWindowPort>(main));
}

void UpdatePreviewScale() {
  PreviewHost& host = AttachedHost();
  host.PixelsPerTwip = desktop::PixelsPerTwip();
  host.FontScale = desktop::InterfaceScale();
  SetPreviewHost(host);
}

}  // namespace grove
