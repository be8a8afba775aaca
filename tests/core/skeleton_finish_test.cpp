#include <gtest/gtest.h>

#include <cmath>

#include "generation/skeleton.h"
#include "model/geometry.h"
#include "model/templates.h"
#include "support/recording_ui.h"

namespace grove {
namespace {

Tree SeededDefaultTree() {
  Tree t;
  BuildDefaultTree(t);
  t.TreeSeed = 4321;
  return t;
}

TEST(RadiusAt, FollowsTheCurveBetweenBaseAndTipRadius) {
  Tree t = SeededDefaultTree();
  EXPECT_DOUBLE_EQ(RadiusAt(t, 1, 0), 0.1 * t.TreeBaseRadius);
  EXPECT_DOUBLE_EQ(RadiusAt(t, 5, 1), 0.1 * t.TreeTipRadius / 10);
  const double y = 0.9;  // iteration 1 runs from 1 to 0.8
  EXPECT_DOUBLE_EQ(RadiusAt(t, 1, 0.5), 0.1 * (t.TreeTipRadius / 10 +
                                               (t.TreeBaseRadius - t.TreeTipRadius / 10) * y * y));
  // Outside the curve its end pieces extend.
  const double below = 1.1;
  EXPECT_NEAR(
      RadiusAt(t, 1, -0.5),
      0.1 * (t.TreeTipRadius / 10 + (t.TreeBaseRadius - t.TreeTipRadius / 10) * below * below),
      1e-15);
}

TEST(RadiusAt, StepsAndMissingCurvesStayFinite) {
  Tree t = SeededDefaultTree();
  auto yOf = [&](double r) {
    const double tip = t.TreeTipRadius / 10;
    return std::sqrt((r / 0.1 - tip) / (t.TreeBaseRadius - tip));
  };
  // Two nodes at the same X make a step: before it the earlier value, after it the later.
  t.Iterations[2].RadiusNodes = {{0, 1}, {0.5, 0.8}, {0.5, 0.4}, {1, 0.2}};
  EXPECT_NEAR(yOf(RadiusAt(t, 2, 0.5)), 0.8, 1e-12);
  EXPECT_NEAR(yOf(RadiusAt(t, 2, 0.75)), 0.3, 1e-12);
  t.Iterations[2].RadiusNodes = {{0, 1}, {0, 0.5}};
  EXPECT_NEAR(yOf(RadiusAt(t, 2, 0)), 1, 1e-12);
  EXPECT_NEAR(yOf(RadiusAt(t, 2, 0.5)), 0.5, 1e-12);
  // One node: its value everywhere; none: the curve ResetRadii gives (0.8 to 0.6 in 2 of 5).
  t.Iterations[2].RadiusNodes = {{0.3, 0.6}};
  EXPECT_NEAR(yOf(RadiusAt(t, 2, 0.9)), 0.6, 1e-12);
  t.Iterations[2].RadiusNodes.clear();
  EXPECT_NEAR(yOf(RadiusAt(t, 2, 0.5)), 0.7, 1e-12);
}

TEST(FinishSkeleton, NodeRadiiMeanAndEndCaps) {
  Tree t = SeededDefaultTree();
  test::RecordingUi ui;
  ASSERT_TRUE(CreateSkeleton(t, ui));
  int capped = 0;
  for (const SkelBranch& b : t.Branches) {
    const int n = b.NodeCount();
    EXPECT_DOUBLE_EQ(b.Nodes[n].T, 1);
    const bool hasCap = b.Nodes[n].Position != b.End;
    // The branch radius is the mean over the shaped nodes, the cap not included.
    const int shaped = hasCap ? n - 1 : n;
    double sum = 0;
    for (int i = 1; i <= shaped; ++i) sum += b.Nodes[i].Radius;
    EXPECT_NEAR(b.Radius, sum / shaped, 1e-15);
    EXPECT_EQ(hasCap, b.IterationIndex < 5 && b.Radius > 0.01);
    if (!hasCap) continue;
    ++capped;
    // The cap continues the last segment by d, with the cone's radius, and rescales T.
    const SkelNode& cap = b.Nodes[n];
    const SkelNode& last = b.Nodes[n - 1];
    const double d = cap.ArcLength - last.ArcLength;
    EXPECT_NEAR(d, last.Radius * std::sin(0.872664626) * 10 * t.MaxY / t.TreeHeight, 1e-15);
    EXPECT_EQ(last.Position, b.End);
    EXPECT_NEAR(Length(Subtract(cap.Position, last.Position)), d, 1e-15);
    EXPECT_NEAR(cap.Radius,
                last.Radius * std::cos(0.872664626) -
                    (b.Nodes[1].Radius - last.Radius) / last.ArcLength * d,
                1e-15);
    EXPECT_NEAR(last.T, 1 / (1 + d / last.ArcLength), 1e-15);
  }
  EXPECT_GT(capped, 0);
}

TEST(FinishSkeleton, ThinBranchesGetNoCap) {
  Tree t = SeededDefaultTree();
  t.TreeBaseRadius = 0.05;  // every node radius at most 0.005
  test::RecordingUi ui;
  ASSERT_TRUE(CreateSkeleton(t, ui));
  for (const SkelBranch& b : t.Branches) EXPECT_EQ(b.Nodes[b.NodeCount()].Position, b.End);
}

}  // namespace
}  // namespace grove
