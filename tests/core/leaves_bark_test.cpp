// Side leaves sit on the bark that the skin puts around their branch, whatever the tree's
// height: the distance from every side leaf to the skin surface, measured from the skin's own
// rings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "generation/leaves.h"
#include "generation/skeleton.h"
#include "generation/skin.h"
#include "model/geometry.h"
#include "model/templates.h"
#include "support/recording_ui.h"

namespace grove {
namespace {

double Dot(const Vector3& a, const Vector3& b) {
  return a.X * b.X + a.Y * b.Y + a.Z * b.Z;
}

// Mean distance of ring r's vertices from their node: the bark's radius there.
double RingRadius(const SkelBranch& b, int ring) {
  double sum = 0;
  for (int c = 0; c < b.Sides; ++c) {
    const MeshVertex& v =
        b.Vertices[static_cast<std::size_t>(ring) * static_cast<std::size_t>(b.Sides + 1) +
                   static_cast<std::size_t>(c)];
    sum += Length(Subtract(v.Position, b.Nodes[ring + 1].Position));
  }
  return sum / b.Sides;
}

struct Gap {
  double distance = std::numeric_limits<double>::infinity();  // skeleton units, < 0 inside
  double radius = 0;                                          // the bark's radius there
};

// Signed distance from p to the bark of branch b: to the nearest piece of the axis, less the
// bark radius interpolated along that piece.
Gap BarkDistance(const SkelBranch& b, const Vector3& p) {
  Gap best;
  for (int i = 1; i < b.NodeCount(); ++i) {
    const Vector3 a = b.Nodes[i].Position;
    const Vector3 d = Subtract(b.Nodes[i + 1].Position, a);
    const double len2 = Dot(d, d);
    const double f = len2 > 0 ? std::clamp(Dot(Subtract(p, a), d) / len2, 0.0, 1.0) : 0;
    const double axis = Length(Subtract(p, Add(a, Scale(d, f))));
    const double radius = (1 - f) * RingRadius(b, i - 1) + f * RingRadius(b, i);
    if (std::abs(axis - radius) < std::abs(best.distance)) best = {axis - radius, radius};
  }
  return best;
}

TEST(SideLeaves, SitOnTheBarkAtEveryTreeHeight) {
  for (const double height : {3.0, 10.0, 30.0}) {
    SCOPED_TRACE(height);
    test::RecordingUi ui;
    Tree tree;
    BuildDefaultTree(tree);
    tree.TreeSeed = 7;
    tree.TreeHeight = height;
    tree.MeshDeviation = 0;  // round rings: the bark radius is the ring's
    Iteration& outer = tree.It(2);
    outer.CopyLeafDistribution = false;
    for (int a = 1; a <= tree.IterationCount; ++a) tree.It(a).LeafTipCount = 0;
    outer.LeafSideCount = 20;
    ASSERT_TRUE(CreateSkeleton(tree, ui));
    SkinBranches(tree, ui);
    GenerateLeaves(tree, ui);
    ASSERT_GT(tree.LeafCount(), 100);

    const double metresPerUnit = tree.TreeHeight / tree.MaxY;
    double worst = 0, worstShare = 0;
    for (const Leaf& leaf : tree.Leaves) {
      Gap nearest;
      for (const SkelBranch& b : tree.Branches) {
        if (b.IterationIndex != leaf.IterationIndex || b.RingCount != b.NodeCount()) continue;
        const Gap g = BarkDistance(b, leaf.Position);
        if (std::abs(g.distance) < std::abs(nearest.distance)) nearest = g;
      }
      ASSERT_TRUE(std::isfinite(nearest.distance));
      worst = std::max(worst, std::abs(nearest.distance) * metresPerUnit * 1000);
      worstShare = std::max(worstShare, std::abs(nearest.distance) / nearest.radius);
    }
    // The side points bend with the branch, the rings stand square to it: a few per cent of
    // the radius remain (before the skin's radius conversion: 29 % inside at 3 m, 219 % off
    // the bark at 30 m).
    EXPECT_LT(worstShare, 0.1) << "worst " << worst << " mm off the bark";
  }
}

}  // namespace
}  // namespace grove
