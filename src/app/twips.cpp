/*
 * Keeps one process-wide interface scale and turns twips and points into pixels and fonts through
 * it and the primary screen's logical DPI.
 */
#include "app/twips.h"

#include <QApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace grove::desktop {
namespace {

double& Scale() {
  static double scale = 1.5;
  return scale;
}

}  // namespace

double InterfaceScale() {
  return Scale();
}

void SetInterfaceScale(double scale) {
  // 3.0 is stored as 2.0 and 0.5 as 1.0.
  Scale() = std::isfinite(scale) ? std::clamp(scale, MinInterfaceScale, MaxInterfaceScale) : 1.5;
}

double LogicalDpi() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
  // With no screen, or a screen reporting 0 DPI, 96 is used.
  return dpi > 0 ? dpi : 96.0;
}

double PixelsPerTwip() {
  // At the default scale of 1.5 and 96 DPI this is 0.1, so 2000 twips are 200 pixels.
  return InterfaceScale() * LogicalDpi() / TwipsPerInch;
}

int TwipsToPixels(double twips) {
  if (!std::isfinite(twips)) return 0;
  // Kept well inside the range of int whatever a stored value says.
  const double px = std::clamp(twips * PixelsPerTwip(), -1e6, 1e6);
  // lround rounds halves away from zero: 2.5 px becomes 3, and -2.5 becomes -3.
  return static_cast<int>(std::lround(px));
}

double PixelsToTwips(int pixels) {
  // This never divides by zero, since the scale is at least 1 and the DPI is positive.
  return pixels / PixelsPerTwip();
}

QRect TwipsRect(double left, double top, double width, double height) {
  return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
               TwipsToPixels(height));
}

QSize TwipsSize(double width, double height) {
  return QSize(TwipsToPixels(width), TwipsToPixels(height));
}

QFont ScaledFont(double points) {
  QFont font = QApplication::font();
  font.setPointSizeF(points * InterfaceScale());
  return font;
}

}  // namespace grove::desktop
