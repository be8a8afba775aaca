// Window geometry is given in twips (1440 per inch) and captions in points. Both are
// enlarged by one interface scale so that the small sizes the windows were laid out in
// stay readable: pixels = twips x InterfaceScale() x logical DPI / 1440, and a font of p
// points is drawn at p x InterfaceScale() points. Start-up chooses the scale from the screen
// (first_run_layout.h) before it opens any window; windows take it as they are made.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

namespace grove::desktop {

inline constexpr double MinInterfaceScale = 1.0;
inline constexpr double MaxInterfaceScale = 2.0;
inline constexpr double TwipsPerInch = 1440;

// The scale the windows are drawn at (1.5 until start-up chooses one).
double InterfaceScale();
// Kept between MinInterfaceScale and MaxInterfaceScale; a value that is no number gives 1.5.
void SetInterfaceScale(double scale);

// The primary screen's logical resolution (dots per inch).
double LogicalDpi();
// Pixels per twip at the current interface scale.
double PixelsPerTwip();

int TwipsToPixels(double twips);
double PixelsToTwips(int pixels);
QRect TwipsRect(double left, double top, double width, double height);
QSize TwipsSize(double width, double height);

// The application font at a size given in points, enlarged by the interface scale.
QFont ScaledFont(double points);

}  // namespace grove::desktop
