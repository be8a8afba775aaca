// Window geometry is given in twips (1440 per inch) and captions in points. Both are
// enlarged by one interface scale so that the small sizes the windows were laid out in
// stay readable on today's screens: pixels = twips x InterfaceScale x logical DPI / 1440,
// and a font of p points is drawn at p x InterfaceScale points.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

namespace grove::desktop {

inline constexpr double InterfaceScale = 1.5;
inline constexpr double TwipsPerInch = 1440;

// The primary screen's logical resolution (dots per inch).
double LogicalDpi();

int TwipsToPixels(double twips);
double PixelsToTwips(int pixels);
QRect TwipsRect(double left, double top, double width, double height);
QSize TwipsSize(double width, double height);

// The application font at a size given in points, enlarged by the interface scale.
QFont ScaledFont(double points);

}  // namespace grove::desktop
