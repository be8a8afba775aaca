// The third generation stage: leaves along and at the tips of the branches, and their
// meshes.
#pragma once

#include <string_view>
#include <vector>

#include "model/tree.h"
#include "model/vector3.h"

namespace grove {

class UserInterface;

inline constexpr std::string_view NoLeavesWarning =
    "Tree does not have any Leaves defined - Use Leaf Distribution pane to add leaves.";

// True when some iteration in use has tip or side leaves.
bool TreeHasLeaves(const Tree& tree);

// Copies the leaf part down the iterations, reseeds the random chain from TreeSeed and
// replaces all leaves. Refuses with a "Tree too large: ..." log line (no leaves then) when the
// leaves and their meshes would not fit.
void GenerateLeaves(Tree& tree, UserInterface& ui);

// Builds every leaf's mesh from its iteration's outline, fills the leaf totals of iteration 1
// and logs them.
void BuildLeafMeshes(Tree& tree, UserInterface& ui);
// Builds the mesh of leaf i.
void BuildLeafMesh(Tree& tree, int i);

// The points beside every node of a branch, across it and level: Left[i - 1] and Right[i - 1]
// belong to node i.
struct SidePoints {
  std::vector<Vector3> Left;
  std::vector<Vector3> Right;
};
void LeafSidePoints(const Tree& tree, int k, SidePoints& out);

// Where a leaf sits on branch k: side -1 left, +1 right, 0 the tip; t along the branch.
struct LeafAttachment {
  Vector3 Point;    // on the branch's side (or its end for a tip leaf)
  Vector3 Outward;  // out of the branch's side
  Vector3 Along;    // along the branch
};
LeafAttachment AttachLeaf(const Tree& tree, int k, const SidePoints& points, int side, double t);

}  // namespace grove
