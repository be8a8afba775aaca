/*
 * Connects the preview window to the main window. It passes the renderer choice on, then installs
 * a host whose Show callback puts the preview into a closable subwindow of the main window's MDI
 * area (or shows it alone once that area is gone) and whose SavePlacement stores the frame's
 * placement. Finally it gives the main window a PreviewWindowPort for stages, resets and locking.
 * Under the offscreen platform only the renderer choice is set.
 */
#include "preview/preview_port.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <memory>

#include "app/main_window.h"
#include "app/window_placement.h"
#include "app/window_ports.h"
#include "preview/preview_window.h"

namespace grove {

namespace {

// The one key used both when restoring and when saving the subwindow's placement, so the two
// always meet.
constexpr const char* PlacementName = "frmPreview";

class PreviewWindowPort : public desktop::PreviewPort {
 public:
  explicit PreviewWindowPort(desktop::FrmMain& main) : main_(main) {}
  void ShowStage(int stage) override { ClickPreviewButton(main_.Tree(), main_.Ui(), stage); }
  void ResetPreview() override { grove::ResetPreview(); }
  void SetLocked(bool locked) override {
    // Locking disables the preview window's input; with no preview window open it does nothing.
    if (frmPreview* window = PreviewWindow()) window->setEnabled(!locked);
  }

 private:
  desktop::FrmMain& main_;
};

}  // namespace

void AttachPreview(desktop::FrmMain& main) {
  SetUseOpenGL(main.UseOpenGL());
  // The offscreen platform has no windows to draw into: the preview stays detached there.
  if (QGuiApplication::platformName() == "offscreen") return;
  // A guarded pointer, because the callback outlives this call: once the MDI area is destroyed it
  // reads null and the preview is shown as a window of its own.
  QPointer<QMdiArea> area = main.MdiArea();
  PreviewHost host;
  host.Show = [area](QWidget* window) {
    if (!area) {
      window->show();
      return;
    }
    auto* sub = new QMdiSubWindow;
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The window's size before it is put into the subwindow, kept as the fallback size.
    const QSize design = window->size();
    sub->setWidget(window);
    area->addSubWindow(sub);
    desktop::RestoreWindowPlacement(*sub, PlacementName, true);
    // No stored size yet (or one below the window's limits): the design size.
    if (sub->width() < window->minimumWidth() || sub->height() < window->minimumHeight()) {
      // For example, a 400 × 300 window gets a 408 × 328 subwindow.
      sub->resize(design + QSize(8, 28));
    }
    sub->show();
  };
  host.SavePlacement = [](QWidget* window) {
    // Inside the MDI area the placement belongs to the subwindow around the preview; a window
    // shown alone saves its own.
    QWidget* frame = window->parentWidget() ? window->parentWidget() : window;
    desktop::SaveWindowPlacement(*frame, PlacementName, true);
  };
  SetPreviewHost(std::move(host));
  main.SetPreview(std::make_unique<PreviewWindowPort>(main));
}

}  // namespace grove
