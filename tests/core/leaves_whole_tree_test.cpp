// The skin and leaf stages on trees grown by the skeleton stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "generation/leaves.h"
#include "generation/skeleton.h"
#include "generation/skin.h"
#include "model/geometry.h"
#include "model/message_log.h"
#include "model/random.h"
#include "model/templates.h"
#include "support/recording_ui.h"

namespace grove {
namespace {

using test::RecordingUi;

// Fixes seed 4321 before growing the skeleton, so every pinned count below refers to one skeleton.
// The 121 branches are 1 + 3 + 9 + 27 + 81 over the five iterations.
struct GrownDefaultTree : ::testing::Test {
  Tree tree;
  RecordingUi ui;
  void SetUp() override {
    BuildDefaultTree(tree);
    tree.TreeSeed = 4321;
    ASSERT_TRUE(CreateSkeleton(tree, ui));
    ASSERT_EQ(tree.BranchCount(), 121);
  }
};

// The 81 tips of iteration 5 with LeafTipCount 2 give 162 leaves. Six vertices per leaf give 972
// vertices, and the totals work out to four faces per leaf, or 648.
TEST_F(GrownDefaultTree, GivesTwoTipLeavesOnEveryTip) {
  ASSERT_TRUE(TreeHasLeaves(tree));
  GenerateLeaves(tree, ui);
  BuildLeafMeshes(tree, ui);
  EXPECT_EQ(tree.LeafCount(), 162);
  // The leaf summary must be the last line the leaf stages log.
  EXPECT_EQ(ui.lines.back(), "Leaf Count: 162, Vertices: 972, Faces: 648");
  EXPECT_EQ(tree.It(1).LeafTotal, 162);
  EXPECT_EQ(tree.It(1).LeafVertexTotal, 972);
  EXPECT_EQ(tree.It(1).LeafFaceTotal, 648);
  for (const Leaf& leaf : tree.Leaves) {
    EXPECT_EQ(leaf.IterationIndex, 5);
    EXPECT_EQ(leaf.Vertices.size(), 6u);
  }
}

TEST_F(GrownDefaultTree, SkinLogsItsPinnedTotalsAndRepeatsForTheSameChain) {
  tree.MeshDeviation = 0.3;
  // Copies the skeleton and the chain value before skinning, so the second skin further down can
  // start from identical input.
  const Tree skeleton = tree;
  const float chain = RandomChainValue();
  // Clears the skeleton stage's lines so that only the skin log is compared.
  ui.lines.clear();
  SkinBranches(tree, ui);

  // The totals of this skeleton (seed 4321), pinned like the model fingerprints: the trunk
  // has 12 rings of 36 sides, (36 + 1) x 12 = 444 vertices and 2 x 36 x 11 = 792 polygons.
  const std::vector<std::string> expected = {
      std::string(SeparatorLine),
      "Iteration 05: 81 Branches, 3564 Vertices, 4860 Polygons",
      "Iteration 04: 27 Branches, 1134 Vertices, 1620 Polygons",
      "Iteration 03: 9 Branches, 504 Vertices, 756 Polygons",
      "Iteration 02: 3 Branches, 396 Vertices, 660 Polygons",
      "Iteration 01: 1 Branches, 444 Vertices, 792 Polygons",
      std::string(SeparatorLine),
      "Totals: 6042 Branch Vertices, 8688 Polygons",
  };
  EXPECT_EQ(ui.lines, expected);
  const int vertexTotals[] = {444, 396, 504, 1134, 3564};
  const int polygonTotals[] = {792, 660, 756, 1620, 4860};
  for (int a = 1; a <= 5; ++a) {
    EXPECT_EQ(tree.It(a).VertexTotal, vertexTotals[a - 1]) << a;
    EXPECT_EQ(tree.It(a).PolygonTotal, polygonTotals[a - 1]) << a;
  }
  for (const SkelBranch& b : tree.Branches) {
    ASSERT_EQ(b.RingCount, b.NodeCount());
    // Each node gets one ring of Sides + 1 vertices, because column Sides repeats column 0 as the
    // seam.
    ASSERT_EQ(b.Vertices.size(), static_cast<std::size_t>((b.Sides + 1) * b.RingCount));
  }

  Tree again = skeleton;
  // Skinning draws from the chain (jitter), so restoring the pre-skin value is what makes the
  // vertices repeat.
  SetRandomChainValue(chain);
  SkinBranches(again, ui);
  // Branches are indexed from 1.
  for (int k = 1; k <= tree.BranchCount(); ++k) {
    ASSERT_EQ(again.Branches[k].Vertices, tree.Branches[k].Vertices) << k;
  }
}

TEST_F(GrownDefaultTree, TheTrunkIsFlutedBelowFluteStartAndRoundAbove) {
  // Type 1, amount 1, power 2, FluteStart 0.5, no jitter: at the ground the ridge (column 0)
  // stands at 1 + 0.55 + 0.45 = 2 times the node radius; from T = 0.5 up every ring is a
  // circle of the node radius.
  SkinBranches(tree, ui);
  const SkelBranch& trunk = tree.Branches[1];
  // Converts node radii into the units the ring vertices are stored in: 10 * MaxY / TreeHeight.
  const double toUnits = 10 * tree.MaxY / tree.TreeHeight;
  int fluted = 0, round = 0;
  for (int ring = 0; ring < trunk.RingCount; ++ring) {
    // Ring r belongs to node r + 1, since nodes are indexed from 1.
    const SkelNode& node = trunk.Nodes[ring + 1];
    const double r0 = node.Radius * toUnits;
    double least = 1e300, most = 0;
    for (int c = 0; c <= trunk.Sides; ++c) {
      const double r = Length(Subtract(trunk.Vertex(ring, c).Position, node.Position));
      least = std::min(least, r);
      most = std::max(most, r);
    }
    if (node.T >= 0.5) {
      EXPECT_NEAR(least, r0, 1e-12) << ring;
      EXPECT_NEAR(most, r0, 1e-12) << ring;
      ++round;
    } else {
      // Below FluteStart the ring must be visibly uneven, with its farthest vertex more than 0.1%
      // beyond its nearest.
      EXPECT_GT(most, least * 1.001) << ring;
      ++fluted;
    }
  }
  // Column 0 of the ground ring sits on a ridge at twice the node radius, as the opening comment
  // works out.
  EXPECT_NEAR(Length(Subtract(trunk.Vertex(0, 0).Position, trunk.Nodes[1].Position)),
              2 * trunk.Nodes[1].Radius * toUnits, 1e-12);
  // Both regions must hold more than one ring, so neither branch of the check passes vacuously.
  EXPECT_GT(fluted, 1);
  EXPECT_GT(round, 1);
}

TEST_F(GrownDefaultTree, LeavesRepeatForTheSameSeedWhateverRanBefore) {
  GenerateLeaves(tree, ui);
  BuildLeafMeshes(tree, ui);
  const OneBased<Leaf> first = tree.Leaves;
  // Skinning advances the chain. Equal leaves afterward show that leaf generation reseeds from the
  // tree seed and does not continue the chain.
  SkinBranches(tree, ui);  // moves the chain; the leaves reseed
  GenerateLeaves(tree, ui);
  BuildLeafMeshes(tree, ui);
  EXPECT_EQ(tree.Leaves, first);
}

}  // namespace
}  // namespace grove
