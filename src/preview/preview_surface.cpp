/*
 * Draws the preview into a native window that owns its OpenGL context, created on first use by
 * MakeCurrent. A frame is drawn either at once (DrawNow) or a part at a time, the next part queued
 * on a zero timer until the renderer reports the end. Every finished frame passes through Show,
 * which records its time under the BranchWay record, copies the back buffer into kept_, swaps and
 * notifies the observers. An exposure shows that copy again while it is still current, and the
 * recorded times size the parts and the FullFrameSeconds estimate.
 */
#include "preview/preview_surface.h"

#include <QExposeEvent>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QSurfaceFormat>
#include <QTimer>

#include <algorithm>
#include <array>

#include <GL/gl.h>

#include "preview/frame_timing.h"
#include "preview/prelit_renderer.h"
#include "preview/preview_overlay.h"
#include "preview/preview_window.h"

namespace grove {

namespace {

// Set in the constructor before the native window exists; MakeCurrent asks for the same format
// through requestedFormat, so the context matches the surface.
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

// One set of callbacks shared by every surface, made on first use; each one is called only when it
// is set.
PreviewFrameObservers& PreviewFrameObserver() {
  static PreviewFrameObservers observers;
  return observers;
}

PreviewSurface::PreviewSurface() {
  setSurfaceType(QWindow::OpenGLSurface);
  setFormat(PreviewFormat());
}

PreviewSurface::~PreviewSurface() {
  // The buffers and textures live in this surface's context: delete them while it exists.
  if (kept_ && ContextUsable()) MakeCurrent();
  kept_.reset();  // without its context current, freed when the context ends
  ReleaseOpenGLOf(this);
  // The context is let go of last, after the renderer has released what belongs to this surface.
  if (context_) context_->doneCurrent();
}

bool PreviewSurface::HasContext() const {
  return context_ && context_->isValid();
}

bool PreviewSurface::ContextUsable() const {
  return HasContext() && handle() != nullptr;
}

bool PreviewSurface::MakeCurrent() {
  // A context that failed once is never tried again, so every later call returns false at once.
  if (contextFailed_) return false;
  // The platform window is made first, since a context can only be made current on an existing
  // surface.
  if (!handle()) create();
  if (!context_) {
    context_ = std::make_unique<QOpenGLContext>();
    context_->setFormat(requestedFormat());
    if (!context_->create()) {
      context_.reset();
      contextFailed_ = true;
      return false;
    }
  }
  return context_->makeCurrent(this);
}

void PreviewSurface::DoneCurrent() {
  if (context_) context_->doneCurrent();
}

QSize PreviewSurface::PixelSize() const {
  // Device-independent size times the ratio: 400 × 300 at a ratio of 1.5 gives 600 × 450.
  return size() * devicePixelRatio();
}

void PreviewSurface::Render(bool fast, QSize size) {
  const FrameOptions options = options_ ? options_() : FrameOptions{};
  if (UseOpenGL()) {
    if (!OpenGLPreview().GLReady) InitOpenGL(this);
    // The renderer is told only of a changed size; the viewport is set every frame because
    // GrabFrame may render at a different size.
    if (size != renderedSize_) {
      renderedSize_ = size;
      ResizeOpenGL(size.width(), size.height());
    }
    glViewport(0, 0, size.width(), size.height());
    RenderOpenGLFrame(fast, options);
  } else {
    glViewport(0, 0, size.width(), size.height());
    RenderDirectXFrame(fast, options, size.width(), size.height());
  }
  // Drawn after the scene by either renderer, so the overlay lies on top.
  DrawOverlayOver(size);
}

void PreviewSurface::DrawOverlayOver(QSize size) {
  if (overlay_) DrawOverlay(overlay_(size), size);
}

namespace {

// Which record a frame is kept in: the branches as lines or as skin, with or without the
// leaves (which cost more for each index than the skin).
int BranchWay() {
  // Renderers other than OpenGL keep all their times in record 1.
  if (!UseOpenGL()) return 1;
  const int leaves = OpenGLPreview().LeavesShown && OpenGLPreview().LeafBlockSize > 0 ? 2 : 0;
  return (PreviewBranchKind() == PreviewPartKind::Lines ? 0 : 1) + leaves;
}

}  // namespace

double PreviewSurface::FullFrameSeconds() const {
  // The same way when it was drawn; else the same branches, then the other ones.
  const int way = BranchWay();
  const FullFrame* last = &fullFrames_[way];
  // Falls back until a record with a time is found: from way 1 the order is 3, then 0, then 2.
  for (const int other : {way ^ 2, way ^ 1, way ^ 3}) {
    if (last->Seconds <= 0) last = &fullFrames_[other];
  }
  // Without OpenGL no index counts exist, so the recorded time is returned unscaled (0 when none).
  if (!UseOpenGL()) return last->Seconds;
  const FrameOptions options = options_ ? options_() : FrameOptions{};
  const auto now = static_cast<double>(OpenGLFrameIndices(false, options));
  // Before the first frame, each index is taken to cost what a smoothed line's costs the
  // software rasteriser, the dearest the preview draws.
  constexpr double FirstSecondsPerIndex = 0.1 / 150000;
  // For example, 300000 indices are expected to take 0.2 s.
  if (last->Seconds <= 0) return now * FirstSecondsPerIndex;
  if (last->Indices <= 0) return last->Seconds;
  // Scaled by geometry: 0.5 s for 1,000,000 indices gives 0.75 s for 1,500,000.
  return last->Seconds * now / static_cast<double>(last->Indices);
}

void PreviewSurface::Show(bool fast, int64_t startNs, int64_t endNs, int64_t drawnNs) {
  // Only full frames are timed; fast frames leave the records as they were.
  if (!fast) {
    FullFrame& frame = fullFrames_[BranchWay()];
    frame.Seconds = static_cast<double>(drawnNs) / 1e9;
    // Indices stay 0 for other renderers, which FullFrameSeconds reads as unknown.
    frame.Indices = 0;
    if (UseOpenGL()) {
      frame.Indices = OpenGLFrameIndices(false, options_ ? options_() : FrameOptions{});
    }
  }
  // Copied before the swap, since the back buffer's contents are undefined afterwards.
  KeepFrame();
  context_->swapBuffers(this);
  // The copy is taken of fast frames too, but ShowKeptFrame refuses to show it while this is set.
  showsFast_ = fast;
  if (PreviewFrameObserver().Drawn) PreviewFrameObserver().Drawn(startNs, endNs);
  if (PreviewFrameObserver().Swapped) PreviewFrameObserver().Swapped(MonotonicNs());
  emit frameSwapped();
}

void PreviewSurface::KeepFrame() {
  // Cleared first so that any early return leaves no stale copy to be shown.
  keptCurrent_ = false;
  const QSize size = PixelSize();
  // Without framebuffer blits nothing is kept, and every exposure draws the frame again.
  if (size.isEmpty() || !QOpenGLFramebufferObject::hasOpenGLFramebufferBlit()) return;
  if (!kept_ || kept_->size() != size) {
    kept_ = std::make_unique<QOpenGLFramebufferObject>(size);
    if (!kept_->isValid()) {
      kept_.reset();
      return;
    }
  }
  QOpenGLExtraFunctions* f = context_->extraFunctions();
  const GLuint screen = context_->defaultFramebufferObject();
  f->glBindFramebuffer(GL_READ_FRAMEBUFFER, screen);
  // The back buffer of the window's framebuffer: the frame not yet swapped.
  f->glReadBuffer(GL_BACK);
  f->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, kept_->handle());
  f->glBlitFramebuffer(0, 0, size.width(), size.height(), 0, 0, size.width(), size.height(),
                       GL_COLOR_BUFFER_BIT, GL_NEAREST);
  // Both read and draw bindings go back to the window, so later drawing reaches the screen.
  f->glBindFramebuffer(GL_FRAMEBUFFER, screen);
  keptCurrent_ = glGetError() == GL_NO_ERROR;
}

bool PreviewSurface::ShowKeptFrame() {
  // The copy is shown only if it is current, of a full frame, no frame is being drawn in parts,
  // its size still matches and the context can be made current.
  if (!keptCurrent_ || showsFast_ || parts_.Active || !kept_ || kept_->size() != PixelSize() ||
      !MakeCurrent()) {
    return false;
  }
  const QSize size = kept_->size();
  QOpenGLExtraFunctions* f = context_->extraFunctions();
  const GLuint screen = context_->defaultFramebufferObject();
  f->glBindFramebuffer(GL_READ_FRAMEBUFFER, kept_->handle());
  f->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, screen);
  // The blit targets the back buffer, which the swap below brings to the screen.
  f->glDrawBuffers(1, std::array<GLenum, 1>{GL_BACK}.data());
  f->glBlitFramebuffer(0, 0, size.width(), size.height(), 0, 0, size.width(), size.height(),
                       GL_COLOR_BUFFER_BIT, GL_NEAREST);
  f->glBindFramebuffer(GL_FRAMEBUFFER, screen);
  // On an error the copy is marked stale, so the next exposure draws the frame again.
  if (glGetError() != GL_NO_ERROR) {
    keptCurrent_ = false;
    return false;
  }
  context_->swapBuffers(this);
  ++keptShown_;
  return true;
}

