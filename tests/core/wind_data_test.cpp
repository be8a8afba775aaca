// The wind data of grown trees, as a vertex program would use it: still at the trunk base,
// weights that never fall from a branch's base to its tip and agree across every fork, one
// phase and pivot per branch with the pivot on the parent's axis, leaves that flutter from
// stalk (0) to tip (1) and hang on their twig, and data that comes back the same on regrowth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "engine/wind_data.h"
#include "generation/leaf_slots.h"
#include "generation/skeleton.h"
#include "model/geometry.h"
#include "model/templates.h"
#include "support/grown_tree.h"
#include "support/recording_ui.h"
#include "treefile/presets.h"
#include "treefile/tree_file.h"

namespace grove {
namespace {

const std::string SourcePresets = GROVECRAFT_SOURCE_DIR "/presets";

// Float weights compared with values computed in double.
constexpr double Eps = 1e-6;

// The default tree (seed 7), or a ready tree by name, grown.
Tree Grown(const std::string& preset) {
  if (preset.empty()) return test::GrownDefaultTree(7);
  Tree tree;
  BuildDefaultTree(tree);
  test::RecordingUi ui;
  EXPECT_TRUE(OpenTreeFile(tree, ui, PresetPath(SourcePresets, preset)));
  test::GrowAllStages(tree);
  return tree;
}

// Distance from p to the polyline of branch b, and the node radius (skeleton units) of the
// nearest segment's larger end.
struct Nearest {
  double Distance = 1e300;
  double Radius = 0;
};
Nearest NearestOnAxis(const Tree& tree, const SkelBranch& b, const Vector3& p) {
  Nearest best;
  const double toUnits = 10 * tree.MaxY / tree.TreeHeight;
  for (int i = 1; i < b.NodeCount(); ++i) {
    const Vector3 a = b.Nodes[i].Position, c = b.Nodes[i + 1].Position;
    const Vector3 ac = Subtract(c, a);
    const double len2 = ac.X * ac.X + ac.Y * ac.Y + ac.Z * ac.Z;
    const Vector3 ap = Subtract(p, a);
    double f = len2 > 0 ? (ap.X * ac.X + ap.Y * ac.Y + ap.Z * ac.Z) / len2 : 0;
    f = std::clamp(f, 0.0, 1.0);
    const double d = Length(Subtract(p, Lerp(a, c, f)));
    if (d < best.Distance) best = {d, toUnits * std::max(b.Nodes[i].Radius, b.Nodes[i + 1].Radius)};
  }
  return best;
}

// The point at arc length `arc` along branch b's polyline.
Vector3 PointAtArc(const SkelBranch& b, double arc) {
  for (int i = 1; i < b.NodeCount(); ++i) {
    const SkelNode &n0 = b.Nodes[i], &n1 = b.Nodes[i + 1];
    if (arc <= n1.ArcLength) {
      const double span = n1.ArcLength - n0.ArcLength;
      return Lerp(n0.Position, n1.Position, span > 0 ? (arc - n0.ArcLength) / span : 0);
    }
  }
  return b.Nodes[b.NodeCount()].Position;
}

class WindOfGrownTrees : public ::testing::TestWithParam<std::string> {};

TEST_P(WindOfGrownTrees, BendsFromAStillBaseAndAgreesAcrossForks) {
  const Tree tree = Grown(GetParam());
  ASSERT_GT(tree.BranchCount(), 1);
  ASSERT_GT(tree.LeafCount(), 0);
  const TreeWind wind = MeasureTreeWind(tree);
  ASSERT_GT(wind.MaxReach, 0);

  // the trunk base does not move: no weight on its first ring nor anywhere below ground
  const WindVertex base = RingWind(tree, wind, 1, 0);
  EXPECT_EQ(base.MainBend, 0);
  EXPECT_EQ(base.BranchSway, 0);
  EXPECT_EQ(base.Flutter, 0);

  float highest = 0;
  std::set<float> phases;
  for (int k = 1; k <= tree.BranchCount(); ++k) {
    SCOPED_TRACE("branch " + std::to_string(k));
    const SkelBranch& b = tree.Branches[k];
    ASSERT_GT(b.RingCount, 0);
    const WindVertex first = RingWind(tree, wind, k, 0);
    phases.insert(first.BranchPhase);
    WindVertex before = first;
    for (int ring = 0; ring < b.RingCount; ++ring) {
      const WindVertex w = RingWind(tree, wind, k, ring);
      // bounded, rising from base to tip, one phase, pivot and direction per branch
      for (const float weight : {w.MainBend, w.BranchSway}) {
        ASSERT_GE(weight, 0);
        ASSERT_LE(weight, 1);
      }
      ASSERT_GE(w.MainBend, before.MainBend) << "ring " << ring;
      ASSERT_GE(w.BranchSway, before.BranchSway) << "ring " << ring;
      ASSERT_EQ(w.BranchPhase, first.BranchPhase);
      ASSERT_EQ(w.Pivot, first.Pivot);
      ASSERT_EQ(w.Direction, first.Direction);
      ASSERT_EQ(w.Flutter, 0);
      // the main bend rises with height: the distance along the branches from the ground is
      // at least the height
      const double height = b.Nodes[ring + 1].Position.Y;
      if (height <= 0 && b.Parent == 0) {
        ASSERT_EQ(w.MainBend, 0);
      }
      ASSERT_GE(std::sqrt(w.MainBend) * wind.MaxReach, height * (1 - 1e-5) - 1e-9)
          << "ring " << ring;
      before = w;
      highest = std::max(highest, w.MainBend);
    }
    EXPECT_NEAR(Length(first.Direction), 1, 1e-9);

    if (b.Parent == 0) {
      // growth names no parent for the trunk only
      EXPECT_EQ(k, 1);
      EXPECT_EQ(before.BranchSway, 0);  // the main bend moves the trunk
      continue;
    }
    // a branch leaves an earlier one, at its pivot on the parent's axis, within its bark
    ASSERT_LT(b.Parent, k);
    const SkelBranch& parent = tree.Branches[b.Parent];
    const Nearest on = NearestOnAxis(tree, parent, first.Pivot);
    EXPECT_LE(on.Distance, on.Radius + 1e-9);
    EXPECT_LT(on.Distance, 1e-6);
    EXPECT_EQ(first.Pivot, b.Start);
    EXPECT_LT(Length(Subtract(PointAtArc(parent, b.ParentArcLength), b.Start)), 1e-5);
    EXPECT_EQ(first.BranchSway, 0);
    EXPECT_EQ(before.BranchSway, 1);  // its tip
    // where it leaves, it bends exactly as much as its parent there
    EXPECT_NEAR(first.MainBend,
                std::pow(WindReach(wind, b.Parent, b.ParentArcLength) / wind.MaxReach, 2), Eps);
  }
  EXPECT_FLOAT_EQ(highest, 1);  // the farthest tip
  // phases differ between branches (a few may share a value by chance)
  EXPECT_GE(phases.size(), static_cast<std::size_t>(tree.BranchCount()) * 95 / 100);

  // the lower trunk barely moves: a third of the way up from the ground
  const BranchWind& trunk = wind.Branches[1];
  const double third = trunk.GroundArc + (trunk.Length - trunk.GroundArc) / 3;
  EXPECT_LT(std::pow(WindReach(wind, 1, third) / wind.MaxReach, 2), 0.15);
}

TEST_P(WindOfGrownTrees, LeavesFlutterFromStalkToTipAndHangOnTheirTwig) {
  const Tree tree = Grown(GetParam());
  const TreeWind wind = MeasureTreeWind(tree);

  // growth records each leaf's branch as the leaf slots lay them out, branch after branch
  int i = 1;
  for (int k = 1; k <= tree.BranchCount(); ++k) {
    const int64_t count = PlanBranchSlots(tree, tree.Branches[k]).LeafCount();
    for (int64_t n = 0; n < count; ++n, ++i) ASSERT_EQ(tree.Leaves[i].Branch, k) << "leaf " << i;
  }
  ASSERT_EQ(i, tree.LeafCount() + 1);

  std::set<float> leafPhases;
  for (i = 1; i <= tree.LeafCount(); ++i) {
    SCOPED_TRACE("leaf " + std::to_string(i));
    const Leaf& leaf = tree.Leaves[i];
    ASSERT_GT(leaf.LastVertex, 1);
    const LeafWindFrame frame = MeasureLeafWind(tree, wind, i);
    // the leaf moves with the point of its branch where it sits
    const SkelBranch& b = tree.Branches[leaf.Branch];
    const WindVertex twig = RingWind(tree, wind, leaf.Branch, 0);
    const double arc = PointAndArcOnBranch(b, leaf.BranchT).Arc;
    const WindVertex tip = RingWind(tree, wind, leaf.Branch, b.RingCount - 1);
    float stalk = -1, top = -1;
    for (int j = 0; j <= leaf.LastVertex; ++j) {
      const WindVertex w = LeafVertexWind(frame, leaf, j);
      ASSERT_EQ(w.Pivot, twig.Pivot);
      ASSERT_EQ(w.Direction, twig.Direction);
      ASSERT_EQ(w.BranchPhase, twig.BranchPhase);
      ASSERT_EQ(w.LeafPhase, frame.Shared.LeafPhase);
      ASSERT_EQ(w.MainBend, frame.Shared.MainBend);
      ASSERT_GE(w.Flutter, 0);
      ASSERT_LE(w.Flutter, 1);
      if (j == 0) stalk = w.Flutter;
      top = std::max(top, w.Flutter);
    }
    EXPECT_EQ(stalk, 0);
    EXPECT_EQ(top, 1);
    EXPECT_NEAR(frame.Shared.MainBend,
                std::pow(WindReach(wind, leaf.Branch, arc) / wind.MaxReach, 2), Eps);
    EXPECT_LE(frame.Shared.MainBend, tip.MainBend + Eps);
    EXPECT_LE(frame.Shared.BranchSway, tip.BranchSway + Eps);
    // the tip vertex: farthest along the leaf's length from its stalk
    int far = 0;
    double farthest = -1;
    for (int j = 0; j <= leaf.LastVertex; ++j) {
      const Vector3 d =
          Subtract(leaf.Vertices[static_cast<std::size_t>(j)].Position, leaf.Vertices[0].Position);
      const Vector3 axis = Normalize(leaf.LengthAxis);
      const double along = d.X * axis.X + d.Y * axis.Y + d.Z * axis.Z;
      if (along > farthest) {
        farthest = along;
        far = j;
      }
    }
    EXPECT_EQ(LeafWind(tree, wind, i, far).Flutter, 1);
    leafPhases.insert(frame.Shared.LeafPhase);
  }
  EXPECT_GE(leafPhases.size(), static_cast<std::size_t>(tree.LeafCount()) * 95 / 100);
}

// The default tree, a broad oak, a willow whose twigs hang down and a spruce whose leader is
// its highest point.
INSTANTIATE_TEST_SUITE_P(Trees, WindOfGrownTrees,
                         ::testing::Values("", "English_Oak", "Weeping_Willow", "Norway_Spruce"),
                         [](const auto& info) {
                           return info.param.empty() ? std::string("DefaultTree") : info.param;
                         });

TEST(WindData, RegrowingWithTheSameSeedGivesTheSameDataAndAnotherSeedOtherPhases) {
  const Tree a = Grown(""), b = Grown(""), c = test::GrownDefaultTree(8);
  const TreeWind wa = MeasureTreeWind(a), wb = MeasureTreeWind(b), wc = MeasureTreeWind(c);
  ASSERT_EQ(a.BranchCount(), c.BranchCount());
  int samePhase = 0;
  for (int k = 1; k <= a.BranchCount(); ++k) {
    for (int ring = 0; ring < a.Branches[k].RingCount; ++ring) {
      const WindVertex x = RingWind(a, wa, k, ring), y = RingWind(b, wb, k, ring);
      ASSERT_EQ(x.MainBend, y.MainBend);
      ASSERT_EQ(x.BranchSway, y.BranchSway);
      ASSERT_EQ(x.BranchPhase, y.BranchPhase);
      ASSERT_EQ(x.Pivot, y.Pivot);
    }
    samePhase += RingWind(a, wa, k, 0).BranchPhase == RingWind(c, wc, k, 0).BranchPhase;
  }
  for (int i = 1; i <= a.LeafCount(); ++i)
    for (int j = 0; j <= a.Leaves[i].LastVertex; ++j) {
      const WindVertex x = LeafWind(a, wa, i, j), y = LeafWind(b, wb, i, j);
      ASSERT_EQ(x.Flutter, y.Flutter);
      ASSERT_EQ(x.LeafPhase, y.LeafPhase);
    }
  EXPECT_LT(samePhase, 3);
}

// Hand-made models name no parents and leaves name no branch: every branch is then a trunk
// of its own and the leaves flutter about their stalks, all weights still in 0..1.
TEST(WindData, ModelsWithoutRecordedParentsStayBounded) {
  Tree tree = Grown("");
  for (SkelBranch& b : tree.Branches) b.Parent = 0;
  for (Leaf& leaf : tree.Leaves) leaf.Branch = 0;
  tree.Branches[5].Parent = 7;  // a later branch is no parent either
  const TreeWind wind = MeasureTreeWind(tree);
  for (int k = 1; k <= tree.BranchCount(); ++k) {
    const WindVertex w = RingWind(tree, wind, k, tree.Branches[k].RingCount - 1);
    EXPECT_EQ(w.BranchSway, 0);
    EXPECT_GE(w.MainBend, 0);
    EXPECT_LE(w.MainBend, 1);
  }
  const WindVertex leaf = LeafWind(tree, wind, 1, 0);
  EXPECT_EQ(leaf.MainBend, 0);
  EXPECT_EQ(leaf.Pivot, tree.Leaves[1].Vertices[0].Position);
}

}  // namespace
}  // namespace grove
