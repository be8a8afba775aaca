// The normals every export of the skin and the leaves agrees on.
#pragma once

#include "model/tree.h"

namespace grove {

// The outward unit normal of skin vertex (ring, column), in model space: the stored normal
// when it is sound, otherwise the direction from the ring's skeleton node to the vertex.
Vector3 OutwardBarkNormal(const SkelBranch& branch, int ring, const MeshVertex& v);

// The leaf plane's unit normal in file space (the model's Z mirrored), facing the side its
// fan (0, l, l + 1) winds counter-clockwise after the mirror.
Vector3 LeafPlaneNormal(const Leaf& leaf, double scale);

}  // namespace grove
