// The bark of a level of detail: the skin of every branch at least a given thickness (thinner
// twigs are dropped whole), simplified toward a triangle target without moving the texture
// seams, and with the base of every stem rising from the ground (the first iteration's
// branches) kept as it is.
#pragma once

#include <cstdint>

#include "engine/engine_mesh.h"
#include "model/tree.h"

namespace grove {

struct BarkDetail {
  double MinDiameter = 0;        // metres; branches thinner at their base are left out
  int64_t TargetTriangles = -1;  // negative: no simplification
  double MaxError = 0;           // metres the simplified surface may stray from the skin
};

// A branch's thickness at its base, in metres.
double BranchDiameter(const SkelBranch& branch, double scale);

// The full skin: every branch with quads, in record order.
EngineMesh FullBark(const Tree& tree);

EngineMesh BuildBark(const Tree& tree, const BarkDetail& detail);

}  // namespace grove
