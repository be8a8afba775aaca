// The drawing surface of the preview window: an OpenGL widget with a double-buffered RGBA
// compatibility context (24 colour, 8 alpha, 24 depth bits) on which the renderer draws.
#pragma once

#include <functional>

#include <QImage>
#include <QOpenGLWidget>

#include "preview/gl_preview.h"

namespace grove {

class PreviewSurface : public QOpenGLWidget {
  Q_OBJECT

 public:
  explicit PreviewSurface(QWidget* parent = nullptr);
  ~PreviewSurface() override;

  // The window's option strip, read at every frame.
  void SetOptionSource(std::function<FrameOptions()> options) { options_ = std::move(options); }

  // Draws one frame now (fast or full) if the surface is on screen.
  void DrawNow(bool fast);
  // Draws one frame into the surface's buffer and returns it (also when not on screen).
  QImage GrabFrame(bool fast);

 protected:
  void initializeGL() override;
  void resizeGL(int w, int h) override;
  void paintGL() override;

 private:
  std::function<FrameOptions()> options_;
  bool fast_ = false;  // the kind of frame the next paint draws; a plain repaint draws full
};

}  // namespace grove
