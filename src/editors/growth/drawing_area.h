// A drawing box of the growth settings window: paints a draw list in its user coordinates
// on a white (or transparent) ground and forwards the mouse in the same coordinates.
#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

#include "editors/growth/draw_list.h"

class QPainter;

namespace grove::growth {

// Paints the list into the rectangle, user frame to rectangle; pen widths grow by penScale.
void PaintDrawList(QPainter& painter, const QRectF& rect, const UserFrame& frame,
                   const DrawList& list, double penScale);

class DrawingArea : public QWidget {
  Q_OBJECT
 public:
  // ground: the colour the area is cleared to (white for the drawings, the window face for
  // the dial).
  DrawingArea(QWidget* parent, double penScale, QColor ground = Qt::white);

  void SetFrame(const UserFrame& frame) { frame_ = frame; }
  const UserFrame& Frame() const { return frame_; }
  // Replaces the picture and repaints.
  void Show(DrawList list);
  const DrawList& Picture() const { return list_; }
  // The user coordinates of a point of the widget.
  QPointF ToUser(const QPointF& pixel) const;
  QPointF ToPixel(double x, double y) const;

  std::function<void(const AreaMouse&)> OnPress;
  std::function<void(const AreaMouse&)> OnMove;
  std::function<void(const AreaMouse&)> OnRelease;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  AreaMouse MouseOf(QMouseEvent* event, Qt::MouseButtons buttons) const;

  UserFrame frame_;
  DrawList list_;
  double penScale_;
  QColor ground_;
};

}  // namespace grove::growth
