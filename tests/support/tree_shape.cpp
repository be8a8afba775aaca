/*
 * Collects every skeleton node, leaf position and leaf mesh vertex into one cloud of points and
 * takes the highest Y as the tree's top. That top, scaled by TreeHeight over MaxY, gives the
 * height in metres. Points at or above the ground are sorted into height bands to find the band of
 * greatest reach. Leaf heights are then matched to branches by walking each branch's slot plan in
 * order.
 */
#include "support/tree_shape.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "generation/leaf_slots.h"

namespace grove::test {
namespace {

constexpr int Bands = 20;
constexpr std::size_t MinPointsPerBand = 20;

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  // k rounds down: with 20 values and 0.95, k is floor(18.05) = 18, which nth_element puts in
  // place without a full sort.
  const auto k = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
  return values[k];
}

double Reach(const Vector3& p) {
  return std::hypot(p.X, p.Z);
}

}  // namespace

TreeShape MeasureTreeShape(const Tree& tree) {
  TreeShape shape;
  std::vector<Vector3> points;
  for (const SkelBranch& b : tree.Branches)
    for (const SkelNode& n : b.Nodes) points.push_back(n.Position);
  for (const Leaf& leaf : tree.Leaves) {
    points.push_back(leaf.Position);
    for (const MeshVertex& v : leaf.Vertices) points.push_back(v.Position);
  }
  double top = 0;
  for (const Vector3& p : points) top = std::max(top, p.Y);
  if (top <= 0 || tree.MaxY <= 0) return shape;
  shape.HeightMetres = top * tree.TreeHeight / tree.MaxY;

  std::array<std::vector<double>, Bands> reach;
  for (const Vector3& p : points) {
    if (p.Y < 0) continue;
    // A point at the very top gives 20, clamped into band 19; Y/top = 0.5 gives band 10.
    const int band = std::min(Bands - 1, static_cast<int>(p.Y / top * Bands));
    reach[static_cast<std::size_t>(band)].push_back(Reach(p));
  }
  double widest = -1;
  for (int band = 0; band < Bands; ++band) {
    const auto& r = reach[static_cast<std::size_t>(band)];
    if (r.size() < MinPointsPerBand) continue;
    const double bandReach = Percentile(r, 0.95);
    if (bandReach > widest) {
      widest = bandReach;
      shape.WidestAt = (band + 0.5) / Bands;
    }
  }
  // If every band has fewer than 20 points, widest stays -1 and Width becomes 0.
  shape.Width = 2 * std::max(widest, 0.0) / top;

  // Leaves come branch by branch, as many per branch as its slot plan holds.
  std::vector<double> leafHeights;
  double hang = 0;
  // The walk reads Leaves[1] through Leaves[LeafCount()] and stops early once that index is
  // passed.
  int leaf = 1;
  for (const SkelBranch& b : tree.Branches) {
    const int64_t count = PlanBranchSlots(tree, b).LeafCount();
    for (int64_t i = 0; i < count && leaf <= tree.LeafCount(); ++i, ++leaf) {
      const Vector3& p = tree.Leaves[leaf].Position;
      leafHeights.push_back(p.Y / top);
      // Positive when the leaf sits below the start of its branch.
      hang += (b.Start.Y - p.Y) / top;
    }
  }
  shape.Leaves = tree.LeafCount();
  if (!leafHeights.empty()) {
    shape.CrownBase = Percentile(leafHeights, 0.05);
    shape.LeafHang = hang / static_cast<double>(leafHeights.size());
  }
  return shape;
}

}  // namespace grove::test
