/*
 * Tests skeleton growth on the default tree with a fixed seed: branch and segment totals, the log
 * and progress lines, the trunk's start below ground, repeatability by seed, dupe spacing,
 * vertical pull, which branches are stored, and point lookup along a branch. TrunkWithSide trims
 * the tree to a trunk and a tip, so one side spec can be checked alone. MeddlingUi changes the
 * tree once from inside ProcessPendingEvents while growth runs, and the growth must still end as
 * if nothing had happened.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "generation/skeleton.h"
#include "model/geometry.h"
#include "model/iteration_edits.h"
#include "model/message_log.h"
#include "model/templates.h"
#include "support/recording_ui.h"

namespace grove {
namespace {

// A fixed seed makes every count and position below repeat from run to run, as
// SameSeedRepeatsDifferentSeedDiffers checks.
Tree SeededDefaultTree(float seed = 1234) {
  Tree t;
  BuildDefaultTree(t);
  t.TreeSeed = seed;
  return t;
}

// A two-level tree: a straight trunk of iteration 1 with the given side spec, and a tip.
Tree TrunkWithSide(const BranchSpec& side) {
  Tree t = SeededDefaultTree();
  while (t.IterationCount > 2) RemoveIteration(t);
  ResetRadii(t);
  Iteration& it = t.Iterations[1];
  // No fractal amount keeps the trunk straight, so side branch starts can be read straight off its
  // Y axis.
  it.FractalAmount = 0;
  // Only the first spec is kept; the given side spec is added after it.
  it.BranchSpecs.resize(1);
  it.BranchSpecs.push_back(side);
  t.Iterations[2].CopySegment = false;
  return t;
}

TEST(SkeletonGrowth, DefaultTreeCountsTotalsAndLog) {
  Tree t = SeededDefaultTree();
  test::RecordingUi ui;
  ASSERT_TRUE(CreateSkeleton(t, ui));
  // 121 = 1 + 3 + 9 + 27 + 81: each of the five iterations triples the one before.
  EXPECT_EQ(t.BranchCount(), 121);
  const int expected[] = {1, 3, 9, 27, 81};
  int segments = 0;
  for (int a = 1; a <= 5; ++a) {
    EXPECT_EQ(t.Iterations[a].BranchTotal, expected[a - 1]) << a;
    segments += t.Iterations[a].SegmentTotal;
  }
  int nodes = 0;
  for (const SkelBranch& b : t.Branches) nodes += b.NodeCount();
  // Each branch has one node more than it has segments, so all segments add up to all nodes minus
  // the 121 branches.
  EXPECT_EQ(segments, nodes - 121);

  // The log holds exactly a separator and one totals line that begins with the branch count and
  // ends with the segments per branch.
  ASSERT_EQ(ui.lines.size(), 2u);
  EXPECT_EQ(ui.lines[0], SeparatorLine);
  EXPECT_EQ(ui.lines[1].rfind("Totals: 121 Branches, ", 0), 0u) << ui.lines[1];
  EXPECT_EQ(ui.lines[1].substr(ui.lines[1].size() - 8), " Seg/Br)");

  // Progress first shows memory being reclaimed, then generation, and the last update hides the
  // progress display.
  ASSERT_GE(ui.progress.size(), 3u);
  EXPECT_EQ(ui.progress[0].text, "Please Wait - Reclaiming memory...");
  EXPECT_TRUE(ui.progress[0].visible);
  EXPECT_EQ(ui.progress[1].text, "Generating Tree...");
  EXPECT_FALSE(ui.progress.back().visible);
  EXPECT_TRUE(ui.warnings.empty());

  // Branch 1 is the trunk; the extents include the origin and every end.
  EXPECT_EQ(t.Branches[1].IterationIndex, 1);
  EXPECT_EQ(t.Branches[1].SpecIndex, 1);
  for (const SkelBranch& b : t.Branches) {
    EXPECT_LE(b.End.Y, t.MaxY);
    EXPECT_GE(b.End.X, t.MinX);
    EXPECT_LE(b.End.Z, t.MaxZ);
  }
}

TEST(SkeletonGrowth, ProgressReportsEveryHundredBranches) {
  Tree t = SeededDefaultTree();
  // The sixth iteration adds 243 branches, for 364 in all, which is enough to pass several
  // hundred-branch progress reports.
  AddIteration(t);  // 1 + 3 + 9 + 27 + 81 + 243 branches
  ResetRadii(t);
  test::RecordingUi ui;
  ASSERT_TRUE(CreateSkeleton(t, ui));
  EXPECT_EQ(t.BranchCount(), 364);
  bool sawCount = false;
  for (const auto& p : ui.progress)
    if (p.text.rfind("Generating Tree... Branches: ", 0) == 0) {
      sawCount = true;
      // Offset 29 skips "Generating Tree... Branches: ", leaving the count, which must be a
      // multiple of 100.
      EXPECT_EQ(std::stoi(p.text.substr(29)) % 100, 0) << p.text;
    }
  EXPECT_TRUE(sawCount);
}

TEST(SkeletonGrowth, TrunkRunsFromBelowGroundAlongY) {
  Tree t = SeededDefaultTree();
  t.GrowthBelowGround = 0.1;
  test::RecordingUi ui;
  ASSERT_TRUE(CreateSkeleton(t, ui));
  const SkelBranch& trunk = t.Branches[1];
  // The trunk starts GrowthBelowGround under the origin, yet its end still lies at Y 0.3.
  EXPECT_EQ(trunk.Start, (Vector3{0, -0.1, 0}));
  EXPECT_NEAR(trunk.End.X, 0, 1e-15);
  EXPECT_NEAR(trunk.End.Y, 0.3, 1e-15);
  EXPECT_NEAR(trunk.End.Z, 0, 1e-15);
  EXPECT_EQ(trunk.Nodes[1].Position, trunk.Start);
  EXPECT_EQ(trunk.Nodes[1].T, 0);
  // Nodes below ground count negative T; T 0 is where the trunk leaves the ground.
  int below = 0;
  for (int i = 2; i <= trunk.NodeCount(); ++i) {
    if (trunk.Nodes[i].Position.Y < 0) {
      ++below;
      EXPECT_LT(trunk.Nodes[i].T, 0) << i;
    } else {
      EXPECT_GE(trunk.Nodes[i].T, 0) << i;
    }
  }
  EXPECT_GT(below, 0);
  EXPECT_EQ(trunk.Nodes[trunk.NodeCount()].T, 1);
}

TEST(SkeletonGrowth, SameSeedRepeatsDifferentSeedDiffers) {
  test::RecordingUi ui;
  Tree a = SeededDefaultTree(77);
  Tree b = SeededDefaultTree(77);
  Tree c = SeededDefaultTree(78);
  ASSERT_TRUE(CreateSkeleton(a, ui));
  ASSERT_TRUE(CreateSkeleton(b, ui));
  ASSERT_TRUE(CreateSkeleton(c, ui));
  // The whole branch lists are compared, so one differing node position or radius fails the test.
  EXPECT_TRUE(a.Branches == b.Branches);
  EXPECT_EQ(a.MaxY, b.MaxY);
  EXPECT_FALSE(a.Branches == c.Branches);
}

TEST(SkeletonGrowth, DupesSpreadEvenlyOverTheStartRange) {
  BranchSpec side = GetTemplates().IterationTemplate.BranchSpecs[2];
  side.Dupes = 3;
  side.StartPosMin = 0.2;
  side.StartPosMax = 0.8;
  side.StartVar = 0;
  side.HasChildren = false;
  Tree t = TrunkWithSide(side);
  test::RecordingUi ui;
  ASSERT_TRUE(CreateSkeleton(t, ui));
  std::vector<double> starts;
  for (const SkelBranch& b : t.Branches)
    if (b.IterationIndex == 1 && b.SpecIndex == 2) starts.push_back(b.Start.Y / 0.3);
  ASSERT_EQ(starts.size(), 3u);
  // With no variation, three dupes over 0.2 to 0.8 sit at both ends and the middle, 0.3 apart.
  EXPECT_NEAR(starts[0], 0.2, 1e-12);
  EXPECT_NEAR(starts[1], 0.5, 1e-12);
  EXPECT_NEAR(starts[2], 0.8, 1e-12);
}

TEST(SkeletonGrowth, VerticalPullOneTurnsAHorizontalBranchStraightUp) {
  BranchSpec side = GetTemplates().IterationTemplate.BranchSpecs[2];
  side.LAngleMin = side.LAngleMax = 90;  // (0, 1, 0) turned about Z: along -X
  side.RAngleMin = side.RAngleMax = 0;
  side.NAngleMin = side.NAngleMax = 0;
  side.HasChildren = false;
  side.StartPosMin = side.StartPosMax = 0.5;
  // Pull 0 leaves the branch along -X; pull 1 turns it straight up and -1 straight down.
  for (double pull : {0.0, 1.0, -1.0}) {
    side.VerticalPull = pull;
    Tree t = TrunkWithSide(side);
    test::RecordingUi ui;
    ASSERT_TRUE(CreateSkeleton(t, ui));
    const SkelBranch* b = nullptr;
    for (const SkelBranch& x : t.Branches)
      if (x.IterationIndex == 1 && x.SpecIndex == 2) b = &x;
    ASSERT_NE(b, nullptr);
    const Vector3 d = Normalize(Subtract(b->End, b->Start));
    const Vector3 want = pull == 0 ? Vector3{-1, 0, 0} : Vector3{0, pull, 0};
    EXPECT_NEAR(d.X, want.X, 1e-9) << pull;
    EXPECT_NEAR(d.Y, want.Y, 1e-9) << pull;
    EXPECT_NEAR(d.Z, want.Z, 1e-9) << pull;
  }
}

TEST(SkeletonGrowth, ChildrenInTheLastIterationAreStoredWithoutGrowing) {
  Tree t = SeededDefaultTree();
  t.Iterations[5].BranchSpecs[1].HasChildren = true;
  BranchSpec side = GetTemplates().IterationTemplate.BranchSpecs[2];  // HasChildren true
  t.Iterations[5].BranchSpecs.push_back(side);
  test::RecordingUi ui;
  ASSERT_TRUE(CreateSkeleton(t, ui));
  // Each of the 81 last-iteration branches gains one side child that is stored but not grown
  // further, so iteration 5 totals 81 + 81 = 162.
  EXPECT_EQ(t.BranchCount(), 121 + 81);
  EXPECT_EQ(t.Iterations[5].BranchTotal, 162);
}

TEST(SkeletonGrowth, SideBranchesWithChildrenAreNotStoredThemselves) {
  // The default tree's forks grow children: each fork becomes the parent vector of the next
  // iteration, whose continuation stores its first part.
  Tree t = SeededDefaultTree();
  test::RecordingUi ui;
  ASSERT_TRUE(CreateSkeleton(t, ui));
  // Forks that have children are not stored, so every stored branch below iteration 5 comes from
  // spec 1.
  for (const SkelBranch& b : t.Branches) {
    if (b.IterationIndex < 5) {
      EXPECT_EQ(b.SpecIndex, 1);
    }
  }
}

TEST(SkeletonGrowth, PointOnBranchUsesEndsAndPolyline) {
  SkelBranch b;
  b.Start = {0, -1, 0};
  b.End = {0, 2, 0};
  // T runs 0, 0.5 and 1 over the nodes: T 0.25 lies halfway along the first segment at (0.5, 0,
  // 0), and 0.75 halfway along the second at (1, 0.5, 0).
  b.Nodes.push_back({{0, 0, 0}, 0, 0, 0});
  b.Nodes.push_back({{1, 0, 0}, 0, 1, 0.5});
  b.Nodes.push_back({{1, 1, 0}, 0, 2, 1});
  // At T 0 or below, and at T 1, the branch's own Start and End are used rather than the node
  // positions.
  EXPECT_EQ(PointOnBranch(b, 0), b.Start);
  EXPECT_EQ(PointOnBranch(b, -3), b.Start);
  EXPECT_EQ(PointOnBranch(b, 1), b.End);
  EXPECT_EQ(PointOnBranch(b, 0.25), (Vector3{0.5, 0, 0}));
  EXPECT_EQ(PointOnBranch(b, 0.75), (Vector3{1, 0.5, 0}));
}

}  // namespace
}  // namespace grove

namespace grove {
namespace {

// A window that acts on the tree while the growth lets events run.
class MeddlingUi : public test::RecordingUi {
 public:
  Tree* tree = nullptr;
  std::function<void(Tree&, UserInterface&)> meddle;
  void ProcessPendingEvents() override {
    RecordingUi::ProcessPendingEvents();
    // The hook fires only after a branch count report, so growth is already under way when the
    // tree changes.
    if (meddle && progress.size() > 2 &&
        progress.back().text.rfind("Generating Tree... B", 0) == 0) {
      // The hook is moved out and cleared before it runs, so a growth started inside it cannot run
      // it again.
      auto once = std::move(meddle);
      meddle = nullptr;
      once(*tree, *this);
    }
  }
};

// Fewer iterations, a second growth started from inside the first, and an added iteration must
// each leave the growth under way finishing with 364 branches and the trunk first.
TEST(SkeletonGrowth, SurvivesTheTreeChangingWhileItGrows) {
  const std::function<void(Tree&, UserInterface&)> meddlers[] = {
      [](Tree& t, UserInterface&) {  // another tree file loaded: fewer iterations
        t.Branches.clear();
        t.Iterations.resize(2);
        t.IterationCount = 2;
        MakeTipIteration(t);
      },
      [](Tree& t, UserInterface& ui) { CreateSkeleton(t, ui); },  // pressed again
      [](Tree& t, UserInterface&) { AddIteration(t); },
  };
  for (const auto& meddle : meddlers) {
    Tree t = SeededDefaultTree();
    AddIteration(t);
    ResetRadii(t);
    MeddlingUi ui;
    ui.tree = &t;
    ui.meddle = meddle;
    ASSERT_TRUE(CreateSkeleton(t, ui));
    // A cleared hook shows that it did run at least once during growth.
    EXPECT_EQ(ui.meddle, nullptr) << "the hook never ran";
    EXPECT_EQ(t.BranchCount(), 364);
    EXPECT_EQ(t.Branches[1].IterationIndex, 1);
  }
}

}  // namespace
}  // namespace grove
