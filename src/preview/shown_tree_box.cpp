#include "preview/shown_tree_box.h"

#include <algorithm>

#include "preview/preview_lists.h"

namespace grove {

namespace {

Point3 PointOf(const Vector3& v) {
  return {v.X, v.Y, v.Z};
}

}  // namespace

Box3 ShownTreeBox(const Tree& tree, bool skin, bool leaves) {
  Box3 box;
  const int n = PreviewIterationLists(tree);
  for (const SkelBranch& branch : tree.Branches) {
    const int i = branch.IterationIndex;
    // Iterations without a mesh export are not drawn.
    if (i < 1 || i > n || !tree.It(i).ExportMesh) continue;
    if (skin) {
      for (const MeshVertex& v : branch.Vertices) box.Add(PointOf(v.Position));
    } else {
      for (const SkelNode& node : branch.Nodes) box.Add(PointOf(node.Position));
    }
  }
  if (leaves) {
    for (const Leaf& leaf : tree.Leaves) {
      const std::size_t count = std::min(leaf.Vertices.size(), static_cast<std::size_t>(std::max(leaf.LastVertex + 1, 0)));
      for (std::size_t k = 0; k < count; ++k) box.Add(PointOf(leaf.Vertices[k].Position));
    }
  }
  return box;
}

}  // namespace grove
