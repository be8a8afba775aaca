/*
 * Paints a draw list of lines, dots, boxes, discs and text into a pixel rectangle by mapping a
 * user frame linearly onto it, and wraps that in a widget. The widget keeps a frame, a list and a
 * ground colour; it repaints from them and maps mouse events back through the same frame into
 * optional callbacks.
 */
#include "editors/growth/drawing_area.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <cmath>

namespace grove::growth {

namespace {

// A system colour comes from the application palette and overrides rgb; only SystemColour::None
// uses the RGB value.
QColor ColourOf(Rgb rgb, SystemColour system) {
  const QPalette palette = QApplication::palette();
  switch (system) {
    case SystemColour::None:
      break;
    case SystemColour::Highlight3D:
      return palette.color(QPalette::Light);
    case SystemColour::DarkShadow3D:
      return palette.color(QPalette::Shadow);
    case SystemColour::ButtonShadow:
      return palette.color(QPalette::Dark);
    case SystemColour::WindowFace:
      return palette.color(QPalette::Window);
  }
  return QColor(rgb.R, rgb.G, rgb.B);
}

}  // namespace

void PaintDrawList(QPainter& painter, const QRectF& rect, const UserFrame& frame,
                   const DrawList& list, double penScale) {
  // Pixels per user unit on each axis; Bottom below Top gives a negative sy and flips y. E.g. a
  // 200 px rect over Top 10, Bottom 0 gives sy = -20, so y 10 lands on the top edge and y 0 on the
  // bottom.
  const double sx = rect.width() / (frame.Right - frame.Left);
  const double sy = rect.height() / (frame.Bottom - frame.Top);
  auto at = [&](double x, double y) {
    return QPointF(rect.left() + (x - frame.Left) * sx, rect.top() + (y - frame.Top) * sy);
  };
  painter.setRenderHint(QPainter::Antialiasing, true);
  for (const Shape& s : list) {
    const QColor colour = ColourOf(s.Colour, s.System);
    // Shape width times penScale, never under one pixel: width 0.5 at scale 1.5 gives 0.75, raised
    // to 1.
    QPen pen(colour, std::max(1.0, s.Width * penScale));
    pen.setCapStyle(Qt::RoundCap);
    if (s.Dotted) pen.setStyle(Qt::DotLine);
    switch (s.Kind) {
      case ShapeKind::Line:
        painter.setPen(pen);
        painter.drawLine(at(s.X1, s.Y1), at(s.X2, s.Y2));
        break;
      case ShapeKind::Dot: {
        // A dot is an unoutlined filled circle as wide as the pen; the brush is cleared afterwards
        // so later shapes stay unfilled.
        const double r = std::max(1.0, s.Width * penScale) / 2;
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(at(s.X1, s.Y1), r, r);
        painter.setBrush(Qt::NoBrush);
        break;
      }
      case ShapeKind::Box:
        painter.fillRect(QRectF(at(s.X1, s.Y1), at(s.X2, s.Y2)).normalized(),
                         ColourOf(s.Fill, s.SystemFill));
        break;
      case ShapeKind::Disc: {
        // A disc's outline ignores its own Width and uses penScale, at least one pixel.
        pen.setWidthF(std::max(1.0, penScale));
        painter.setPen(pen);
        if (s.Filled) painter.setBrush(ColourOf(s.Fill, s.SystemFill));
        // Round in pixels, the radius in x units.
        const double r = std::abs(s.Radius * sx);
        painter.drawEllipse(at(s.X1, s.Y1), r, r);
        painter.setBrush(Qt::NoBrush);
        break;
      }
      case ShapeKind::Text: {
        // Text is shifted from its point by its measured width and line height; e.g. 40 px wide
        // text at TopCentre starts 20 px left of the point.
        painter.setPen(colour);
        const QString text = QString::fromStdString(s.Text);
        const QFontMetricsF metrics(painter.font());
        const QPointF p = at(s.X1, s.Y1);
        const double w = metrics.horizontalAdvance(text);
        QPointF topLeft = p;
        switch (s.Place) {
          case Anchor::TopLeft:
            break;
          case Anchor::TopCentre:
            topLeft.rx() -= w / 2;
            break;
          case Anchor::Centre:
            topLeft -= QPointF(w / 2, metrics.height() / 2);
            break;
          case Anchor::BottomLeft:
            topLeft.ry() -= metrics.height();
            break;
        }
        painter.drawText(QRectF(topLeft, QSizeF(w + 2, metrics.height())), text);
        break;
      }
    }
  }
}

DrawingArea::DrawingArea(QWidget* parent, double penScale, QColor ground)
    : QWidget(parent), penScale_(penScale), ground_(ground) {
  // Qt skips erasing the background; paintEvent fills the whole rect with ground_ first, so no
  // stale pixels show.
  setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void DrawingArea::Show(DrawList list) {
  list_ = std::move(list);
  update();
}

// Inverse of the paint mapping; the size is held at one pixel or more so a zero-size widget gives
// no division by zero.
QPointF DrawingArea::ToUser(const QPointF& pixel) const {
  const double w = std::max(1, width());
  const double h = std::max(1, height());
  return {frame_.Left + pixel.x() / w * (frame_.Right - frame_.Left),
          frame_.Top + pixel.y() / h * (frame_.Bottom - frame_.Top)};
}

QPointF DrawingArea::ToPixel(double x, double y) const {
  return {(x - frame_.Left) / (frame_.Right - frame_.Left) * width(),
          (y - frame_.Top) / (frame_.Bottom - frame_.Top) * height()};
}

void DrawingArea::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ground_);
  PaintDrawList(painter, QRectF(rect()), frame_, list_, penScale_);
}

AreaMouse DrawingArea::MouseOf(QMouseEvent* event, Qt::MouseButtons buttons) const {
  const QPointF user = ToUser(event->position());
  AreaMouse m;
  m.X = user.x();
  m.Y = user.y();
  if (buttons & Qt::LeftButton) m.Button |= 1;
  if (buttons & Qt::RightButton) m.Button |= 2;
  if (buttons & Qt::MiddleButton) m.Button |= 4;
  m.ShiftCtrlAlt =
      (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != 0;
  return m;
}

// Press and release pass only the button that changed, so at most one bit is set; move passes
// every held button, e.g. left and right held give 3.
void DrawingArea::mousePressEvent(QMouseEvent* event) {
  if (OnPress) OnPress(MouseOf(event, event->button()));
}

void DrawingArea::mouseMoveEvent(QMouseEvent* event) {
  if (OnMove) OnMove(MouseOf(event, event->buttons()));
}

void DrawingArea::mouseReleaseEvent(QMouseEvent* event) {
  if (OnRelease) OnRelease(MouseOf(event, event->button()));
}

}  // namespace grove::growth
