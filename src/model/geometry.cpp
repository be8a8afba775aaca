/*
 * Implements the geometry helpers that are not inline: normalising and rotating vectors, turning a
 * 2D point, reading a modifier curve at a position, and packing a colour into one integer.
 */
#include "model/geometry.h"

#include <algorithm>
#include <cmath>

namespace grove {

Vector3 Normalize(const Vector3& v) {
  const double len = Length(v);
  // The negated test also catches a NaN length, not only zero.
  if (!(len > 0)) return {0, 0, 1};
  return {v.X / len, v.Y / len, v.Z / len};
}

Vector3 RotateAboutAxis(const Vector3& v, double angle, const Vector3& axis) {
  const Vector3 u = Normalize(axis);
  const double a = DegreesToRadians * angle;
  const double c = std::cos(a);
  const double s = std::sin(a);
  const double t = 1 - c;
  // Applies the matrix of Rodrigues' rotation formula to v. For example, (1, 0, 0) turned 90°
  // about (0, 0, 1) gives about (0, 1, 0).
  return {
      (c + t * u.X * u.X) * v.X + (t * u.X * u.Y - s * u.Z) * v.Y + (t * u.X * u.Z + s * u.Y) * v.Z,
      (t * u.X * u.Y + s * u.Z) * v.X + (c + t * u.Y * u.Y) * v.Y + (t * u.Y * u.Z - s * u.X) * v.Z,
      (t * u.X * u.Z - s * u.Y) * v.X + (t * u.Y * u.Z + s * u.X) * v.Y +
          (c + t * u.Z * u.Z) * v.Z};
}

Point2 Rotate2D(double x, double y, double angle) {
  const double a = angle * DegreesToRadians;
  const double c = std::cos(a);
  const double s = std::sin(a);
  return {x * c + y * s, y * c - x * s};
}

double EvaluateCurve(const ModifierCurve& curve, double t) {
  const auto& v = curve.Values;
  if (v.empty()) return 1;
  // n is clamped into the vector. A t at or below 0 returns v[0] as stored, even when v[0] is
  // negative.
  const int n = std::clamp(static_cast<int>(curve.LastIndex), 0, static_cast<int>(v.size()) - 1);
  if (t <= 0) return v[0];
  if (t >= 1 || n == 0) return v[static_cast<std::size_t>(n)];
  const double x = t * n;
  const int c = static_cast<int>(std::floor(x));
  int d = c;
  while (d > 0 && v[static_cast<std::size_t>(d)] < 0) --d;
  int e = c + 1;
  while (e < n && v[static_cast<std::size_t>(e)] < 0) ++e;
  // Ends of a curve read from a hand-edited file may be undefined: treat them as 0.
  const double vd = std::max(0.0, v[static_cast<std::size_t>(d)]);
  const double ve = std::max(0.0, v[static_cast<std::size_t>(e)]);
  return vd + (x - d) / (e - d) * (ve - vd);
}

int32_t PackColour(const std::array<double, 3>& bgr) {
  auto channel = [](double f) {
    // NaN fails the test below and becomes 0. For example, bgr (0, 0, 1) packs to 255 and (1, 0,
    // 0) to 16711680.
    double v = std::nearbyint(f * 255);  // halves to the even neighbour
    if (!(v >= 0)) v = 0;
    if (v > 255) v = 255;
    return static_cast<int32_t>(v);
  };
  return channel(bgr[2]) + 256 * channel(bgr[1]) + 65536 * channel(bgr[0]);
}

}  // namespace grove
