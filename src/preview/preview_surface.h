// The drawing surface of the preview window: a native OpenGL window with a double-buffered
// RGBA compatibility context (24 colour, 8 alpha, 24 depth bits), held inside the preview
// window by a window container. The renderers draw on it; the other windows of the program
// paint without OpenGL.
#pragma once

#include <functional>
#include <memory>

#include <QImage>
#include <QWindow>

#include "preview/gl_preview.h"

class QOpenGLContext;
class QOpenGLFramebufferObject;

namespace grove {

class PreviewSurface : public QWindow {
  Q_OBJECT

 public:
  PreviewSurface();
  ~PreviewSurface() override;

  // The window's option strip, read at every frame.
  void SetOptionSource(std::function<FrameOptions()> options) { options_ = std::move(options); }
  // The picture laid over the corner of each finished frame (the tree's scale), asked for
  // with the frame's size in pixels; a null picture lays nothing.
  void SetOverlaySource(std::function<QImage(QSize)> overlay) { overlay_ = std::move(overlay); }

  // Makes the surface's context current, creating it first; false when there is none.
  bool MakeCurrent();
  void DoneCurrent();
  bool HasContext() const;
  QOpenGLContext* Context() const { return context_.get(); }
  // The context exists and can be made current without making the window anew (not while
  // the windows around it are being taken down).
  bool ContextUsable() const;

  // Draws one frame now (fast or full) and shows it, when the surface is on screen.
  void DrawNow(bool fast);
  // Draws one frame into a buffer of the surface's size and returns it (also when not on
  // screen).
  QImage GrabFrame(bool fast);
  // Draws one frame a part at a time, the window's events running between the parts, and
  // shows it once it is complete: a dear frame then never keeps the window from answering.
  // Any other frame replaces it (CancelParts); new contents, a resize or a frame drawn into a
  // buffer make it start again (InterruptParts).
  void DrawInParts(bool fast);
  void CancelParts();
  void InterruptParts();
  bool DrawingInParts() const { return parts_.Active; }

  // The drawing area in pixels.
  QSize PixelSize() const;
  // How long a full frame of what the renderer now holds is expected to take to draw: the
  // last full frame on the screen drawn the same way (the branches, the leaves), in proportion to
  // the geometry each one draws; before the first, from the geometry alone.
  double FullFrameSeconds() const;
  // Whether the frame on the screen is a fast one (the Fast Draw frame).
  bool ShowsFastFrame() const { return showsFast_; }
  // How often an exposure was answered with a copy of the full frame on the screen, nothing
  // having asked for another since, instead of drawing it again.
  int KeptFramesShown() const { return keptShown_; }

 signals:
  // A frame reached the screen.
  void frameSwapped();

 protected:
  void exposeEvent(QExposeEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // Draws with the renderer chosen at start-up, the context current.
  void Render(bool fast, QSize size);
  void DrawOverlayOver(QSize size);
  void DrawNextPart();
  int64_t PartIndices() const;  // the indices of a frame's part
  // Shows the frame drawn into the window's buffer (its last part drawn from startNs to
  // endNs, all of it in drawnNs).
  void Show(bool fast, int64_t startNs, int64_t endNs, int64_t drawnNs);
  // Copies the frame about to be shown (the context current); shows that copy again when
  // it is still what the window should show. Every drawing asked for, a resize or new
  // contents make the copy stale.
  void KeepFrame();
  bool ShowKeptFrame();

  struct Parts {
    bool Active = false;
    bool Fast = false;
    bool Queued = false;  // the next part is asked for
    int64_t Next = 0;     // where the next part begins (0: the frame starts again)
    int64_t DrawNs = 0;   // the parts drawn so far
  };
  Parts parts_;

  std::function<FrameOptions()> options_;
  std::function<QImage(QSize)> overlay_;
  std::unique_ptr<QOpenGLContext> context_;
  bool contextFailed_ = false;
  QSize renderedSize_;  // the size the renderer was last told of
  // The last full frame on the screen with the branches as lines and as their skin, each
  // without and with the leaves (which cost the rasteriser very differently for each index):
  // its time and the indices it drew (0: not known).
  struct FullFrame {
    double Seconds = 0;
    int64_t Indices = 0;
  };
  FullFrame fullFrames_[4];
  bool showsFast_ = false;
  std::unique_ptr<QOpenGLFramebufferObject> kept_;
  bool keptCurrent_ = false;
  int keptShown_ = 0;
};

}  // namespace grove