void PreviewSurface::DrawNow(bool fast) {
  // Any drawing asked for makes the copy stale and drops an unfinished frame in parts.
  keptCurrent_ = false;
  CancelParts();
  // When the window is not on screen or has no context, nothing is drawn or timed.
  if (!isExposed() || !MakeCurrent()) return;
  const int64_t start = MonotonicNs();
  Render(fast, PixelSize());
  const int64_t end = MonotonicNs();
  Show(fast, start, end, end - start);
}

void PreviewSurface::DrawInParts(bool fast) {
  // Only the OpenGL renderer draws in parts; any other draws the whole frame at once.
  if (!UseOpenGL()) {
    DrawNow(fast);
    return;
  }
  keptCurrent_ = false;
  CancelParts();
  parts_.Active = true;
  parts_.Fast = fast;
  // The first part is drawn right away; the rest come from the timer.
  DrawNextPart();
}

void PreviewSurface::CancelParts() {
  InterruptParts();
  parts_.Active = false;
}

void PreviewSurface::InterruptParts() {
  keptCurrent_ = false;
  // Active is left as it is, so a frame in parts starts again from index 0 at its next part.
  if (!parts_.Active || parts_.Next == 0) return;
  // The renderer's unfinished frame is aborted only while the context can still be made current.
  if (ContextUsable() && MakeCurrent()) AbortOpenGLFrame();
  parts_.Next = 0;
  parts_.DrawNs = 0;
}

