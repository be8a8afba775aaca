// The trunk's flutes: ridges around the trunk that are deepest at the ground, fade out at
// FluteStart and keep growing below ground.
#include <cmath>

#include "generation/flute_profile.h"
#include "generation/skin.h"

namespace grove {

double FluteShape::Depth(double t) const {
  // A FluteStart of 0 or less puts the end of the flutes at the ground: a plain round trunk.
  if (!(Start > 0)) return 0;
  double b = 1 - t / Start;
  if (!(b > 0)) return 0;  // at or above FluteStart the flutes are gone
  if (b > 1) {
    // Below ground b^(1/p) raised to p again is b: the depth grows linearly for every power,
    // so a power of 0 (or less, from a hand-edited file) continues the same line.
    return std::isfinite(b) ? b : 0;
  }
  // Between the ground and FluteStart the depth fades as b^p; a power of 0 keeps the full
  // depth up to FluteStart (negative powers, only in hand-edited files, count as 0).
  const double power = Power > 0 ? Power : 0;
  return std::pow(b, power);
}

double FluteShape::Profile(double theta) const {
  const double n = Count;
  switch (Type) {
    case 1:
      return 0.55 + 0.45 * std::cos(n * theta);
    case 2:
      return 0.1 + 0.9 * std::pow(std::cos(n * theta / 2), 6);
    case 3:
      return 0.1 + 0.9 * std::abs(std::cos(n * theta / 2));
    case 4:
      return 0.1 + 0.9 * std::pow(std::abs(std::cos(n * theta / 2)), 0.5);
    case 5:
      return 0.1 + 0.9 * std::pow(std::abs(std::cos(n * theta / 2)), 0.2);
    case 6: {
      const double q = std::pow(std::abs(std::cos(n * theta / 2)), 0.1);
      return q >= 0.85 ? q : 0.1;
    }
    default:  // 0 "Circular" and any other value
      return 1;
  }
}

double FluteFactor(const Tree& tree, double t, double theta) {
  return FluteShape::Of(tree).Factor(t, theta);
}

}  // namespace grove
