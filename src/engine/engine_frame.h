// The frame in which engines take the model: metres (the tree is TreeHeight tall), +Y up and
// right-handed (the model's Z mirrored); the bark's and leaves' normals come from
// surface_normals.h. The glTF export and the model's flat arrays
// both go through these functions, so they hold the same numbers.
#pragma once

#include "engine/surface_normals.h"
#include "model/tree.h"
#include "model/vector3.h"

namespace grove {

// Skeleton units to metres: TreeHeight / MaxY.
inline double EngineScale(const Tree& tree) {
  return tree.TreeHeight / tree.MaxY;
}

// A model position in the engine frame.
inline void EnginePoint(const Vector3& p, double scale, float out[3]) {
  out[0] = static_cast<float>(scale * p.X);
  out[1] = static_cast<float>(scale * p.Y);
  out[2] = static_cast<float>(-scale * p.Z);
}

// A model direction in the engine frame (no scaling).
inline void EngineDirection(const Vector3& d, float out[3]) {
  out[0] = static_cast<float>(d.X);
  out[1] = static_cast<float>(d.Y);
  out[2] = static_cast<float>(-d.Z);
}

}  // namespace grove