int64_t PreviewSurface::PartIndices() const {
  // At most about a tenth of a second of the software rasteriser's work on a common tree's
  // triangles; fewer when the last full frame drawn the same way drew fewer in 0.06 s of the
  // window's thread (smoothed lines cost far more for each index).
  constexpr int64_t CommonPart = 3 * 150000;
  constexpr double PartSeconds = 0.06;
  const FullFrame& last = fullFrames_[BranchWay()];
  if (last.Seconds <= 0 || last.Indices <= 0) return CommonPart;
  const double perSecond = static_cast<double>(last.Indices) / last.Seconds;
  const auto part =
      std::clamp<int64_t>(static_cast<int64_t>(perSecond * PartSeconds), 20000, CommonPart);
  return part - part % 6;  // whole lines and whole triangles
}

void PreviewSurface::DrawNextPart() {
  // Cleared first, so that this part can queue the next one.
  parts_.Queued = false;
  if (!parts_.Active) return;
  // A window that is hidden, has no context, or whose renderer is already drawing ends the frame
  // in parts rather than interleave with it.
  if (!isExposed() || !MakeCurrent() || OpenGLPreview().Drawing) {
    CancelParts();
    return;
  }
  const int64_t start = MonotonicNs();
  const QSize size = PixelSize();
  // Set-up happens only at a frame's first part.
  if (parts_.Next == 0) {
    if (!OpenGLPreview().GLReady) InitOpenGL(this);
    if (size != renderedSize_) {
      renderedSize_ = size;
      ResizeOpenGL(size.width(), size.height());
    }
    glViewport(0, 0, size.width(), size.height());
  }
  const FrameOptions options = options_ ? options_() : FrameOptions{};
  // Draws at most PartIndices indices from parts_.Next; returns where the next part begins, or a
  // negative value once the frame is complete.
  const int64_t next = RenderOpenGLFrame(parts_.Fast, options, parts_.Next, PartIndices());
  const int64_t end = MonotonicNs();
  // Only the drawing time is summed, not the waits between parts; Show records that sum as the
  // frame's time.
  parts_.DrawNs += end - start;
  // The last part reports its times through Show instead.
  if (PreviewFrameObserver().Drawn && next >= 0) PreviewFrameObserver().Drawn(start, end);
  if (next < 0) {
    DrawOverlayOver(size);
    parts_.Active = false;
    parts_.Next = 0;
    Show(parts_.Fast, start, end, parts_.DrawNs);
    parts_.DrawNs = 0;
    return;
  }
  parts_.Next = next;
  // Keeps at most one call waiting on the timer.
  if (!parts_.Queued) {
    parts_.Queued = true;
    // A zero timer runs after the events already waiting, so the window answers between parts.
    QTimer::singleShot(0, this, &PreviewSurface::DrawNextPart);
  }
}

QImage PreviewSurface::GrabFrame(bool fast) {
  // Interrupted, not cancelled: a frame in parts starts again from its beginning at its next part.
  InterruptParts();
  if (!MakeCurrent()) return {};
  // At least 1 × 1, so a buffer can be made even for a window without size.
  const QSize size = PixelSize().expandedTo(QSize(1, 1));
  QOpenGLFramebufferObject target(size, QOpenGLFramebufferObject::CombinedDepthStencil);
  target.bind();
  Render(fast, size);
  QImage frame = target.toImage();
  target.release();
  return frame;
}

void PreviewSurface::exposeEvent(QExposeEvent*) {
  // Uncovered, or exposed twice as it first opens: the full frame on the screen, when
  // nothing has asked for another since, is shown again from its copy.
  if (isExposed() && !ShowKeptFrame()) DrawNow(false);
}

void PreviewSurface::resizeEvent(QResizeEvent*) {
  // With no context yet there is nothing to tell; the first frame sets the size.
  InterruptParts();  // the copy of the frame too
  if (!ContextUsable() || !MakeCurrent()) return;
  if (UseOpenGL() && OpenGLPreview().GLReady) {
    // The new size is noted here, so the next Render or first part does not resize again.
    renderedSize_ = PixelSize();
    ResizeOpenGL(renderedSize_.width(), renderedSize_.height());
  }
}

bool PreviewSurface::event(QEvent* event) {
  // Update requests always draw a full frame at once.
  if (event->type() == QEvent::UpdateRequest) {
    DrawNow(false);
    return true;
  }
  return QWindow::event(event);
}

}  // namespace grove
