// How far a change of the parameters reaches into the model, held against the stages
// themselves: a change said to reach only the leaves, run on the old skeleton and skin, makes
// exactly the model that all three steps make from scratch; a change said to reach no stage
// leaves the model as it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "generation/change_reach.h"
#include "model/templates.h"
#include "model/tree_parameters.h"
#include "model/user_interface.h"

namespace grove {
namespace {

// The default tree with leaves, its model made by the three steps one after the other.
Tree Grown(const Tree& parameters) {
  QuietUserInterface ui;
  Tree tree = CopyParameters(parameters);
  EXPECT_EQ(RunStagesFrom(tree, ChangeReach::Skeleton, 3, ui), 3);
  return tree;
}

Tree Parameters() {
  Tree tree;
  BuildDefaultTree(tree);
  tree.TreeSeed = 77;
  return tree;
}

void ExpectSameModel(const Tree& a, const Tree& b, const std::string& what) {
  EXPECT_TRUE(a.Branches.items() == b.Branches.items()) << what;
  EXPECT_TRUE(a.Leaves.items() == b.Leaves.items()) << what;
  EXPECT_EQ(a.MaxY, b.MaxY) << what;
  for (int i = 1; i <= a.IterationCount; ++i) {
    EXPECT_EQ(a.It(i).PolygonTotal, b.It(i).PolygonTotal) << what;
    EXPECT_EQ(a.It(i).LeafTotal, b.It(i).LeafTotal) << what;
  }
}

TEST(ChangeReach, EachChangeRunsFromTheFirstStageThatReadsIt) {
  const Tree base = Parameters();
  const Tree grown = Grown(base);
  ASSERT_GT(grown.LeafCount(), 0);
  struct Case {
    const char* what;
    std::function<void(Tree&)> change;
    ChangeReach reach;
  };
  const std::vector<Case> cases = {
      {"nothing", [](Tree&) {}, ChangeReach::Nothing},
      {"leaf density", [](Tree& t) { t.It(2).LeafSideCount += 5; }, ChangeReach::Leaves},
      {"leaf size", [](Tree& t) { t.It(1).LeafScale *= 1.3; }, ChangeReach::Leaves},
      {"leaf outline", [](Tree& t) { t.It(1).LeafNodes[1].X += 0.1; }, ChangeReach::Leaves},
      {"leaf tilt", [](Tree& t) { t.It(3).LeafTilt += 20; }, ChangeReach::Leaves},
      {"leaf distribution copied",
       [](Tree& t) { t.It(3).CopyLeafDistribution = !t.It(3).CopyLeafDistribution; },
       ChangeReach::Leaves},
      {"trunk colour", [](Tree& t) { t.Variations[0].Materials[0].PlainColour[1] = 0.9; },
       ChangeReach::Appearance},
      {"leaf picture", [](Tree& t) { t.Variations[0].Materials[4].TextureFile = "leaf.jpg"; },
       ChangeReach::Appearance},
      {"tree name", [](Tree& t) { t.TreeName = "Elm"; }, ChangeReach::Appearance},
      {"bark coordinates", [](Tree& t) { t.It(2).ExportUV = !t.It(2).ExportUV; },
       ChangeReach::Appearance},
      {"branch length", [](Tree& t) { t.It(2).BranchSpecs[1].Length *= 0.8; },
       ChangeReach::Skeleton},
      {"flutes", [](Tree& t) { t.FluteAmount += 0.2; }, ChangeReach::Skeleton},
      {"mesh lumpiness", [](Tree& t) { t.MeshDeviation += 0.05; }, ChangeReach::Skeleton},
      {"mesh export", [](Tree& t) { t.It(2).ExportMesh = !t.It(2).ExportMesh; },
       ChangeReach::Skeleton},
      {"seed", [](Tree& t) { t.TreeSeed += 1; }, ChangeReach::Skeleton},
      {"height", [](Tree& t) { t.TreeHeight += 1; }, ChangeReach::Skeleton},
  };
  for (const Case& c : cases) {
    Tree after = CopyParameters(base);
    c.change(after);
    const ChangeReach reach = ReachOfChange(base, after);
    EXPECT_EQ(reach, c.reach) << c.what;
    // Followed from the old model, the change makes what the steps make from scratch.
    Tree followed = CopyParameters(after);
    Tree old = grown;
    TakeGeneratedModel(followed, std::move(old));
    QuietUserInterface ui;
    EXPECT_EQ(RunStagesFrom(followed, reach, 3, ui), 3) << c.what;
    ExpectSameModel(followed, Grown(after), c.what);
  }
}

TEST(ChangeReach, LeavesTakenAwayLeaveTheSkinAndStepTwo) {
  const Tree base = Parameters();
  Tree after = CopyParameters(base);
  for (Iteration& it : after.Iterations) it.LeafSideCount = it.LeafTipCount = 0;
  ASSERT_EQ(ReachOfChange(base, after), ChangeReach::Leaves);
  Tree followed = CopyParameters(after);
  TakeGeneratedModel(followed, Grown(base));
  ASSERT_GT(followed.LeafCount(), 0);
  QuietUserInterface ui;
  EXPECT_EQ(RunStagesFrom(followed, ChangeReach::Leaves, 3, ui), 2);
  EXPECT_EQ(followed.LeafCount(), 0);
  EXPECT_EQ(followed.It(1).LeafTotal, 0);
  EXPECT_GT(followed.It(1).PolygonTotal, 0);
}

TEST(ChangeReach, BelowTheLeavesStepALeafChangeRunsNothing) {
  const Tree base = Parameters();
  QuietUserInterface ui;
  Tree skinned = CopyParameters(base);
  ASSERT_EQ(RunStagesFrom(skinned, ChangeReach::Skeleton, 2, ui), 2);
  const std::vector<SkelBranch> branches = skinned.Branches.items();
  skinned.It(2).LeafSideCount += 5;
  EXPECT_EQ(RunStagesFrom(skinned, ChangeReach::Leaves, 2, ui), 2);
  EXPECT_TRUE(skinned.Branches.items() == branches);
  EXPECT_EQ(skinned.LeafCount(), 0);
  EXPECT_EQ(RunStagesFrom(skinned, ChangeReach::Skeleton, 0, ui), 0);
}

}  // namespace
}  // namespace grove
