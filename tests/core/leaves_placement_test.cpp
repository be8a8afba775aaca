#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "generation/leaf_slots.h"
#include "generation/leaves.h"
#include "model/geometry.h"
#include "model/random.h"
#include "model/templates.h"
#include "support/hand_skeleton.h"
#include "support/recording_ui.h"

namespace grove {
namespace {

using test::Line;
using test::MakeBranch;
using test::RecordingUi;

double Dot(const Vector3& a, const Vector3& b) {
  return a.X * b.X + a.Y * b.Y + a.Z * b.Z;
}

bool Finite(const Vector3& v) {
  return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
}

// One horizontal branch of iteration 2 along +X, 1 m long (TreeHeight 10, MaxY 10), with
// its own leaf distribution; no other leaves in the tree.
struct OneBranch : ::testing::Test {
  Tree tree;
  RecordingUi ui;
  Iteration* it = nullptr;
  void SetUp() override {
    BuildDefaultTree(tree);
    tree.TreeSeed = 1234;
    tree.MaxY = 10;
    for (int a = 1; a <= tree.IterationCount; ++a) tree.It(a).LeafTipCount = 0;
    it = &tree.It(2);
    it->CopyLeafDistribution = false;
    it->LeafDirectionVar = 0;
    tree.Branches.push_back(MakeBranch(Line({0, 1, 0}, {1, 1, 0}, 5), 0.01, 2));
  }
  // Side -1 lies toward -Z, side +1 toward +Z on this branch.
  static int SideOf(const Leaf& leaf) { return leaf.Position.Z < 0 ? -1 : 1; }
};

TEST_F(OneBranch, OffsetLeavesAlternateBetweenTheSides) {
  it->LeafSideCount = 40;  // o = 1 + 40 / 10 x 1 m x (1 - 0.5) = 3
  it->LeafStartPos = 0.5;
  it->LeafSideOffset = true;
  GenerateLeaves(tree, ui);
  const double expectedT[] = {0.5, 0.75, 1.0, 0.625, 0.875};
  const int expectedSide[] = {-1, -1, -1, 1, 1};
  ASSERT_EQ(tree.LeafCount(), 5);
  for (int i = 1; i <= 5; ++i) {
    const Leaf& leaf = tree.Leaves[i];
    EXPECT_NEAR(leaf.Position.X, expectedT[i - 1], 1e-12) << i;
    // radius 0.01 is 0.1 m, 0.1 skeleton units with MaxY / TreeHeight 1
    EXPECT_NEAR(std::abs(leaf.Position.Z), 0.1, 1e-12) << i;
    EXPECT_EQ(SideOf(leaf), expectedSide[i - 1]) << i;
    EXPECT_EQ(leaf.IterationIndex, 2);
  }
}

TEST_F(OneBranch, PairsSitOppositeEachOtherWithoutOffset) {
  it->LeafSideCount = 40;
  it->LeafStartPos = 0.5;
  GenerateLeaves(tree, ui);
  ASSERT_EQ(tree.LeafCount(), 6);
  for (int i = 1; i <= 6; ++i) {
    EXPECT_NEAR(tree.Leaves[i].Position.X, 0.5 + 0.25 * ((i - 1) / 2), 1e-12);
    EXPECT_EQ(SideOf(tree.Leaves[i]), i % 2 == 1 ? -1 : 1);
  }
}

TEST_F(OneBranch, ASingleSidePositionIsTheTipAndGivesWayToTipLeaves) {
  it->LeafSideCount = 1;  // o = 1 + 0.1 x 1 = 1.1: one position, t = 1
  GenerateLeaves(tree, ui);
  ASSERT_EQ(tree.LeafCount(), 2);
  EXPECT_NEAR(tree.Leaves[1].Position.X, 1, 1e-12);
  EXPECT_EQ(SideOf(tree.Leaves[1]), -1);
  EXPECT_EQ(SideOf(tree.Leaves[2]), 1);

  it->LeafTipCount = 2;  // the side leaves stop at 0.99
  GenerateLeaves(tree, ui);
  ASSERT_EQ(tree.LeafCount(), 2);
  for (const Leaf& leaf : tree.Leaves) EXPECT_EQ(leaf.Position, (Vector3{1, 1, 0}));
}

TEST_F(OneBranch, TipLeavesFanSymmetricallyAroundTheBranch) {
  it->LeafTipCount = 3;
  it->LeafDirection = 30;
  it->LeafTilt = 0;
  const BranchSlots plan = PlanBranchSlots(tree, tree.Branches[1]);
  EXPECT_EQ(plan.TipCount, 3);
  EXPECT_DOUBLE_EQ(plan.TipStart, -60);
  EXPECT_DOUBLE_EQ(plan.TipStep, 60);
  GenerateLeaves(tree, ui);
  ASSERT_EQ(tree.LeafCount(), 3);
  const double offsets[] = {-60, 0, 60};
  for (int i = 1; i <= 3; ++i) {
    const Leaf& leaf = tree.Leaves[i];
    const double off = offsets[i - 1] * DegreesToRadians;
    EXPECT_EQ(leaf.Position, (Vector3{1, 1, 0}));  // the branch's end
    // angle 90 + offset from the outward axis (0, 0, -1) toward the branch (1, 0, 0)
    EXPECT_NEAR(leaf.LengthAxis.X, std::cos(off), 1e-9);
    EXPECT_NEAR(leaf.LengthAxis.Z, std::sin(off), 1e-9);
    EXPECT_NEAR(leaf.LengthAxis.Y, 0, 1e-9);
    // LeafTilt 0: no tilt, the blade keeps facing sideways
    EXPECT_NEAR(leaf.FaceAxis.Y, 0, 1e-9);
    EXPECT_NEAR(Dot(leaf.WidthAxis, Cross(leaf.LengthAxis, leaf.FaceAxis)), 1, 1e-9);
    EXPECT_GE(leaf.Size, 250 * 0.95);
    EXPECT_LT(leaf.Size, 250 * 1.05);
  }
}

TEST_F(OneBranch, TiltTurnsTheBladeTowardFacingUpward) {
  it->LeafTipCount = 1;
  it->LeafTilt = 100;
  it->LeafTiltVar = 0;
  GenerateLeaves(tree, ui);
  ASSERT_EQ(tree.LeafCount(), 1);
  const Leaf& leaf = tree.Leaves[1];
  EXPECT_NEAR(Dot(leaf.LengthAxis, {1, 0, 0}), 1, 1e-9);  // the length axis stays
  // f = sqrt(101): the width axis turns from straight down to within 90/f degrees of it...
  const double a = -90 + 90 / std::sqrt(101.0);
  EXPECT_NEAR(std::asin(-leaf.WidthAxis.Y) * RadiansToDegrees, 90 + a, 1e-6);
  // ...and the face axis swings upward by the same angle
  EXPECT_GT(std::abs(leaf.FaceAxis.Y), 0.98);
}

TEST_F(OneBranch, DrawsComeInTheStatedNumberAndDroopZeroDrawsNothing) {
  it->LeafSideCount = 40;
  it->LeafStartPos = 0.5;
  it->LeafTipCount = 2;
  // 2 positions x 2 sides + 2 tip leaves: 6 angle draws and 6 tilt draws
  for (double droop : {0.0, 30.0, -30.0}) {
    it->LeafDroop = droop;
    GenerateLeaves(tree, ui);
    ASSERT_EQ(tree.LeafCount(), 6);
    const float after = RandomChainValue();
    NextRandom(tree.TreeSeed);
    for (int i = 0; i < 12 + (droop != 0 ? 6 : 0); ++i) NextRandom(0);
    EXPECT_EQ(RandomChainValue(), after) << droop;
  }
}

TEST_F(OneBranch, DroopTurnsTheLengthAxisDownOrTowardHorizontal) {
  // A pair of side leaves at the top of a vertical branch, 45 degrees up from its side: the
  // droop turns them in the vertical plane.
  tree.Branches[1] = MakeBranch(Line({0, 0, 0}, {0, 1, 0}, 3), 0.01, 2);
  it->LeafSideCount = 1;
  it->LeafDirection = 45;
  it->LeafTilt = 50;  // no effect: the leaves' width axis is already level
  it->LeafDroopVar = 0;
  auto elevation = [&](int i) {
    const Vector3 p = tree.Leaves[i].LengthAxis;
    return std::atan2(p.Y, std::sqrt(p.X * p.X + p.Z * p.Z)) * RadiansToDegrees;
  };
  const double expected[][2] = {{0, 45}, {30, 22.5}, {-30, -22.5}};  // f = 2 for 30
  for (const auto& [droop, angle] : expected) {
    it->LeafDroop = droop;
    GenerateLeaves(tree, ui);
    ASSERT_EQ(tree.LeafCount(), 2);
    EXPECT_NEAR(elevation(1), angle, 1e-6) << droop;
    EXPECT_NEAR(elevation(2), angle, 1e-6) << droop;
  }
}

TEST_F(OneBranch, TheSameSeedRepeatsBitForBit) {
  it->LeafSideCount = 100;
  it->LeafTipCount = 3;
  it->LeafDirectionVar = 0.5;
  it->LeafTilt = 20;
  it->LeafTiltVar = 0.5;
  it->LeafDroop = 10;
  it->LeafDroopVar = 0.5;
  GenerateLeaves(tree, ui);
  const OneBased<Leaf> first = tree.Leaves;
  NextRandom(77);  // the stage reseeds: what ran before does not matter
  GenerateLeaves(tree, ui);
  EXPECT_EQ(tree.Leaves, first);
  EXPECT_GT(first.size(), 20);
}

TEST_F(OneBranch, ProgressAndTheCopyOfTheLeafPart) {
  it->LeafTipCount = 1;
  tree.It(1).LeafScale = 400;  // copied into every iteration first
  GenerateLeaves(tree, ui);
  EXPECT_EQ(tree.It(2).LeafScale, 400);
  EXPECT_GE(tree.Leaves[1].Size, 400 * 0.95);
  ASSERT_GE(ui.progress.size(), 3u);
  EXPECT_EQ(ui.progress[0].text, "Please Wait - Reclaiming memory...");
  EXPECT_EQ(ui.progress[1].text, "Generating Leaves...");
  EXPECT_FALSE(ui.progress.back().visible);
}

TEST_F(OneBranch, LeafDirection90WithSeveralTipLeavesEnds) {
  it->LeafTipCount = 4;
  it->LeafDirection = 90;
  it->LeafTilt = 0;
  GenerateLeaves(tree, ui);
  ASSERT_EQ(tree.LeafCount(), 4);
  for (const Leaf& leaf : tree.Leaves) {
    EXPECT_NEAR(Dot(leaf.LengthAxis, {1, 0, 0}), 1, 1e-9);  // along the branch
  }
  it->LeafDirection = 120;  // hs negative: the fan runs the other way round
  GenerateLeaves(tree, ui);
  EXPECT_EQ(tree.LeafCount(), 4);
}

// Values only a hand-edited file can hold: the stage ends, makes finite leaves, and refuses
// what would not fit.
TEST_F(OneBranch, HandEditedValuesStayFiniteAndBounded) {
  struct Case {
    const char* name;
    int16_t sideCount, tipCount;
    double startPos, maxY, treeHeight;
    int leaves;
  };
  const Case cases[] = {
      {"negative counts", -5, -3, 0, 10, 10, 0},
      {"start at the tip", 40, 0, 1.0, 10, 10, 2},  // o = 1: a pair at t = 1
      {"start beyond the tip", 40, 0, 1.5, 10, 10, 0},
      {"negative start", 10, 0, -1, 10, 10, 6},  // o = 3 from t = -1 in steps of 1
      {"MaxY 0", 40, 1, 0.5, 0, 10, 1},          // no length: o = 1, which the tip takes
      {"TreeHeight 0", 40, 0, 0.5, 10, 0, 2},
  };
  for (const Case& c : cases) {
    it->LeafSideCount = c.sideCount;
    it->LeafTipCount = c.tipCount;
    it->LeafStartPos = c.startPos;
    tree.MaxY = c.maxY;
    tree.TreeHeight = c.treeHeight;
    GenerateLeaves(tree, ui);
    BuildLeafMeshes(tree, ui);
    EXPECT_EQ(tree.LeafCount(), c.leaves) << c.name;
    for (const Leaf& leaf : tree.Leaves) {
      EXPECT_TRUE(Finite(leaf.Position) && Finite(leaf.LengthAxis) && Finite(leaf.FaceAxis) &&
                  Finite(leaf.WidthAxis) && std::isfinite(leaf.Size))
          << c.name;
      for (const MeshVertex& v : leaf.Vertices) {
        EXPECT_TRUE(Finite(v.Position) && Finite(v.Normal)) << c.name;
      }
    }
  }
}

TEST_F(OneBranch, TooManyLeavesAreRefusedBeforeAnythingIsAllocated) {
  it->LeafSideCount = 32767;
  tree.MaxY = 1e-9;  // the branch is 1e10 m long
  GenerateLeaves(tree, ui);
  EXPECT_EQ(tree.LeafCount(), 0);
  ASSERT_FALSE(ui.lines.empty());
  EXPECT_EQ(ui.lines.back().rfind("Tree too large: ", 0), 0u) << ui.lines.back();
  EXPECT_FALSE(ui.progress.back().visible);
}

TEST_F(OneBranch, BranchesOutsideTheIterationsInUseOrWithoutPiecesGetNoLeaves) {
  it->LeafTipCount = 1;
  tree.Branches.push_back(MakeBranch(Line({0, 0, 0}, {0, 1, 0}, 3), 0.01, 0));
  tree.Branches.push_back(MakeBranch(Line({0, 0, 0}, {0, 1, 0}, 3), 0.01, 99));
  tree.Branches.push_back(MakeBranch({{0, 0, 0}}, 0.01, 2));
  GenerateLeaves(tree, ui);
  EXPECT_EQ(tree.LeafCount(), 1);  // the first branch's tip leaf
}

TEST_F(OneBranch, AnIterationCountBeyondTheIterationsHeldMakesNoLeaves) {
  it->LeafTipCount = 1;
  tree.IterationCount = tree.Iterations.size() + 1;
  GenerateLeaves(tree, ui);
  EXPECT_EQ(tree.LeafCount(), 0);
  EXPECT_EQ(ui.lines.back(),
            "Cannot generate leaves: IterationCount is 21 but 20 iterations are defined.");
}

TEST(TreeHasLeaves, LooksAtTheIterationsInUseOnly) {
  Tree tree;
  BuildDefaultTree(tree);
  EXPECT_TRUE(TreeHasLeaves(tree));  // the tip iteration has two tip leaves
  tree.It(5).LeafTipCount = 0;
  EXPECT_FALSE(TreeHasLeaves(tree));
  tree.It(6).LeafSideCount = 3;  // a slot beyond IterationCount
  EXPECT_FALSE(TreeHasLeaves(tree));
  tree.It(2).LeafSideCount = 1;
  EXPECT_TRUE(TreeHasLeaves(tree));
  EXPECT_EQ(NoLeavesWarning,
            "Tree does not have any Leaves defined - Use Leaf Distribution pane to add leaves.");
}

}  // namespace
}  // namespace grove
