/*
 * Builds the drawings of the Branches page's pop-up dials and turns mouse clicks on them into
 * changes of a branch spec. DialKindOf picks a dial from a button tag; DialBackground draws its
 * fixed face and DialValues the spec's values on top, in the 0-1 by 0-1.125 frame. MapDialMouse
 * converts a position to grid or centred coordinates, and ProcessDialMouse hands it to that kind's
 * rule, which reports whether the spec changed.
 */
#include "editors/growth/dials.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/geometry.h"

namespace grove::growth {

namespace {

constexpr double Radians = std::numbers::pi / 180;
constexpr double Degrees = 180 / std::numbers::pi;

constexpr Rgb Grey{128, 128, 128};
constexpr Rgb DarkRed{128, 0, 0};
constexpr Rgb DarkBlue{0, 0, 128};

Shape SystemLine(double x1, double y1, double x2, double y2, SystemColour colour, int width) {
  Shape s = LineShape(x1, y1, x2, y2, Black, width);
  s.System = colour;
  return s;
}

// Eleven lines each way, 0.08 apart from 0.1 to 0.9, match the node spacing of CurveDialValues and
// MapDialMouse; the axes go last so the grid does not cover them.
void CurveBackground(DrawList& d) {
  d.push_back(BoxShape(0.1, 0.1, 0.9, 0.9, White));
  for (int k = 0; k <= 10; ++k) {
    const double a = 0.1 + 0.08 * k;
    d.push_back(LineShape(a, 0.1, a, 0.9, {224, 224, 224}));
  }
  for (int k = 0; k <= 10; ++k) {
    const double a = 0.1 + 0.08 * k;
    d.push_back(LineShape(0.1, a, 0.9, a, {240, 240, 240}));
  }
  d.push_back(LineShape(0.1, 0.1, 0.1, 0.9, Black));
  d.push_back(LineShape(0.1, 0.1, 0.9, 0.1, Black));
}

void RangeBackground(DrawList& d) {
  for (int k = 0; k <= 10; ++k) {
    const double x = 0.1 + 0.08 * k;
    d.push_back(LineShape(x, 0.46, x, 0.56, Grey));
  }
  d.push_back(SystemLine(0.1, 0.5, 0.9, 0.5, SystemColour::DarkShadow3D, 5));
  d.push_back(SystemLine(0.1, 0.5, 0.9, 0.5, SystemColour::Highlight3D, 3));
}

// Ticks every 9 degrees clockwise from up: 20 cover 0-180, the half an L-angle can hold (its left
// half is painted over), 40 the full circle; every fifth is longer. The hub drawn after them
// leaves ticks only beyond radius 0.3.
void AngleBackground(DrawList& d, DialKind kind) {
  d.push_back(DiscShape(0.5, 0.5, 0.45, White, Black));
  const bool half = kind == DialKind::LAngle;
  if (half) {
    Shape face = BoxShape(0, 0, 0.5, 1, White);
    face.SystemFill = SystemColour::WindowFace;
    d.push_back(face);
    d.push_back(LineShape(0.49, 0.05, 0.49, 0.95, Black));
  }
  const int ticks = half ? 20 : 40;
  for (int i = 0; i <= ticks; ++i) {
    const double a = 9.0 * i * Radians;
    const double length = i % 5 == 0 ? 0.4 : 0.35;
    d.push_back(LineShape(0.5, 0.5, 0.5 + length * std::sin(a), 0.5 + length * std::cos(a), Grey));
  }
  Shape hub = DiscShape(0.5, 0.5, 0.3, White, Black);
  hub.SystemFill = SystemColour::ButtonShadow;
  d.push_back(hub);
  d.push_back(TextShape(0.5, 0.5, std::string(DialTitle(kind)), Black, Anchor::Centre));
}

// The point at radius r and dial angle (degrees from straight up, clockwise).
void AnglePoint(double angle, double r, double& x, double& y) {
  // Angle 0 gives (0.5, 0.5 + r), straight up since y grows upwards; angle 90 gives (0.5 + r,
  // 0.5).
  const double phi = (90.0 - angle) * Radians;
  x = 0.5 + r * std::cos(phi);
  y = 0.5 + r * std::sin(phi);
}

}  // namespace

// Exact, case-sensitive comparison of the whole tag, unlike FindBinding.
DialKind DialKindOf(std::string_view tag) {
  if (tag == "brlengthdial") return DialKind::LengthCurve;
  if (tag == "brradiusdial") return DialKind::RadiusCurve;
  if (tag == "brstartdial") return DialKind::StartRange;
  if (tag == "brlangle") return DialKind::LAngle;
  if (tag == "brrangle") return DialKind::RAngle;
  if (tag == "brnangle") return DialKind::NAngle;
  return DialKind::None;
}

std::string_view DialTitle(DialKind kind) {
  switch (kind) {
    case DialKind::LengthCurve:
      return "Length Modifier";
    case DialKind::RadiusCurve:
      return "Radius Modifier";
    case DialKind::StartRange:
      return "Start Pos Range";
    case DialKind::LAngle:
      return "L-Angle";
    case DialKind::RAngle:
      return "R-Angle";
    case DialKind::NAngle:
      return "N-Angle";
    case DialKind::None:
      break;
  }
  return "";
}

bool DialButtonShowsValues(DialKind kind) {
  return kind == DialKind::StartRange || kind == DialKind::LAngle || kind == DialKind::RAngle ||
         kind == DialKind::NAngle;
}

// None returns an empty list without frame; other kinds get a 4-pixel frame, highlight left and
// top, shadow right and bottom.
DrawList DialBackground(DialKind kind) {
  DrawList d;
  switch (kind) {
    case DialKind::LengthCurve:
    case DialKind::RadiusCurve:
      CurveBackground(d);
      d.push_back(TextShape(0.5, 1.09, std::string(DialTitle(kind)), Black, Anchor::TopCentre));
      break;
    case DialKind::StartRange:
      RangeBackground(d);
      d.push_back(TextShape(0.5, 1.09, std::string(DialTitle(kind)), Black, Anchor::TopCentre));
      break;
    case DialKind::LAngle:
    case DialKind::RAngle:
    case DialKind::NAngle:
      AngleBackground(d, kind);
      break;
    case DialKind::None:
      return d;
  }
  d.push_back(SystemLine(0, 0, 0, 1.125, SystemColour::Highlight3D, 4));
  d.push_back(SystemLine(0, 1.125, 1, 1.125, SystemColour::Highlight3D, 4));
  d.push_back(SystemLine(1, 1.125, 1, 0, SystemColour::DarkShadow3D, 4));
  d.push_back(SystemLine(1, 0, 0, 0, SystemColour::DarkShadow3D, 4));
  return d;
}

// Up to 11 nodes at x 0.1 + 0.08 i; negative (cleared) or non-finite values get no dot. The line
// starts at the last plotted node and runs back through EvaluateCurve at n / 10 for n = 9 down to
// 0, i.e. x 0.82 to 0.1. An empty curve gives last = -1 and nothing.
DrawList CurveDialValues(const ModifierCurve& curve) {
  DrawList d;
  const int last = std::min<int>(10, static_cast<int>(curve.Values.size()) - 1);
  double lx = 0, ly = 0;
  bool any = false;
  for (int i = 0; i <= last; ++i) {
    const double v = curve.Values[static_cast<std::size_t>(i)];
    if (v < 0 || !std::isfinite(v)) continue;
    lx = 0.1 + 0.08 * i;
    ly = 0.1 + 0.8 * v;
    d.push_back(DotShape(lx, ly, Black, 4));
    any = true;
  }
  if (!any) return d;
  for (int n = 9; n >= 0; --n) {
    const double x = 0.1 + 0.08 * n;
    const double y = 0.1 + 0.8 * EvaluateCurve(curve, n / 10.0);
    d.push_back(LineShape(lx, ly, x, y, Black));
    lx = x;
    ly = y;
  }
  return d;
}

// Both ends map 0-1 onto the groove's 0.1-0.9, so 0.25 lands at 0.3; the minimum's dot sits above
// the groove, the maximum's below.
DrawList StartRangeValues(double startMin, double startMax) {
  DrawList d;
  const double s = 0.1 + 0.8 * startMin;
  const double e = 0.1 + 0.8 * startMax;
  d.push_back(DotShape(s, 0.6, DarkRed, 6));
  d.push_back(DotShape(e, 0.4, DarkBlue, 6));
  d.push_back(BoxShape(s, 0.49, e, 0.51, Black));
  d.push_back(LineShape(s, 0.4, s, 0.6, Black));
  d.push_back(LineShape(e, 0.4, e, 0.6, Black));
  return d;
}

// The arc needs a non-empty finite sweep. Minimum 30, maximum 60: the step is about 17.19, 30 /
// 17.19 truncates to one segment to 47.19, then one to 60. The marker ticks are always drawn.
DrawList AngleDialValues(double minimum, double maximum) {
  DrawList d;
  double x = 0, y = 0;
  if (minimum != maximum && std::isfinite(minimum) && std::isfinite(maximum)) {
    AnglePoint(minimum, 0.35, x, y);
    d.push_back(DotShape(x, y, {255, 0, 0}, 2));
    // Segments every 0.3 radians (about 17.2 degrees), then one to the maximum; a sweep of
    // more than a few turns (a hand-edited file) is drawn as at most one turn and a bit.
    const double step = 0.3 * Degrees * (maximum > minimum ? 1 : -1);
    const int segments =
        std::min(30, static_cast<int>(std::abs(maximum - minimum) / std::abs(step)));
    for (int k = 1; k <= segments; ++k) {
      double nx = 0, ny = 0;
      AnglePoint(minimum + k * step, 0.35, nx, ny);
      d.push_back(LineShape(x, y, nx, ny, Black, 2));
      x = nx;
      y = ny;
    }
    double ex = 0, ey = 0;
    AnglePoint(maximum, 0.35, ex, ey);
    d.push_back(LineShape(x, y, ex, ey, Black, 2));
  }
  double ax = 0, ay = 0, bx = 0, by = 0;
  AnglePoint(minimum, 0.3, ax, ay);
  AnglePoint(minimum, 0.5, bx, by);
  d.push_back(LineShape(ax, ay, bx, by, DarkRed, 2));
  AnglePoint(maximum, 0.3, ax, ay);
  AnglePoint(maximum, 0.5, bx, by);
  d.push_back(LineShape(ax, ay, bx, by, DarkBlue, 2));
  return d;
}

DrawList DialValues(DialKind kind, const BranchSpec& spec) {
  switch (kind) {
    case DialKind::LengthCurve:
      return CurveDialValues(spec.LengthModifier);
    case DialKind::RadiusCurve:
      return CurveDialValues(spec.RadiusModifier);
    case DialKind::StartRange:
      return StartRangeValues(spec.StartPosMin, spec.StartPosMax);
    case DialKind::LAngle:
      return AngleDialValues(spec.LAngleMin, spec.LAngleMax);
    case DialKind::RAngle:
      return AngleDialValues(spec.RAngleMin, spec.RAngleMax);
    case DialKind::NAngle:
      return AngleDialValues(spec.NAngleMin, spec.NAngleMax);
    case DialKind::None:
      break;
  }
  return {};
}

DialPoint MapDialMouse(DialKind kind, double x, double y) {
  if (kind == DialKind::LAngle || kind == DialKind::RAngle || kind == DialKind::NAngle) {
    return {(x - 0.5) * 2, (y - 0.5) * 2};
  }
  return {(x - 0.1) / 0.8, (y - 0.1) / 0.8};
}

// dX 0.34 picks node 3; 0.25 gives 2.5 and node 2. Right-clicking clears only inner nodes 1-9 with
// a later node, so both ends stay set; other buttons change nothing.
bool ProcessDialClick(ModifierCurve& curve, int button, double dX, double dY) {
  if (!std::isfinite(dX) || !std::isfinite(dY)) return false;
  const double node = std::nearbyint(dX * 10);  // halves to the even number
  if (node < 0 || node > 10) return false;
  const auto i = static_cast<std::size_t>(node);
  if (i >= curve.Values.size()) return false;
  dY = std::clamp(dY, 0.0, 1.0);
  if (button == 1) {
    curve.Values[i] = dY;
    return true;
  }
  if (button == 2 && i >= 1 && i <= 9 && i + 1 < curve.Values.size()) {
    curve.Values[i] = -1;
    return true;
  }
  return false;
}

// The negated test also rejects NaN. Min 0.2, max 0.5 and a left click at 0.7 set min 0.7, then
// the swap leaves 0.5-0.7.
bool ProcessRangeSliderClick(BranchSpec& spec, int button, double dX, double /*dY*/) {
  if (!(dX >= 0 && dX <= 1)) return false;
  if (button == 1) {
    spec.StartPosMin = dX;
  } else if (button == 2) {
    spec.StartPosMax = dX;
  } else {
    return false;
  }
  if (spec.StartPosMin > spec.StartPosMax) Swap(spec.StartPosMin, spec.StartPosMax);
  return true;
}

// atan2 takes dX first, so 0 is up and angles grow clockwise: (1, 0) gives 90, (0, -1) 180, (-1,
// 0) -90; an exact -180 becomes 180.
double DialAngle(double dX, double dY) {
  if (dX == 0 && dY == 0) return 90;
  double a = std::atan2(dX, dY) * Degrees;
  if (a <= -180) a += 360;
  return a;
}

bool ProcessBranchSettingsClick(BranchSpec& spec, int button, int dialId, double dX, double dY) {
  // The negated test drops NaN and clicks beyond radius about 0.92.
  if (!(dX * dX + dY * dY <= 0.85)) return false;
  double a = DialAngle(dX, dY);
  if (dialId == 0) {
    // L-angles stay within 0-180: -30 snaps to 0, -150 to 180.
    if (a > -120 && a < 0) {
      a = 0;
    } else if (a < 0) {
      a = 180;
    }
    (button == 1 ? spec.LAngleMin : spec.LAngleMax) = a;
    if (spec.LAngleMax < spec.LAngleMin) Swap(spec.LAngleMin, spec.LAngleMax);
    return true;
  }
  double& lo = dialId == 1 ? spec.RAngleMin : spec.NAngleMin;
  double& hi = dialId == 1 ? spec.RAngleMax : spec.NAngleMax;
  (button == 1 ? lo : hi) = a;
  // The maximum stays clockwise of the minimum within one turn: minimum 90 and a right click at
  // -90 give 270; a left click at -170 then makes the sweep 440, so the maximum drops to -90.
  if (hi < lo) {
    hi += 360;
  } else if (hi - lo > 360) {
    hi -= 360;
  }
  return true;
}

bool ProcessDialMouse(DialKind kind, BranchSpec& spec, int button, double x, double y) {
  const DialPoint p = MapDialMouse(kind, x, y);
  // The left bit wins (3 gives 1); with neither bit the value passes unchanged.
  const int b = (button & 1) ? 1 : (button & 2) ? 2 : button;
  switch (kind) {
    case DialKind::LengthCurve:
      return ProcessDialClick(spec.LengthModifier, b, p.DX, p.DY);
    case DialKind::RadiusCurve:
      return ProcessDialClick(spec.RadiusModifier, b, p.DX, p.DY);
    case DialKind::StartRange:
      return ProcessRangeSliderClick(spec, b, p.DX, p.DY);
    case DialKind::LAngle:
      return ProcessBranchSettingsClick(spec, b, 0, p.DX, p.DY);
    case DialKind::RAngle:
      return ProcessBranchSettingsClick(spec, b, 1, p.DX, p.DY);
    case DialKind::NAngle:
      return ProcessBranchSettingsClick(spec, b, 2, p.DX, p.DY);
    case DialKind::None:
      break;
  }
  return false;
}

DialCorner PlaceDial(double left, double top, double width, double height, double innerWidth,
                     double innerHeight) {
  // Left 900, width 1280, inner width 2000 overflows by 180, so left becomes 720; a dial wider
  // than the window stops at 0.
  if (left + width > innerWidth) left = innerWidth - width;
  if (top + height > innerHeight) top = innerHeight - height;
  return {std::max(0.0, left), std::max(0.0, top)};
}

}  // namespace grove::growth
