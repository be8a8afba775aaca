// The preview's wind data: every vertex of the skin and the leaves, in the order the preview
// lays them out, carries the model's wind data of that very vertex (found by its position);
// a part that no longer matches its tree gets none.
#include <gtest/gtest.h>

#include <array>
#include <map>

#include "engine/wind_data.h"
#include "preview/preview_geometry.h"
#include "preview/preview_wind.h"
#include "support/grown_tree.h"

namespace grove {
namespace {

using Key = std::array<float, 3>;
Key KeyOf(const Vector3& p) {
  return {static_cast<float>(p.X), static_cast<float>(p.Y), static_cast<float>(p.Z)};
}

TEST(PreviewWind, EveryVertexCarriesTheModelsDataOfItsOwnVertex) {
  const Tree tree = test::GrownDefaultTree(5);
  const TreeWind wind = MeasureTreeWind(tree);
  // The model's data by position; positions shared by vertices with other data left out.
  std::map<Key, std::pair<WindVertex, bool>> model;
  const auto add = [&](const Vector3& p, const WindVertex& w) {
    const auto [at, added] = model.emplace(KeyOf(p), std::pair{w, true});
    if (!added &&
        (at->second.first.BranchPhase != w.BranchPhase || at->second.first.Flutter != w.Flutter ||
         at->second.first.LeafPhase != w.LeafPhase))
      at->second.second = false;
  };
  for (int k = 1; k <= tree.BranchCount(); ++k) {
    const SkelBranch& b = tree.Branches[k];
    for (int r = 0; r < b.RingCount && b.Vertices.size() > 0; ++r)
      for (int c = 0; c <= b.Sides; ++c) add(b.Vertex(r, c).Position, RingWind(tree, wind, k, r));
  }
  for (int i = 1; i <= tree.LeafCount(); ++i)
    for (int j = 0; j < static_cast<int>(tree.Leaves[i].Vertices.size()); ++j)
      add(tree.Leaves[i].Vertices[static_cast<std::size_t>(j)].Position,
          LeafWind(tree, wind, i, j));

  PreviewPart skin, leaves;
  FillMeshPart(tree, skin, {});
  FillLeafPart(tree, leaves, {});
  for (const PreviewPart* part : {&skin, &leaves}) {
    const std::vector<PreviewWind> data = FillPreviewWind(tree, part->Kind, part->Vertices.size());
    ASSERT_EQ(data.size(), part->Vertices.size());
    std::size_t checked = 0;
    for (std::size_t v = 0; v < data.size(); ++v) {
      const PreviewVertex& p = part->Vertices[v];
      const auto at = model.find({p.X, p.Y, p.Z});
      ASSERT_NE(at, model.end()) << "vertex " << v;
      if (!at->second.second) continue;
      const WindVertex& w = at->second.first;
      const PreviewWind& d = data[v];
      ASSERT_EQ(d.Weights[0], w.MainBend) << v;
      ASSERT_EQ(d.Weights[1], w.BranchSway) << v;
      ASSERT_EQ(d.Weights[2], w.BranchPhase) << v;
      ASSERT_EQ(d.Weights[3], w.Flutter) << v;
      ASSERT_EQ(d.Pivot[3], w.LeafPhase) << v;
      ASSERT_EQ((Key{d.Pivot[0], d.Pivot[1], d.Pivot[2]}), KeyOf(w.Pivot)) << v;
      ASSERT_EQ((Key{d.Direction[0], d.Direction[1], d.Direction[2]}), KeyOf(w.Direction)) << v;
      ++checked;
    }
    // (leaves that grow from one point share their stalk's position: those are left out)
    EXPECT_GT(checked, data.size() * 3 / 4) << (part == &skin ? "skin" : "leaves");
  }

  // A part that does not match the tree (or has no wind) gets nothing.
  EXPECT_TRUE(FillPreviewWind(tree, PreviewPartKind::Mesh, skin.Vertices.size() + 1).empty());
  EXPECT_TRUE(FillPreviewWind(tree, PreviewPartKind::Leaves, leaves.Vertices.size() - 1).empty());
  PreviewPart lines;
  FillSkeletonPart(tree, lines, {});
  EXPECT_TRUE(FillPreviewWind(tree, lines.Kind, lines.Vertices.size()).empty());
}

}  // namespace
}  // namespace grove
