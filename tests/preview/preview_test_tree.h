// A small hand-made tree for the context tests: a trunk standing on the origin up to
// y = 1, one branch of iteration 2 to the side, and one large square leaf beside the trunk
// tilted towards the light.
#pragma once

#include <cmath>

#include "model/templates.h"
#include "model/tree.h"

namespace grove::test {

inline SkelBranch MakeSkinnedBranch(int iteration, Vector3 from, Vector3 to, double radius,
                                    int sides) {
  SkelBranch b;
  b.IterationIndex = static_cast<int16_t>(iteration);
  const int rings = 6;
  b.Sides = sides;
  b.RingCount = rings;
  for (int r = 0; r < rings; ++r) {
    const double t = static_cast<double>(r) / (rings - 1);
    SkelNode node;
    node.Position = {from.X + (to.X - from.X) * t, from.Y + (to.Y - from.Y) * t,
                     from.Z + (to.Z - from.Z) * t};
    node.T = t;
    b.Nodes.push_back(node);
    for (int s = 0; s <= sides; ++s) {
      const double a = 2 * 3.14159265358979 * s / sides;
      MeshVertex v;
      v.Normal = {std::cos(a), 0, std::sin(a)};
      v.Position = {node.Position.X + radius * std::cos(a), node.Position.Y,
                    node.Position.Z + radius * std::sin(a)};
      v.U = static_cast<float>(s) / sides;
      v.V = static_cast<float>(t);
      b.Vertices.push_back(v);
    }
  }
  return b;
}

inline Tree MakePreviewTestTree() {
  Tree tree;
  BuildDefaultTree(tree);
  tree.IterationCount = 3;
  for (int i = 1; i <= 3; ++i) tree.It(i).ExportMesh = tree.It(i).ExportUV = true;
  // Trunk: red 0.8, green 0.4, blue 0 (stored blue first).
  tree.Variations[0].Materials[0].PlainColour = {0, 0.4, 0.8};
  tree.Variations[0].Materials[0].TextureLoaded = false;
  tree.Variations[0].Materials[4].PlainColour = {0.1, 0.9, 0.1};
  tree.Branches.push_back(MakeSkinnedBranch(1, {0, 0, 0}, {0, 1, 0}, 0.06, 12));
  tree.Branches.push_back(MakeSkinnedBranch(2, {0, 0.5, 0}, {-0.3, 0.8, 0}, 0.02, 6));
  Leaf leaf;
  leaf.IterationIndex = 2;
  leaf.LastVertex = 3;
  const double c = std::sqrt(0.5);
  const double corners[4][2] = {{0.15, 0.25}, {0.55, 0.25}, {0.55, 0.75}, {0.15, 0.75}};
  for (const auto& corner : corners) {
    MeshVertex v;
    v.Position = {corner[0], corner[1], 0.05};
    v.Normal = {0, c, c};
    v.U = static_cast<float>((corner[0] - 0.15) / 0.4);
    v.V = static_cast<float>((corner[1] - 0.25) / 0.5);
    leaf.Vertices.push_back(v);
  }
  tree.Leaves.push_back(leaf);
  return tree;
}

}  // namespace grove::test
