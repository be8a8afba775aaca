// The frame in which engines take the model: metres (the tree is TreeHeight tall), +Y up and
// right-handed (the model's Z mirrored); bark normals of unit length pointing away from the
// branch's axis, and each leaf's plane normal. The glTF export and the model's flat arrays
// both go through these functions, so they hold the same numbers.
#pragma once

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

// The outward unit normal (model frame) of skin vertex v of ring `ring`: the stored normal
// when it is sound, otherwise the direction from the ring's skeleton node to the vertex.
Vector3 OutwardBarkNormal(const SkelBranch& branch, int ring, const MeshVertex& v);

// The leaf plane's unit normal in the engine frame, facing the side from which its fan
// (0, l, l + 1) winds counter-clockwise once mirrored.
Vector3 LeafPlaneNormal(const Leaf& leaf, double scale);

}  // namespace grove
