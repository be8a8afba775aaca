#include "app/preview_attachment.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPointer>

#include <memory>

#include "app/main_window.h"
#include "app/program_art.h"
#include "app/program_identity.h"
#include "app/twips.h"
#include "app/window_placement.h"
#include "app/window_ports.h"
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
    if (stage == 2) {
      leavesShown_ = true;
    } else {
      branchStage_ = stage;
      leavesShown_ = false;
    }
  }
  void ResetPreview() override {
    grove::ResetPreview();
    Forget();
  }
  bool IsOpen() const override { return PreviewOpen(); }
  void SetLocked(bool locked) override {
    if (frmPreview* window = PreviewWindow()) window->setEnabled(!locked);
  }
  void ShowAgain() override {
    if (!PreviewOpen()) return;
    const int branch = branchStage_;
    const bool leaves = leavesShown_;
    if (branch >= 0) ShowStage(branch);
    if (leaves) ShowStage(2);
  }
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

bool OpenGLContextsAvailable() {
  QOpenGLContext probe;
  return probe.create();
}

}  // namespace

void AttachPreview(desktop::FrmMain& main) {
  SetUseOpenGL(main.UseOpenGL());
  // The preview draws through OpenGL inside the main window. A window that first gains such
  // a child while on the screen is made anew by the toolkit, and the screen shows black
  // meanwhile: an idle, hidden drawing surface makes the main window ready for it from the
  // start, where the system can make OpenGL contexts at all.
  if (OpenGLContextsAvailable()) {
    auto* ready = new QOpenGLWidget(&main);
    ready->setObjectName("previewCompositionReady");
    ready->hide();
  }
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
