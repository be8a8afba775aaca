// The six pop-up dials of the Branches page: the length and radius curve editors, the start
// range slider and the L-, R- and N-angle dials. Backgrounds, value drawings and mouse rules
// are plain functions over the branch definition; the window only shows the dial, paints
// what these return and forwards the mouse.
#pragma once

#include <string>
#include <string_view>

#include "editors/growth/draw_list.h"
#include "model/tree.h"

namespace grove::growth {

enum class DialKind { None, LengthCurve, RadiusCurve, StartRange, LAngle, RAngle, NAngle };

// The dial a button tag opens ("brlengthdial", ..., "brnangle"); None for other tags.
DialKind DialKindOf(std::string_view tag);
// "Length Modifier", "Radius Modifier", "Start Pos Range", "L-Angle", "R-Angle", "N-Angle".
std::string_view DialTitle(DialKind kind);
// The dials whose opening button shows the dial's values.
bool DialButtonShowsValues(DialKind kind);

inline constexpr double DialWidthTwips = 1280;
inline constexpr double DialHeightTwips = 1440;
// x 0 (left) to 1 (right), y 0 (bottom) to 1.125 (top).
inline constexpr UserFrame DialFrame{0, 1.125, 1, 0};

// The background drawn once when the dial opens, with its frame.
DrawList DialBackground(DialKind kind);
// The values of the branch definition over the background.
DrawList DialValues(DialKind kind, const BranchSpec& spec);
DrawList CurveDialValues(const ModifierCurve& curve);
DrawList StartRangeValues(double startMin, double startMax);
DrawList AngleDialValues(double minimum, double maximum);

// The pointer's position in dial coordinates as the rules below take it: the grid square
// of the curve and range dials becomes 0-1; the face of an angle dial a circle of radius
// 0.9 around 0.
struct DialPoint {
  double DX = 0;
  double DY = 0;
};
DialPoint MapDialMouse(DialKind kind, double x, double y);

// Button 1 left, 2 right. Each returns whether the record changed.
bool ProcessDialClick(ModifierCurve& curve, int button, double dX, double dY);
bool ProcessRangeSliderClick(BranchSpec& spec, int button, double dX, double dY);
// dialId 0 L-angle, 1 R-angle, 2 N-angle.
bool ProcessBranchSettingsClick(BranchSpec& spec, int button, int dialId, double dX, double dY);
// Applies a press or a move with buttons held to the dial's values.
bool ProcessDialMouse(DialKind kind, BranchSpec& spec, int button, double x, double y);

// The angle of (dX, dY) from straight up, growing towards positive dX, above -180 up to
// 180; the centre gives 90.
double DialAngle(double dX, double dY);

// The dial's top-left corner: the wished corner moved left and up as far as needed to keep
// a dial of the given size inside the window's inner width and height (never beyond 0).
struct DialCorner {
  double Left = 0;
  double Top = 0;
};
DialCorner PlaceDial(double left, double top, double width, double height, double innerWidth,
                     double innerHeight);

}  // namespace grove::growth
