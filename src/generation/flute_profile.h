// The two halves of the flute factor, so that the skin evaluates the depth once per ring.
#pragma once

#include "model/tree.h"

namespace grove {

// How deep the flutes are at node parameter t: 1 at the ground, 0 from FluteStart upward,
// growing linearly below ground.
double FluteDepth(const Tree& tree, double t);
// The profile of the flutes around the trunk by FluteType, at angle theta (radians).
double FluteProfile(int fluteType, int fluteCount, double theta);

}  // namespace grove
