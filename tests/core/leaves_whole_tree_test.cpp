// The skin and leaf stages on trees grown by the skeleton stage.
#include <gtest/gtest.h>

#include <string>

#include "generation/leaves.h"
#include "generation/skeleton.h"
#include "generation/skin.h"
#include "model/random.h"
#include "model/templates.h"
#include "support/recording_ui.h"

namespace grove {
namespace {

using test::RecordingUi;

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

TEST_F(GrownDefaultTree, GivesTwoTipLeavesOnEveryTip) {
  ASSERT_TRUE(TreeHasLeaves(tree));
  GenerateLeaves(tree, ui);
  BuildLeafMeshes(tree, ui);
  EXPECT_EQ(tree.LeafCount(), 162);
  EXPECT_EQ(ui.lines.back(), "Leaf Count: 162, Vertices: 972, Faces: 648");
  EXPECT_EQ(tree.It(1).LeafTotal, 162);
  EXPECT_EQ(tree.It(1).LeafVertexTotal, 972);
  EXPECT_EQ(tree.It(1).LeafFaceTotal, 648);
  for (const Leaf& leaf : tree.Leaves) {
    EXPECT_EQ(leaf.IterationIndex, 5);
    EXPECT_EQ(leaf.Vertices.size(), 6u);
  }
}

TEST_F(GrownDefaultTree, SkinCountsEveryIterationAndRepeatsForTheSameChain) {
  tree.MeshDeviation = 0.3;
  const Tree skeleton = tree;
  const float chain = RandomChainValue();
  SkinBranches(tree, ui);

  long long vertices = 0, polygons = 0;
  for (const SkelBranch& b : tree.Branches) {
    ASSERT_EQ(b.RingCount, b.NodeCount());
    ASSERT_EQ(b.Vertices.size(), static_cast<std::size_t>((b.Sides + 1) * b.RingCount));
    vertices += (b.Sides + 1) * b.RingCount;
    polygons += 2 * b.Sides * (b.RingCount - 1);
  }
  long long vertexTotal = 0, polygonTotal = 0;
  for (int a = 1; a <= 5; ++a) {
    vertexTotal += tree.It(a).VertexTotal;
    polygonTotal += tree.It(a).PolygonTotal;
  }
  EXPECT_EQ(vertexTotal, vertices);
  EXPECT_EQ(polygonTotal, polygons);
  EXPECT_EQ(ui.lines.back(), "Totals: " + std::to_string(vertices) + " Branch Vertices, " +
                                 std::to_string(polygons) + " Polygons");
  // the iteration lines come from 05 down to 01 before the totals
  const std::size_t n = ui.lines.size();
  ASSERT_GE(n, 7u);
  for (int a = 1; a <= 5; ++a) {
    EXPECT_EQ(ui.lines[n - 2 - static_cast<std::size_t>(a)].substr(0, 13),
              "Iteration 0" + std::to_string(a) + ":");
  }
  EXPECT_EQ(ui.lines[n - 7].substr(0, 25), "Iteration 05: 81 Branches");

  // The trunk is fluted and round above FluteStart.
  EXPECT_GE(tree.Branches[1].Sides, 36);

  Tree again = skeleton;
  SetRandomChainValue(chain);
  SkinBranches(again, ui);
  for (int k = 1; k <= tree.BranchCount(); ++k) {
    ASSERT_EQ(again.Branches[k].Vertices, tree.Branches[k].Vertices) << k;
  }
}

TEST_F(GrownDefaultTree, LeavesRepeatForTheSameSeedWhateverRanBefore) {
  GenerateLeaves(tree, ui);
  BuildLeafMeshes(tree, ui);
  const OneBased<Leaf> first = tree.Leaves;
  SkinBranches(tree, ui);  // moves the chain; the leaves reseed
  GenerateLeaves(tree, ui);
  BuildLeafMeshes(tree, ui);
  EXPECT_EQ(tree.Leaves, first);
}

}  // namespace
}  // namespace grove
