// Vector arithmetic, rotations, curve evaluation and colour packing shared by the stages,
// the exporters and the editors. Everything works in double precision.
#pragma once

#include <array>
#include <cstdint>

#include "model/tree.h"
#include "model/vector3.h"

namespace grove {

inline constexpr double DegreesToRadians = 0.01745329252;
inline constexpr double RadiansToDegrees = 57.29577951;
inline constexpr double Pi = 3.14159265358979;

inline double Length(const Vector3& v);
inline Vector3 Scale(const Vector3& v, double k) {
  return {k * v.X, k * v.Y, k * v.Z};
}
inline Vector3 Add(const Vector3& a, const Vector3& b) {
  return {a.X + b.X, a.Y + b.Y, a.Z + b.Z};
}
inline Vector3 Subtract(const Vector3& a, const Vector3& b) {
  return {a.X - b.X, a.Y - b.Y, a.Z - b.Z};
}
inline Vector3 Midpoint(const Vector3& a, const Vector3& b) {
  return {(a.X + b.X) / 2, (a.Y + b.Y) / 2, (a.Z + b.Z) / 2};
}
inline Vector3 Lerp(const Vector3& a, const Vector3& b, double f) {
  return {a.X + (b.X - a.X) * f, a.Y + (b.Y - a.Y) * f, a.Z + (b.Z - a.Z) * f};
}
inline Vector3 Cross(const Vector3& a, const Vector3& b) {
  return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}
// a × k.X + b × k.Y + c × k.Z
inline Vector3 Combine(const Vector3& k, const Vector3& a, const Vector3& b, const Vector3& c) {
  return {a.X * k.X + b.X * k.Y + c.X * k.Z, a.Y * k.X + b.Y * k.Y + c.Y * k.Z,
          a.Z * k.X + b.Z * k.Y + c.Z * k.Z};
}
// v / Length(v); the zero vector (and anything not of positive length) gives (0, 0, 1).
Vector3 Normalize(const Vector3& v);
// v turned right-handedly by angle degrees about axis; a zero axis means (0, 0, 1).
Vector3 RotateAboutAxis(const Vector3& v, double angle, const Vector3& axis);

struct Point2 {
  double X = 0;
  double Y = 0;
};
// (x cos A + y sin A, y cos A - x sin A)
Point2 Rotate2D(double x, double y, double angle);

// Straight lines between the defined (non-negative) values of the curve.
double EvaluateCurve(const ModifierCurve& curve, double t);

// Colour stored as (blue, green, red) fractions to red + 256 green + 65536 blue.
int32_t PackColour(const std::array<double, 3>& bgr);

inline void Swap(double& a, double& b) {
  double t = a;
  a = b;
  b = t;
}

}  // namespace grove

#include <cmath>

namespace grove {
inline double Length(const Vector3& v) {
  return std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z);
}
}  // namespace grove
