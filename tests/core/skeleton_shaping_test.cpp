#include <gtest/gtest.h>

#include <cmath>

#include "generation/skeleton.h"
#include "model/geometry.h"
#include "model/random.h"
#include "model/templates.h"
#include "support/recording_ui.h"

namespace grove {
namespace {

Iteration FractalIteration(double amount, double limit, int smoothing) {
  Iteration it;
  it.FractalAmount = amount;
  it.FractalLimit = limit;
  it.FractalSmoothing = static_cast<int16_t>(smoothing);
  it.FractalBalance = 0.5;
  it.FractalVertDir = 0.5;
  return it;
}

// The chain value after `draws` draws from the given seed.
float ChainAfter(float seed, int draws) {
  NextRandom(seed);
  for (int i = 0; i < draws; ++i) NextRandom(0);
  return RandomChainValue();
}

TEST(BranchShaping, WithoutFractalTwoNodesAndNoDraws) {
  SkelBranch b;
  b.IterationIndex = 5;
  NextRandom(3);
  ShapeBranch(b, FractalIteration(0, 0.08, 3), {0, 0, 0}, {0, 2, 0}, false);
  EXPECT_EQ(RandomChainValue(), ChainAfter(3, 0));
  ASSERT_EQ(b.NodeCount(), 2);
  EXPECT_EQ(b.Nodes[1].T, 0);
  EXPECT_EQ(b.Nodes[2].T, 1);
  EXPECT_EQ(b.Nodes[2].ArcLength, 2);
  EXPECT_EQ(b.Nodes[2].Position, (Vector3{0, 2, 0}));
}

TEST(BranchShaping, ShortBranchStaysStraightButUsesThreeDraws) {
  SkelBranch b;
  NextRandom(3);
  ShapeBranch(b, FractalIteration(0.5, 0.08, 1), {0, 0, 0}, {0.05, 0, 0}, false);
  EXPECT_EQ(RandomChainValue(), ChainAfter(3, 3));
  EXPECT_EQ(b.NodeCount(), 2);
}

TEST(BranchShaping, FinestMidpointsBecomeNodesInOrder) {
  // 0.3 long with limit 0.08: quarters of 0.075, so the midpoints of the quarters, near
  // T = 1/8, 3/8, 5/8, 7/8; 1 + 2 + 4 subdivisions of three draws each.
  SkelBranch b;
  NextRandom(3);
  ShapeBranch(b, FractalIteration(1e-9, 0.08, 0), {0, 0, 0}, {0, 0.3, 0}, false);
  EXPECT_EQ(RandomChainValue(), ChainAfter(3, 21));
  ASSERT_EQ(b.NodeCount(), 6);
  for (int i = 2; i <= 5; ++i) EXPECT_NEAR(b.Nodes[i].T, (2 * i - 3) / 8.0, 1e-8) << i;
}

TEST(BranchShaping, FractalDisplacesAcrossTheBranch) {
  SkelBranch b;
  NextRandom(9);
  ShapeBranch(b, FractalIteration(1, 0.08, 0), {0, 0, 0}, {0.3, 0.3, 0}, false);
  ASSERT_GT(b.NodeCount(), 2);
  double off = 0;
  for (const SkelNode& n : b.Nodes) off += std::abs(n.Position.X - n.Position.Y);
  EXPECT_GT(off, 1e-3);
}

TEST(BranchShaping, SmoothingPutsNewPointsMidwayOnStraightRuns) {
  std::vector<Vector3> pts = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
  std::vector<Vector3> spare;
  SmoothBranch(pts, spare);
  ASSERT_EQ(pts.size(), 7u);
  for (std::size_t i = 0; i < pts.size(); ++i) {
    EXPECT_NEAR(pts[i].X, 0.5 * static_cast<double>(i), 1e-15) << i;
    EXPECT_EQ(pts[i].Y, 0);
  }
  // A corner: the new points lie on the cubic between the old ones.
  std::vector<Vector3> corner = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  SmoothBranch(corner, spare);
  ASSERT_EQ(corner.size(), 5u);
  EXPECT_EQ(corner[0], (Vector3{0, 0, 0}));
  EXPECT_EQ(corner[2], (Vector3{1, 0, 0}));
  EXPECT_EQ(corner[4], (Vector3{1, 1, 0}));
  // First pair: tangents T0 = (0.5, 0) and T1 = (0.25, 0.25); the middle of the cubic is
  // the chord's middle plus 3/8 (T0 - T1).
  EXPECT_NEAR(corner[1].X, 0.5 + 0.375 * (0.5 - 0.25), 1e-15);
  EXPECT_NEAR(corner[1].Y, 0.375 * (0 - 0.25), 1e-15);
}

TEST(BranchShaping, SmoothingPassesAndNodeParameters) {
  SkelBranch b;
  NextRandom(5);
  ShapeBranch(b, FractalIteration(1e-9, 0.08, 2), {0, 0, 0}, {0, 0.3, 0}, false);
  ASSERT_EQ(b.NodeCount(), 21);  // 6 nodes, 11, 21
  double arc = 0;
  for (int i = 2; i <= b.NodeCount(); ++i) {
    arc += Length(Subtract(b.Nodes[i].Position, b.Nodes[i - 1].Position));
    EXPECT_DOUBLE_EQ(b.Nodes[i].ArcLength, arc);
    EXPECT_GT(b.Nodes[i].T, b.Nodes[i - 1].T);
  }
  EXPECT_EQ(b.Nodes[b.NodeCount()].T, 1);
}

TEST(BranchShaping, TrunkCountsFromTheGround) {
  SkelBranch b;
  b.Nodes.push_back({{0, -0.2, 0}, 0, 0, 0});
  b.Nodes.push_back({{0, -0.1, 0}, 0, 0, 0});
  b.Nodes.push_back({{0, 0.1, 0}, 0, 0, 0});
  b.Nodes.push_back({{0, 0.3, 0}, 0, 0, 0});
  ParameteriseBranch(b, true);
  // g is the arc length at the end of the last segment that starts below ground: 0.3.
  EXPECT_EQ(b.Nodes[1].T, 0);
  EXPECT_NEAR(b.Nodes[2].T, (0.1 - 0.3) / 0.2, 1e-12);
  EXPECT_NEAR(b.Nodes[3].T, 0, 1e-12);
  EXPECT_EQ(b.Nodes[4].T, 1);
  ParameteriseBranch(b, false);
  EXPECT_NEAR(b.Nodes[2].T, 0.2, 1e-12);
}

TEST(BranchShaping, TrunkEndingJustAboveGroundKeepsFiniteParameters) {
  // The last segment starts below ground: no length above it to count along.
  SkelBranch b;
  b.Nodes.push_back({{0, -0.3, 0}, 0, 0, 0});
  b.Nodes.push_back({{0, -0.2, 0}, 0, 0, 0});
  b.Nodes.push_back({{0, -0.1, 0}, 0, 0, 0});
  b.Nodes.push_back({{0, 0.01, 0}, 0, 0, 0});
  ParameteriseBranch(b, true);
  for (const SkelNode& n : b.Nodes) EXPECT_TRUE(std::isfinite(n.T));
  EXPECT_NEAR(b.Nodes[2].T, 0.1 / 0.31, 1e-12);
  EXPECT_EQ(b.Nodes[4].T, 1);
}

TEST(BranchShaping, BranchOfNoLengthSpreadsItsParameters) {
  SkelBranch b;
  for (int i = 0; i < 5; ++i) b.Nodes.push_back({{1, 1, 1}, 0, 0, 0});
  ParameteriseBranch(b, false);
  EXPECT_EQ(b.Nodes[3].T, 0.5);
  EXPECT_EQ(b.Nodes[5].T, 1);
}

TEST(Pruning, EnvelopeExampleAndMisses) {
  Tree t;
  t.PruningNodes.assign(25, 0.5);
  const Vector3 cut = PruneToEnvelope(t, {0, 0.5, 0}, {1, 0.5, 0});
  EXPECT_NEAR(cut.X, std::sqrt(0.5), 1e-15);
  EXPECT_EQ(cut.Y, 0.5);
  EXPECT_EQ(cut.Z, 0);
  // Above the envelope's top, and a short segment inside it: unchanged.
  EXPECT_EQ(PruneToEnvelope(t, {0, 2, 0}, {1, 2, 0}), (Vector3{1, 2, 0}));
  EXPECT_EQ(PruneToEnvelope(t, {0, 0.5, 0}, {0.1, 0.5, 0}), (Vector3{0.1, 0.5, 0}));
  // A hand-edited envelope with too few entries uses what it has.
  t.PruningNodes.assign(3, 0.5);
  EXPECT_EQ(PruneToEnvelope(t, {0, 0.5, 0}, {1, 0.5, 0}), (Vector3{1, 0.5, 0}));
  t.PruningNodes.clear();
  EXPECT_EQ(PruneToEnvelope(t, {0, 0.01, 0}, {1, 0.01, 0}), (Vector3{1, 0.01, 0}));
}

TEST(Pruning, ShortensOnlyWhatTheChildrenGrowFrom) {
  Tree t;
  BuildDefaultTree(t);
  t.TreeSeed = 11;
  test::RecordingUi ui;
  ASSERT_TRUE(CreateSkeleton(t, ui));
  const double unpruned = t.MaxY;
  t.PruningOn = true;
  ASSERT_TRUE(CreateSkeleton(t, ui));
  EXPECT_EQ(t.BranchCount(), 121);
  EXPECT_LT(t.MaxY, unpruned);
}

}  // namespace
}  // namespace grove
