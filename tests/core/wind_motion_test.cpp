// The vertex program's arithmetic on the CPU: what does not move, what keeps its length, and
// a grown tree that sways from a still base to lively twig tips.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/wind_data.h"
#include "engine/wind_motion.h"
#include "model/geometry.h"
#include "support/grown_tree.h"

namespace grove {
namespace {

double Distance(const Vector3& a, const Vector3& b) {
  return Length(Subtract(a, b));
}

TEST(WindMotion, EachPartMovesOnlyWhatItsWeightAllowsAndKeepsLengths) {
  const Vector3 p{0.3, 2.0, -0.4}, normal{0, 0, 1};
  WindVertex branch;
  branch.Pivot = {0.1, 1.5, -0.2};
  branch.Direction = Normalize({1, 1, 0});
  branch.BranchPhase = 0.3f;
  branch.LeafPhase = 0.7f;
  WindMotion motion;
  motion.Wind = Normalize({0, 0, 1});
  for (const double t : {0.0, 0.37, 1.9, 12.25}) {
    SCOPED_TRACE(t);
    // no weight, no motion; and no wind, no motion
    EXPECT_EQ(WindPosition(p, normal, branch, motion, t), p);
    WindVertex all = branch;
    all.MainBend = all.BranchSway = all.Flutter = 1;
    WindMotion calm = motion;
    calm.Strength = 0;
    EXPECT_LT(Distance(WindPosition(p, normal, all, calm, t), p), 1e-12);

    // flutter moves along the normal only, by at most its amount
    WindVertex leaf = branch;
    leaf.Flutter = 1;
    const Vector3 fluttered = WindPosition(p, normal, leaf, motion, t);
    EXPECT_NEAR(fluttered.X, p.X, 1e-12);
    EXPECT_NEAR(fluttered.Y, p.Y, 1e-12);
    EXPECT_LE(std::abs(fluttered.Z - p.Z), motion.FlutterAmount + 1e-12);

    // sway turns about the pivot: the distance to it stays
    WindVertex sway = branch;
    sway.BranchSway = 1;
    const Vector3 swung = WindPosition(p, normal, sway, motion, t);
    EXPECT_NEAR(Distance(swung, sway.Pivot), Distance(p, sway.Pivot), 1e-12);
    // a branch along the wind does not sway
    sway.Direction = motion.Wind;
    EXPECT_EQ(WindPosition(p, normal, sway, motion, t), p);

    // the main bend leans downwind and keeps the distance from the tree's base
    WindVertex bend = branch;
    bend.MainBend = 1;
    const Vector3 leaned = WindPosition(p, normal, bend, motion, t);
    EXPECT_NEAR(Length(leaned), Length(p), 1e-12);
    EXPECT_GT(leaned.Z, p.Z);
  }
}

TEST(WindMotion, AGrownTreeSwaysFromAStillBase) {
  const Tree tree = test::GrownDefaultTree(7);
  const TreeWind wind = MeasureTreeWind(tree);
  WindMotion motion;
  motion.BendAmount = 0.05 * tree.MaxY;
  double baseMoves = 0, trunkMoves = 0, twigMoves = 0;
  for (const double t : {0.0, 0.5, 1.25, 3.0}) {
    for (int k = 1; k <= tree.BranchCount(); ++k) {
      const SkelBranch& b = tree.Branches[k];
      for (int ring = 0; ring < b.RingCount; ++ring) {
        const WindVertex w = RingWind(tree, wind, k, ring);
        for (int c = 0; c <= b.Sides; ++c) {
          const MeshVertex& v = b.Vertex(ring, c);
          const double moved =
              Distance(WindPosition(v.Position, Normalize(v.Normal), w, motion, t), v.Position);
          ASSERT_TRUE(std::isfinite(moved));
          if (k == 1 && ring == 0) baseMoves = std::max(baseMoves, moved);
          if (k == 1 && ring == b.RingCount / 2) trunkMoves = std::max(trunkMoves, moved);
          if (b.IterationIndex == tree.IterationCount && ring == b.RingCount - 1)
            twigMoves = std::max(twigMoves, moved);
        }
      }
    }
  }
  EXPECT_EQ(baseMoves, 0);
  EXPECT_GT(trunkMoves, 0);
  EXPECT_GT(twigMoves, 4 * trunkMoves);
  EXPECT_LE(twigMoves, motion.BendAmount + motion.SwayAngle * tree.MaxY);
}

}  // namespace
}  // namespace grove
