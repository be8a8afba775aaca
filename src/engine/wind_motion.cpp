#include "engine/wind_motion.h"

#include <cmath>

#include "model/geometry.h"

namespace grove {

namespace {

double Wave(double rate, double time, double phase) {
  return std::sin(2 * Pi * (rate * time + phase));
}

double Dot(const Vector3& a, const Vector3& b) {
  return a.X * b.X + a.Y * b.Y + a.Z * b.Z;
}

// v turned by `angle` radians about the unit `axis` (Rodrigues' formula).
Vector3 Turn(const Vector3& v, const Vector3& axis, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return Add(Add(Scale(v, c), Scale(Cross(axis, v), s)), Scale(axis, Dot(axis, v) * (1 - c)));
}

}  // namespace

Vector3 WindPosition(const Vector3& position, const Vector3& normal, const WindVertex& wind,
                     const WindMotion& motion, double time) {
  // 1. the leaf flutters across its blade
  const double flutter = wind.Flutter * motion.FlutterAmount * motion.Strength *
                         Wave(motion.FlutterRate, time, wind.LeafPhase);
  Vector3 p = Add(position, Scale(normal, flutter));

  // 2. the branch swings about its pivot
  // (the wind pushes on the share of the branch across it: the angle shrinks with the sine
  // between branch and wind)
  const Vector3 across = Cross(wind.Direction, motion.Wind);
  const double acrossLength = Length(across);
  const double angle = wind.BranchSway * motion.SwayAngle * motion.Strength * acrossLength *
                       (0.5 + 0.5 * Wave(motion.SwayRate, time, wind.BranchPhase));
  if (acrossLength > 1e-6 && angle != 0)
    p = Add(wind.Pivot, Turn(Subtract(p, wind.Pivot), Scale(across, 1 / acrossLength), angle));

  // 3. the whole tree leans, keeping each point's distance from its base
  const double reach = Length(p);
  const double lean = wind.MainBend * motion.BendAmount * motion.Strength *
                      (0.75 + 0.25 * Wave(motion.BendRate, time, 0));
  const Vector3 leaned = Add(p, Scale(motion.Wind, lean));
  const double leanedReach = Length(leaned);
  return leanedReach > 0 ? Scale(leaned, reach / leanedReach) : p;
}

}  // namespace grove
