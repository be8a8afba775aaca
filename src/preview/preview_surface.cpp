#include "preview/preview_surface.h"

#include <QSurfaceFormat>

#include "preview/frame_timing.h"
#include "preview/prelit_renderer.h"
#include "preview/preview_window.h"

namespace grove {

namespace {

QSurfaceFormat PreviewFormat() {
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  format.setVersion(2, 1);
  format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
  format.setRedBufferSize(8);
  format.setGreenBufferSize(8);
  format.setBlueBufferSize(8);
  format.setAlphaBufferSize(8);
  format.setDepthBufferSize(24);
  return format;
}

}  // namespace

PreviewFrameObservers& PreviewFrameObserver() {
  static PreviewFrameObservers observers;
  return observers;
}

PreviewSurface::PreviewSurface(QWidget* parent) : QOpenGLWidget(parent) {
  setFormat(PreviewFormat());
  setMouseTracking(true);
  connect(this, &QOpenGLWidget::frameSwapped, this, [] {
    if (PreviewFrameObserver().Swapped) PreviewFrameObserver().Swapped(MonotonicNs());
  });
}

PreviewSurface::~PreviewSurface() {
  // The lists and textures live in a namespace shared with other contexts of the window:
  // delete them while this context still exists.
  ReleaseOpenGLOf(this);
}

void PreviewSurface::DrawNow(bool fast) {
  fast_ = fast;
  repaint();
  fast_ = false;
}

QImage PreviewSurface::GrabFrame(bool fast) {
  fast_ = fast;
  QImage frame = grabFramebuffer();
  fast_ = false;
  return frame;
}

void PreviewSurface::initializeGL() {
  InitOpenGL(this);
}

void PreviewSurface::resizeGL(int w, int h) {
  const qreal ratio = devicePixelRatioF();
  ResizeOpenGL(static_cast<int>(w * ratio), static_cast<int>(h * ratio));
}

void PreviewSurface::paintGL() {
  const int64_t start = MonotonicNs();
  const FrameOptions options = options_ ? options_() : FrameOptions{};
  if (UseOpenGL()) {
    RenderOpenGLFrame(fast_, options);
  } else {
    const qreal ratio = devicePixelRatioF();
    RenderDirectXFrame(fast_, options, static_cast<int>(width() * ratio),
                       static_cast<int>(height() * ratio));
  }
  if (PreviewFrameObserver().Drawn) PreviewFrameObserver().Drawn(start, MonotonicNs());
}

}  // namespace grove
