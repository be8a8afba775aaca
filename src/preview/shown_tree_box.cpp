#include "preview/shown_tree_box.h"

#include <algorithm>

#include "preview/preview_lists.h"

namespace grove {

namespace {

Point3 PointOf(const Vector3& v) {
  return {v.X, v.Y, v.Z};
}

// Calls `visit` with every point the preview draws.
template <class Visit>
void ForEachShownPoint(const Tree& tree, bool skin, bool leaves, Visit visit) {
  const int n = PreviewIterationLists(tree);
  for (const SkelBranch& branch : tree.Branches) {
    const int i = branch.IterationIndex;
    // Iterations without a mesh export are not drawn.
    if (i < 1 || i > n || !tree.It(i).ExportMesh) continue;
    if (skin) {
      for (const MeshVertex& v : branch.Vertices) visit(PointOf(v.Position));
    } else {
      for (const SkelNode& node : branch.Nodes) visit(PointOf(node.Position));
    }
  }
  if (!leaves) return;
  for (const Leaf& leaf : tree.Leaves) {
    const std::size_t count =
        std::min(leaf.Vertices.size(), static_cast<std::size_t>(std::max(leaf.LastVertex + 1, 0)));
    for (std::size_t k = 0; k < count; ++k) visit(PointOf(leaf.Vertices[k].Position));
  }
}

}  // namespace

Outline ShownTreeOutline(const Tree& tree, bool skin, bool leaves, int cells) {
  // One pass over the points, on a grid over the grown branches' ends; the skin and leaves
  // that stand out of it land in its outer cells.
  Box3 grid;
  grid.Add({tree.MinX, 0, tree.MinZ});
  grid.Add({tree.MaxX, tree.MaxY, tree.MaxZ});
  OutlineBuilder outline(grid, cells);
  ForEachShownPoint(tree, skin, leaves, [&](const Point3& p) { outline.Add(p); });
  return outline.Finish();
}

}  // namespace grove
