// The flute factor in two halves, so that the skin evaluates the depth once per ring, taken
// from the tree once per run.
#pragma once

#include "model/tree.h"

namespace grove {

struct FluteShape {
  int Type = 0;
  int Count = 0;
  double Amount = 0;
  double Power = 0;
  double Start = 0;

  static FluteShape Of(const Tree& tree) {
    return {tree.FluteType, tree.FluteCount, tree.FluteAmount, tree.FlutePower, tree.FluteStart};
  }
  // How deep the flutes are at node parameter t: 1 at the ground, 0 from Start upward,
  // growing linearly below ground.
  double Depth(double t) const;
  // The profile of the flutes around the trunk by Type, at angle theta (radians).
  double Profile(double theta) const;
  double Factor(double t, double theta) const { return 1 + Depth(t) * Amount * Profile(theta); }
};

}  // namespace grove
