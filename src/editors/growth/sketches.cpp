/*
 * Builds the draw lists for the three small sketches of the growth settings window. Each sketch is
 * a pure function of the tree data passed in, and it returns shapes in sketch units for the window
 * to draw in its frame. The branch sketch turns 3D segment ends through Project, a yaw turn, then
 * a pitch turn, then a perspective divide. The leaf sketch places side and tip leaves along a unit
 * stem. The flute sketch plots the trunk profile over height beside a polar cross-section at
 * height 0.
 */
#include "editors/growth/sketches.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "generation/flute_profile.h"
#include "model/geometry.h"

namespace grove::growth {

namespace {

constexpr double Radians = std::numbers::pi / 180;

struct Projected {
  double X = 0;
  double Y = 0;
};

// Turns p in the X–Z plane by yaw, then in the Y–Z plane by pitch, then divides X and Y by Z + 1
// for perspective and shrinks the result by 0.8 so it fits the sketch frame.
Projected Project(Vector3 p, double yaw, double pitch) {
  const Point2 xz = Rotate2D(p.X, p.Z, yaw);
  p.X = xz.X;
  p.Z = xz.Y;
  const Point2 yz = Rotate2D(p.Y, p.Z, pitch);
  p.Y = yz.X;
  p.Z = yz.Y;
  return {p.X / (p.Z + 1) * 0.8, p.Y / (p.Z + 1) * 0.8};
}

constexpr Rgb Green{0, 128, 0};
constexpr Rgb Bark{128, 64, 0};

}  // namespace

void AddBranchSegment(DrawList& d, double start, double length, double lAngle, double rAngle,
                      int style, double yaw, double pitch) {
  // The branch direction is (sin r sin l, cos l, cos r sin l), so l tilts away from vertical and r
  // sets the heading. For example, l = 0 points straight up, and l = 90, r = 0 points along +Z.
  const double l = lAngle * Radians;
  const double r = rAngle * Radians;
  // Stem positions run upward from y = -0.5, so a stem of length 1 ends at y = 0.5.
  const Vector3 s{0, start - 0.5, 0};
  const Vector3 e =
      Add(s, Scale({std::sin(r) * std::sin(l), std::cos(l), std::cos(r) * std::sin(l)}, length));
  const Projected ps = Project(s, yaw, pitch);
  const Projected pe = Project(e, yaw, pitch);
  switch (style) {
    case 0:
      d.push_back(LineShape(ps.X, ps.Y, pe.X, pe.Y, Green, 3));
      break;
    case 1: {
      // The thin orange line always runs from the fixed top (0, 0.5, 0) to the segment's start, so
      // it shows the full unit height behind the base.
      const Projected pt = Project({0, 0.5, 0}, yaw, pitch);
      d.push_back(LineShape(pt.X, pt.Y, ps.X, ps.Y, {255, 128, 0}, 1));
      d.push_back(LineShape(ps.X, ps.Y, pe.X, pe.Y, Bark, 5));
      break;
    }
    default:
      d.push_back(LineShape(ps.X, ps.Y, pe.X, pe.Y, {128, 255, 128}, 9));
      break;
  }
}

DrawList BranchSketch(const Tree& tree, int a, int b, double yaw, double pitch) {
  DrawList d;
  // Iterations and specs are numbered from 1. It(a) is only reached when a is inside both the
  // declared count and the stored list.
  if (a < 1 || a > tree.IterationCount || a > tree.Iterations.size()) return d;
  const Iteration& it = tree.It(a);
  const int n = it.BranchSpecCount();
  if (n < 1) return d;
  // Spec 1 is the base, and its length scales where every other branch starts.
  const double base = it.BranchSpecs[1].Length;
  auto segment = [&](int i, int style) {
    const BranchSpec& s = it.BranchSpecs[i];
    // Worked example: base 1, StartPosMin 0.4 and Length 0.5 start the branch at 0.4 with length
    // (1 − 0.4) × 0.5 = 0.3. Both angles use the midpoint of their min–max range.
    AddBranchSegment(d, base * s.StartPosMin, (1 - base * s.StartPosMin) * s.Length,
                     (s.LAngleMin + s.LAngleMax) / 2, (s.RAngleMin + s.RAngleMax) / 2, style, yaw,
                     pitch);
  };
  // The highlight is pushed first so the thinner lines drawn after it lie on top. A b below 2 or
  // above n draws no highlight.
  if (b >= 2 && b <= n) segment(b, 2);
  AddBranchSegment(d, 0, base, 0, 0, 1, yaw, pitch);
  for (int i = 2; i <= n; ++i) segment(i, 0);
  return d;
}

void BranchSketchAngles(double x, double y, double& yaw, double& pitch) {
  // The pointer offset sets the angle with a gain of 150 for yaw and 100 for pitch, clamped to
  // ±89. For example, x = 0.4 gives yaw −60, and x = 1 gives −150, clamped to −89.
  yaw = std::clamp(x * -150, -89.0, 89.0);
  pitch = std::clamp(y * -100, -89.0, 89.0);
}

DrawList LeafDistributionSketch(const Iteration& it) {
  DrawList d;
  const double dir = it.LeafDirection * Radians;
  const double cx = 0.3 * std::cos(dir);
  const double sy = 0.3 * std::sin(dir);
  auto leaf = [&](double c, double dx, double dy) {
    // A leaf is a line from the stem at height c to (dx, c + dy). Using ±cx with the same sy
    // mirrors the two sides.
    d.push_back(LineShape(0, c, dx, c + dy, Green, 1));
  };
  // Positions from c in steps of s up to last; a hand-edited count cannot make this
  // endless, as s is at least 10 / 32766.
  auto along = [](double c, double s, double last, auto&& draw) {
    if (!std::isfinite(c) || !(s > 0)) return;
    for (int k = 0; k < 100000; ++k) {
      const double at = c + k * s;
      if (!(at <= last)) break;
      draw(at);
    }
  };
  const int n = it.LeafSideCount;
  if (n > 0) {
    // Worked example: n = 21 gives a step of 0.5, so LeafStartPos 0.1 yields leaves at 0.1 and
    // 0.6, and the stop at 1.1 exceeds last. With n = 1 there is one pair at height 1.
    const double s = n == 1 ? 1 : 10.0 / (n - 1);
    const double c = n == 1 ? 1 : it.LeafStartPos;
    // With tip leaves the limit is 0.99, so a side leaf at height 1 is drawn only when no tip leaf
    // takes that spot. For n = 1 with tips, nothing is drawn on the sides.
    const double last = it.LeafTipCount < 1 ? 1.01 : 0.99;
    along(c, s, last, [&](double at) {
      leaf(at, -cx, sy);
      if (!it.LeafSideOffset) leaf(at, cx, sy);
    });
    // With offset sides, the right-hand leaves start half a step higher, at so / 2, and interleave
    // with the left ones. With n = 2 there is one right leaf at the top.
    if (it.LeafSideOffset && n > 1) {
      const double so = n == 2 ? 1 : 10.0 / (n - 1);
      const double co = n == 2 ? 1 : it.LeafStartPos + so / 2;
      along(co, so, 1.0, [&](double at) { leaf(at, cx, sy); });
    }
  }
  const int m = it.LeafTipCount;
  if (m == 1) {
    leaf(1, 0, 0.3);
  } else if (m > 1) {
    // A fan of m leaves symmetric about the vertical; a direction of 90 (no spread) puts
    // them all upright.
    const double h = (90 - it.LeafDirection) * Radians;
    for (int k = 0; k < m; ++k) {
      // Angles run from −h to +h in m − 1 equal steps. For example, m = 3 with LeafDirection 45
      // gives −45°, 0° and 45° from vertical.
      const double alpha = -h + k * 2 * h / (m - 1);
      leaf(1, 0.3 * std::sin(alpha), 0.3 * std::cos(alpha));
    }
  }
  // Five thin lines fan from small x offsets at the ground to the tip at (0, 1), which draws a
  // tapering stem. It is drawn last, over the leaves.
  for (double x : {-0.025, 0.025, -0.015, 0.015, 0.0}) d.push_back(LineShape(x, 0, 0, 1, Bark, 2));
  return d;
}

DrawList FluteSketch(const Tree& tree) {
  DrawList d;
  const FluteShape flute = FluteShape::Of(tree);
  // The profile's half-width at height h is Factor(h, 0) / 10. The green line joins the axis to
  // the width at the foot.
  double x = flute.Factor(0, 0) / 10;
  double y = 0;
  d.push_back(LineShape(0, 0, x, 0, Green));
  // 101 samples at heights 0, 0.01, …, 1 trace the profile. The final line at the top closes it
  // back to the axis.
  for (int k = 0; k <= 100; ++k) {
    const double h = k / 100.0;
    const double nx = flute.Factor(h, 0) / 10;
    d.push_back(LineShape(x, y, nx, h, Black));
    x = nx;
    y = h;
  }
  d.push_back(LineShape(x, y, 0, y, Black));
  Shape axis = LineShape(0, -0.05, 0, 1.05, Black);
  axis.Dotted = true;
  d.push_back(axis);
  // A short red tick, ±0.05 wide, marks FluteStart at the profile's width there.
  const double v = flute.Factor(tree.FluteStart, 0);
  d.push_back(
      LineShape(v / 10 + 0.05, tree.FluteStart, v / 10 - 0.05, tree.FluteStart, {192, 0, 0}));
  // For example, FluteAmount 1 gives a cross-section scale of 0.25.
  const double scale = tree.FluteAmount > 0 ? 1 / (tree.FluteAmount + 1) / 2 : 0;
  double px = 0, py = 0;
  // Steps of 0.03 rad give k = 0…209, about one full turn. The curve is centred at (0.8, 0.5),
  // with a dot at the first point and segments joining each later point to the one before.
  for (int k = 0; k * 0.03 <= 2 * Pi; ++k) {
    const double phi = k * 0.03;
    const double r = flute.Factor(0, phi) * scale;
    const double qx = 0.8 + r * std::cos(phi);
    const double qy = 0.5 + r * std::sin(phi);
    if (k == 0) {
      d.push_back(DotShape(qx, qy, Black, 1));
    } else {
      d.push_back(LineShape(px, py, qx, qy, Black));
    }
    px = qx;
    py = qy;
  }
  // The outline of a circle of radius 1 / (FluteAmount + 1) / 2 at the same centre serves as a
  // reference beside the fluted section.
  Shape circle = DiscShape(
      0.8, 0.5,
      std::isfinite(tree.FluteAmount) && tree.FluteAmount > -1 ? 1 / (tree.FluteAmount + 1) / 2 : 0,
      White, Green);
  circle.Filled = false;
  d.push_back(circle);
  return d;
}

}  // namespace grove::growth
