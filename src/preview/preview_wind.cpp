/*
 * Builds the per-vertex wind values the preview uploads next to its skin or leaf vertices. It
 * measures the tree's wind once, then walks the branches or leaves in the same order as the
 * preview lays out their vertices, packing each vertex's wind into a PreviewWind. The count must
 * equal the vertex count the caller gives exactly, or the result is empty. It also turns the wind
 * settings into the motion used when animating.
 */
#include "preview/preview_wind.h"

#include <algorithm>
#include <cmath>

#include "engine/wind_data.h"
#include "model/geometry.h"
#include "model/work_threads.h"
#include "preview/preview_lists.h"

namespace grove {
namespace {

// Doubles are narrowed to float; the pivot's fourth value carries the leaf phase.
PreviewWind ToPreview(const WindVertex& w) {
  PreviewWind p;
  p.Weights[0] = w.MainBend;
  p.Weights[1] = w.BranchSway;
  p.Weights[2] = w.BranchPhase;
  p.Weights[3] = w.Flutter;
  p.Pivot[0] = static_cast<float>(w.Pivot.X);
  p.Pivot[1] = static_cast<float>(w.Pivot.Y);
  p.Pivot[2] = static_cast<float>(w.Pivot.Z);
  p.Pivot[3] = w.LeafPhase;
  p.Direction[0] = static_cast<float>(w.Direction.X);
  p.Direction[1] = static_cast<float>(w.Direction.Y);
  p.Direction[2] = static_cast<float>(w.Direction.Z);
  return p;
}

// The skin's vertices in the order FillMeshPart lays them out.
bool FillSkin(const Tree& tree, const TreeWind& wind, std::size_t expected,
              std::vector<PreviewWind>& out) {
  // Iteration lists 1 to n, skipping those whose mesh is not exported.
  const int n = PreviewIterationLists(tree);
  for (int i = 1; i <= n; ++i) {
    if (!tree.It(i).ExportMesh) continue;
    for (int j = 1; j <= tree.BranchCount(); ++j) {
      const SkelBranch& branch = tree.Branches[j];
      if (branch.IterationIndex != i || !HasSkin(branch)) continue;
      // One ring holds Sides + 1 vertices: with 6 sides, vertex 15 lies on ring 2.
      const std::size_t columns = static_cast<std::size_t>(branch.Sides) + 1;
      // Stops before going past the expected count instead of growing the buffer.
      if (out.size() + branch.Vertices.size() > expected) return false;
      for (std::size_t v = 0; v < branch.Vertices.size(); ++v)
        out.push_back(ToPreview(RingWind(tree, wind, j, static_cast<int>(v / columns))));
    }
  }
  // Any shortfall also fails, so a partial result is never used.
  return out.size() == expected;
}

// The leaves' vertices in the order FillLeafPart lays them out: list by list, each list's
// leaves one after the other.
bool FillLeaves(const Tree& tree, const TreeWind& wind, std::size_t expected,
                std::vector<PreviewWind>& out) {
  const int n = PreviewIterationLists(tree);
  const int leafCount = tree.LeafCount();
  // LastVertex capped at the leaf's last vertex; a leaf with no vertices gives -1 and adds
  // nothing.
  const auto lastCorner = [](const Leaf& leaf) {
    return std::min<int>(leaf.LastVertex, static_cast<int>(leaf.Vertices.size()) - 1);
  };
  // Prefix sums: with n = 2 and ten leaves of 4 corners each, lists 1 and 2 hold 20 each, giving
  // first = 0, 0, 20, 40.
  std::vector<std::size_t> first(static_cast<std::size_t>(n) + 2, 0);
  for (int i = 1; i <= n; ++i) {
    std::size_t count = 0;
    // Leaf e belongs to list i when it starts at i and steps by n, so leaves are dealt round the
    // lists in turn.
    for (int e = i; e <= leafCount; e += n)
      count += static_cast<std::size_t>(std::max(lastCorner(tree.Leaves[e]) + 1, 0));
    first[static_cast<std::size_t>(i) + 1] = first[static_cast<std::size_t>(i)] + count;
  }
  // Checked before any wind is computed, so a mismatch costs only the counting.
  if (n < 1 || first[static_cast<std::size_t>(n) + 1] != expected) return false;
  // Sized in full first, so no call below makes the buffer move.
  out.resize(expected);
  // Call k fills list k + 1 from its own start in first, so the calls write ranges that never
  // overlap.
  RunParts(n, [&](int k) {
    const int i = k + 1;
    PreviewWind* at = out.data() + first[static_cast<std::size_t>(i)];
    for (int e = i; e <= leafCount; e += n) {
      const Leaf& leaf = tree.Leaves[e];
      const int last = lastCorner(leaf);
      if (last < 0) continue;
      const LeafWindFrame frame = MeasureLeafWind(tree, wind, e);
      for (int c = 0; c <= last; ++c) *at++ = ToPreview(LeafVertexWind(frame, leaf, c));
    }
  });
  return true;
}

}  // namespace

std::vector<PreviewWind> FillPreviewWind(const Tree& tree, PreviewPartKind kind,
                                         std::size_t vertices) {
  std::vector<PreviewWind> out;
  // Zero vertices, or any kind other than skin or leaves, gives an empty result.
  if (vertices == 0 || (kind != PreviewPartKind::Mesh && kind != PreviewPartKind::Leaves))
    return out;
  const TreeWind wind = MeasureTreeWind(tree);
  const bool ok = kind == PreviewPartKind::Mesh ? FillSkin(tree, wind, vertices, out)
                                                : FillLeaves(tree, wind, vertices, out);
  // A mismatch gives an empty result rather than a partial one.
  if (!ok) out.clear();
  return out;
}

WindMotion PreviewWindMotion(const PreviewWindSettings& settings, double unitsPerMetre,
                             double height) {
  WindMotion m;
  // Degrees to radians, in the horizontal plane: 0 blows along +X, 90 along +Z.
  const double a = settings.Direction * Pi / 180;
  m.Wind = {std::cos(a), 0, std::sin(a)};
  // Clamped to between 0 and WindStrengthMax, then divided by 50: 25 gives 0.5.
  m.Strength = std::clamp(settings.Strength, 0, WindStrengthMax) / 50.0;
  // Bending grows with the tree's height (10 gives 0.3); flutter with the units per metre.
  m.BendAmount = 0.03 * height;
  m.FlutterAmount = 0.02 * unitsPerMetre;
  return m;
}

}  // namespace grove
