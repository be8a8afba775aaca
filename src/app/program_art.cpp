/*
 * Draws the program's art with QPainter at run time instead of loading image files. One routine
 * paints a small tree into any rectangle by mapping a unit square onto it. The icon functions
 * paint that tree on transparent images at several sizes, and the logo paints it at the left of a
 * black strip, followed by the program's name in a green gradient.
 */
#include "app/program_art.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace grove::desktop {
namespace {

// A small tree in a unit box: a tapering trunk that forks, and a round crown of three
// overlapping leaf clusters.
void DrawTree(QPainter& p, const QRectF& box) {
  // Saving and restoring keeps the caller's transform, pen and brush intact, so every coordinate
  // below is a fraction of the box: in a 32-pixel box, 0.44 becomes 14.08 pixels.
  p.save();
  p.translate(box.topLeft());
  p.scale(box.width(), box.height());
  p.setPen(Qt::NoPen);
  QPainterPath trunk;
  trunk.moveTo(0.44, 0.98);
  trunk.cubicTo(0.47, 0.80, 0.47, 0.65, 0.40, 0.50);
  trunk.lineTo(0.44, 0.49);
  trunk.cubicTo(0.49, 0.58, 0.50, 0.60, 0.52, 0.56);
  trunk.cubicTo(0.56, 0.50, 0.60, 0.46, 0.63, 0.44);
  trunk.lineTo(0.65, 0.46);
  trunk.cubicTo(0.56, 0.58, 0.54, 0.78, 0.57, 0.98);
  trunk.closeSubpath();
  p.setBrush(QColor(110, 72, 40));
  p.drawPath(trunk);
  const struct {
    double x, y, r;
  } clusters[] = {{0.33, 0.36, 0.22}, {0.66, 0.33, 0.24}, {0.50, 0.22, 0.22}};
  for (const auto& c : clusters) {
    // The gradient's centre sits up and to the left of the ellipse by 0.3 of its radius and
    // reaches 1.3 radii, so each cluster is light at its upper left and dark at its far edge.
    QRadialGradient g(QPointF(c.x - c.r * 0.3, c.y - c.r * 0.3), c.r * 1.3);
    g.setColorAt(0, QColor(140, 200, 90));
    g.setColorAt(1, QColor(40, 110, 40));
    p.setBrush(g);
    p.drawEllipse(QPointF(c.x, c.y), c.r, c.r * 0.9);
  }
  p.restore();
}

}  // namespace

QImage ProgramIconImage(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  DrawTree(p, QRectF(0, 0, size, size));
  p.end();
  return image;
}

QIcon ProgramIcon() {
  QIcon icon;
  // Several sizes let QIcon pick the closest one instead of scaling a single image.
  for (int size : {16, 32, 48, 64}) icon.addPixmap(QPixmap::fromImage(ProgramIconImage(size)));
  return icon;
}

QPixmap ProgramLogo(int width, int height) {
  QPixmap pixmap(width, height);
  pixmap.fill(Qt::black);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // For a height of 80 the tree is 72 pixels square at 4..76, the font is 20 pixels, and the text
  // starts at x 80.
  const double side = height * 0.9;
  DrawTree(p, QRectF(height * 0.05, height * 0.05, side, side));
  QFont font("Sans Serif");
  font.setPixelSize(std::max(8, height / 4));
  font.setBold(true);
  font.setLetterSpacing(QFont::PercentageSpacing, 115);
  p.setFont(font);
  QLinearGradient g(0, height * 0.3, 0, height * 0.7);
  g.setColorAt(0, QColor(170, 220, 120));
  g.setColorAt(1, QColor(60, 150, 60));
  p.setPen(QPen(QBrush(g), 1));
  const QRectF textBox(side + height * 0.1, 0, width - side - height * 0.1, height);
  p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, "GROVECRAFT");
  p.end();
  return pixmap;
}

}  // namespace grove::desktop
