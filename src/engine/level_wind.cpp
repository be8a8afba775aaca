/*
 * Turns where each vertex came from into wind data. MeasureChainWind is run once per tree and
 * gathers the branches' data, one frame per leaf and the crown's mean main bend. MeshWind then
 * maps every vertex of a level's mesh, through its SourceKind, to that shared data. A cluster's
 * wind is worked out the first time one of its vertices is met and reused for the rest of that
 * cluster's card vertices.
 */
#include "engine/level_wind.h"

#include <algorithm>
#include <map>

namespace grove {
namespace {

// The cluster's wind: that of the branch carrying most of its leaves.
WindVertex ClusterWind(const Tree& tree, const ChainWind& wind,
                       const std::vector<int32_t>& leaves) {
  // Counts the cluster's leaves per carrying branch. std::map keeps the branches sorted and
  // max_element returns the first largest, so a tie goes to the lowest branch index.
  std::map<int32_t, int> count;
  for (int32_t i : leaves) ++count[tree.Leaves[i].Branch];
  // An empty cluster gets a default WindVertex.
  if (count.empty()) return {};
  const int32_t branch =
      std::max_element(count.begin(), count.end(), [](const auto& a, const auto& b) {
        return a.second < b.second;
      })->first;
  WindVertex w;
  double bend = 0, sway = 0;
  int n = 0;
  for (int32_t i : leaves) {
    if (tree.Leaves[i].Branch != branch) continue;
    const WindVertex& s = wind.Leaves[static_cast<std::size_t>(i)].Shared;
    // Pivot, direction and phase are taken from the first leaf on that branch; only bend and sway
    // are averaged, and n is at least 1 because the branch was picked from these leaves.
    if (n == 0) w = s;
    bend += s.MainBend;
    sway += s.BranchSway;
    ++n;
  }
  w.MainBend = static_cast<float>(bend / n);
  w.BranchSway = static_cast<float>(sway / n);
  w.Flutter = 0;
  w.LeafPhase = 0;
  return w;
}

}  // namespace

ChainWind MeasureChainWind(const Tree& tree) {
  ChainWind wind;
  wind.Branches = MeasureTreeWind(tree);
  // Index 0 is left default so that leaf record i sits at index i.
  wind.Leaves.resize(static_cast<std::size_t>(tree.LeafCount()) + 1);
  double bend = 0;
  int64_t n = 0;
  for (int i = 1; i <= tree.LeafCount(); ++i) {
    wind.Leaves[static_cast<std::size_t>(i)] = MeasureLeafWind(tree, wind.Branches, i);
    // A leaf without a mesh still gets a frame but does not count toward the crown's lean.
    if (tree.Leaves[i].Vertices.empty()) continue;
    bend += wind.Leaves[static_cast<std::size_t>(i)].Shared.MainBend;
    ++n;
  }
  // With no meshed leaf, the lean is the mean main bend of each branch's last ring, skipping
  // branches with no rings; with neither, it is 0.
  if (n == 0) {
    for (int k = 1; k <= tree.BranchCount(); ++k) {
      const SkelBranch& b = tree.Branches[k];
      if (b.RingCount < 1) continue;
      bend += RingWind(tree, wind.Branches, k, b.RingCount - 1).MainBend;
      ++n;
    }
  }
  wind.CrownBend = n > 0 ? static_cast<float>(bend / static_cast<double>(n)) : 0.0f;
  return wind;
}

std::vector<WindVertex> MeshWind(const Tree& tree, const ChainWind& wind, const EngineMesh& mesh,
                                 bool leafCards,
                                 const std::vector<std::vector<int32_t>>& clusters) {
  std::vector<WindVertex> out(mesh.Vertices.size());
  std::vector<WindVertex> clusterWind(clusters.size());
  std::vector<char> clusterDone(clusters.size(), 0);
  float top = 0;
  // The highest vertex, used only to scale impostor vertices; it stays 0 when no vertex lies above
  // the ground.
  for (const EngineVertex& v : mesh.Vertices) top = std::max(top, v.Position[1]);
  for (std::size_t v = 0; v < out.size(); ++v) {
    const VertexSource& s = mesh.Sources[v];
    WindVertex& w = out[v];
    switch (s.Kind) {
      case SourceKind::Bark: {
        const SkelBranch& b = tree.Branches[s.Item];
        // Part counts along the skin with Sides + 1 vertices a ring, so integer division gives the
        // ring: with 8 sides, part 20 is in ring 2.
        w = RingWind(tree, wind.Branches, s.Item, s.Part / (b.Sides + 1));
        break;
      }
      case SourceKind::Leaf: {
        const LeafWindFrame& frame = wind.Leaves[static_cast<std::size_t>(s.Item)];
        if (leafCards) {
          w = frame.Shared;
          w.Flutter = s.Part >= 2 ? 1.0f : 0.0f;  // corners 2 and 3 lie at the tip
        } else {
          w = LeafVertexWind(frame, tree.Leaves[s.Item], s.Part);
        }
        break;
      }
      case SourceKind::Cluster: {
        const auto c = static_cast<std::size_t>(s.Item);
        if (!clusterDone[c]) {
          clusterWind[c] = ClusterWind(tree, wind, clusters[c]);
          clusterDone[c] = 1;
        }
        w = clusterWind[c];
        break;
      }
      case SourceKind::Impostor: {
        // The height as a share of the top, clamped to 0..1, is squared: a vertex halfway up gets
        // a quarter of CrownBend. A mesh with no height gets no bend.
        const float h = top > 0 ? std::clamp(mesh.Vertices[v].Position[1] / top, 0.0f, 1.0f) : 0;
        w = WindVertex();
        w.MainBend = wind.CrownBend * h * h;
        break;
      }
    }
  }
  return out;
}

}  // namespace grove
