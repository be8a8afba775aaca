#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "generation/generation_limits.h"
#include "generation/skin.h"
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

// The default parameters for a hand-made skeleton. With TreeHeight 10 and MaxY 10 a skeleton
// unit is a metre, so a node radius R (units of 10 m) makes a ring of radius 10 R.
Tree DefaultTreeWithoutSkeleton() {
  Tree tree;
  BuildDefaultTree(tree);
  tree.MaxY = 10;
  return tree;
}

double Distance(const Vector3& a, const Vector3& b) {
  return Length(Subtract(a, b));
}

TEST(SkinResolution, FollowsTheThicknessTable) {
  struct Row {
    double e;
    int sides;
  };
  // At each threshold the next row applies: "e above 600" gives 3, e exactly 600 gives 4.
  const Row rows[] = {{2000, 3}, {600.5, 3}, {600, 4}, {401, 4}, {400, 5}, {250, 6},
                      {135, 8},  {81, 10},   {45, 12}, {40, 12}, {27, 18}, {15, 24},
                      {9, 36},   {5, 45},    {3, 60},  {2, 90},  {0.5, 90}};
  for (const Row& row : rows) {
    EXPECT_EQ(RingSidesForRadius(2 / row.e), row.sides) << "e = " << row.e;
  }
  // Radius 0 (no thickness) and a negative or unset radius still give a ring.
  EXPECT_EQ(RingSidesForRadius(0), 3);
  EXPECT_EQ(RingSidesForRadius(-1), 90);
  EXPECT_EQ(RingSidesForRadius(std::nan("")), 90);
}

TEST(SkinResolution, TheFirstIterationGetsMoreSidesAndAtLeast36) {
  Tree tree = DefaultTreeWithoutSkeleton();
  SkelBranch b = MakeBranch(Line({0, 0, 0}, {0, 1, 0}, 2), 0.05, 1, 1);  // e = 40: 12 sides
  tree.FluteCount = 4;
  EXPECT_EQ(RingSides(tree, b), 36);  // 24, raised to 36
  tree.FluteCount = 9;
  EXPECT_EQ(RingSides(tree, b), 48);
  b.Radius = 2.0 / 8;  // e = 8: 36 sides, doubled
  tree.FluteCount = 8;
  EXPECT_EQ(RingSides(tree, b), 72);
  b.IterationIndex = 2;
  EXPECT_EQ(RingSides(tree, b), 36);
  b.Radius = 0.05;
  EXPECT_EQ(RingSides(tree, b), 12);  // only the first iteration has the minimum
}

// A straight vertical branch of 12 nodes and 36 sides in iteration 2, nothing fluted.
struct StraightBranch : ::testing::Test {
  Tree tree = DefaultTreeWithoutSkeleton();
  RecordingUi ui;
  const double radius = 2.0 / 7;  // e = 7: 36 sides
  void SetUp() override {
    tree.Branches.push_back(MakeBranch(Line({1, 0, 2}, {1, 3, 2}, 12), radius, 2));
  }
};

TEST_F(StraightBranch, GridOfExactCirclesWithEvenUAndNodeV) {
  SetRandomChainValue(0.5f);
  SkinBranches(tree, ui);
  const SkelBranch& b = tree.Branches[1];
  ASSERT_EQ(b.Sides, 36);
  ASSERT_EQ(b.RingCount, 12);
  EXPECT_EQ(b.Vertices.size(), 444u);
  EXPECT_EQ(b.Vertices.capacity(), 444u);  // no slack
  EXPECT_EQ(tree.It(2).VertexTotal, 444);
  EXPECT_EQ(tree.It(2).PolygonTotal, 792);
  const double r0 = radius * 10;  // TreeHeight 10, MaxY 10
  for (int ring = 0; ring < b.RingCount; ++ring) {
    const Vector3 centre = b.Nodes[ring + 1].Position;
    for (int c = 0; c <= b.Sides; ++c) {
      const MeshVertex& v = b.Vertex(ring, c);
      EXPECT_NEAR(Distance(v.Position, centre), r0, 1e-12);
      EXPECT_NEAR(v.Position.Y, centre.Y, 1e-12);  // the ring lies square to the branch
      EXPECT_NEAR(v.U, static_cast<double>(c) / 36, 1e-6);
      EXPECT_EQ(v.V, static_cast<float>(b.Nodes[ring + 1].T));
    }
    // The seam column repeats column 0 exactly; its U is 1.
    EXPECT_EQ(b.Vertex(ring, 36).Position, b.Vertex(ring, 0).Position);
    EXPECT_EQ(b.Vertex(ring, 36).Normal, b.Vertex(ring, 0).Normal);
    EXPECT_EQ(b.Vertex(ring, 36).U, 1.0f);
  }
}

TEST_F(StraightBranch, NormalsPointOutwardAndAreUnitForACylinder) {
  SkinBranches(tree, ui);
  const SkelBranch& b = tree.Branches[1];
  for (int ring = 0; ring < b.RingCount; ++ring) {
    const Vector3 centre = b.Nodes[ring + 1].Position;
    for (int c = 0; c <= b.Sides; ++c) {
      const MeshVertex& v = b.Vertex(ring, c);
      const Vector3 out = Normalize(Subtract(v.Position, centre));
      const Vector3& n = v.Normal;
      // around and along are square on a cylinder, so the normal has length 1 and runs
      // straight out (up to the chord's small angle)
      EXPECT_NEAR(Length(n), 1, 1e-9);
      EXPECT_GT(n.X * out.X + n.Y * out.Y + n.Z * out.Z, 0.999);
    }
  }
}

TEST_F(StraightBranch, ExportMeshFalseLeavesTheBranchWithoutRingsAndLogsZero) {
  tree.It(2).ExportMesh = false;
  SkinBranches(tree, ui);
  EXPECT_TRUE(tree.Branches[1].Vertices.empty());
  EXPECT_EQ(tree.Branches[1].RingCount, 0);
  EXPECT_EQ(tree.It(2).VertexTotal, 0);
  EXPECT_EQ(tree.It(2).PolygonTotal, 0);
  tree.It(2).BranchTotal = 1;
  SkinBranches(tree, ui);
  bool found = false;
  for (const std::string& line : ui.lines) {
    if (line == "Iteration 02: 1 Branches, 0 Vertices, 0 Polygons") found = true;
  }
  EXPECT_TRUE(found);
}

TEST_F(StraightBranch, JitterDrawsOncePerColumnAndRepeatsForTheSameChain) {
  tree.MeshDeviation = 0.5;
  SetRandomChainValue(0.125f);
  SkinBranches(tree, ui);
  const std::vector<MeshVertex> first = tree.Branches[1].Vertices;
  const float after = RandomChainValue();

  // 12 rings of 37 draws each, continuing the chain without reseeding.
  SetRandomChainValue(0.125f);
  for (int i = 0; i < 12 * 37; ++i) NextRandom(0);
  EXPECT_EQ(after, RandomChainValue());

  SetRandomChainValue(0.125f);
  SkinBranches(tree, ui);
  EXPECT_EQ(tree.Branches[1].Vertices, first);  // bit for bit

  const SkelBranch& b = tree.Branches[1];
  bool varies = false;
  for (int ring = 0; ring < b.RingCount; ++ring) {
    const Vector3 centre = b.Nodes[ring + 1].Position;
    for (int c = 0; c <= b.Sides; ++c) {
      const double r = Distance(b.Vertex(ring, c).Position, centre) / (radius * 10);
      EXPECT_GE(r, 0.75 - 1e-12);
      EXPECT_LT(r, 1.25);
      if (std::abs(r - 1) > 0.01) varies = true;
    }
    EXPECT_EQ(b.Vertex(ring, 36).Position, b.Vertex(ring, 0).Position);
    EXPECT_EQ(b.Vertex(ring, 36).U, 1.0f);
  }
  EXPECT_TRUE(varies);
}

TEST_F(StraightBranch, AMeshTooLargeForMemoryIsRefusedAndNothingChanges) {
  SkinBranches(tree, ui);
  const SkelBranch before = tree.Branches[1];
  tree.MeshDeviation = 0.5;
  SetGeneratedMemoryLimit(20000);  // the skeleton fits, its 444 vertices (28 KB) do not
  ui.lines.clear();
  SkinBranches(tree, ui);
  SetGeneratedMemoryLimit(0);
  ASSERT_EQ(ui.lines.size(), 2u);  // the separator and the reason
  EXPECT_EQ(ui.lines[1].rfind("Tree too large: 444 Branch Vertices (", 0), 0u) << ui.lines[1];
  EXPECT_EQ(tree.Branches[1], before);
  EXPECT_EQ(tree.It(2).VertexTotal, 444);
}

// A user interface whose windows act on the tree whenever the stage lets them run.
struct MeddlingUi : RecordingUi {
  std::function<void()> meddle;
  void ProcessPendingEvents() override {
    RecordingUi::ProcessPendingEvents();
    if (meddle) meddle();
  }
};

TEST(SkinWhileWindowsRun, EditsDuringTheRunWaitForTheNextRun) {
  Tree tree = DefaultTreeWithoutSkeleton();
  for (int k = 0; k < 45; ++k) {
    tree.Branches.push_back(MakeBranch(Line({0, 0, 0}, {0, 1, 0}, 3), 0.05, 2));
  }
  MeddlingUi ui;
  int runs = 0;
  ui.meddle = [&] {
    if (++runs < 2) return;  // the first run is before the stage starts reading
    tree.It(2).ExportMesh = false;
    tree.MeshDeviation = 5;
  };
  SkinBranches(tree, ui);
  for (const SkelBranch& b : tree.Branches) {
    ASSERT_EQ(b.Vertices.size(), 39u);  // skinned, as a round ring of radius 0.5
    EXPECT_NEAR(Distance(b.Vertex(1, 5).Position, b.Nodes[2].Position), 0.5, 1e-12);
  }
  EXPECT_EQ(tree.It(2).VertexTotal, 45 * 39);
}

TEST(SkinWhileWindowsRun, ANewSkeletonStopsTheRun) {
  Tree tree = DefaultTreeWithoutSkeleton();
  for (int k = 0; k < 45; ++k) {
    tree.Branches.push_back(MakeBranch(Line({0, 0, 0}, {0, 1, 0}, 3), 0.05, 2));
  }
  MeddlingUi ui;
  int runs = 0;
  ui.meddle = [&] {
    if (++runs == 3) tree.Branches.clear();  // at branch 21
  };
  SkinBranches(tree, ui);
  EXPECT_EQ(tree.BranchCount(), 0);
  EXPECT_EQ(ui.lines.back(), "Skinning stopped: the skeleton was replaced while it was skinned.");
  EXPECT_FALSE(ui.progress.back().visible);
}

TEST(SkinLog, IterationLinesFromTheLastDownThenTotals) {
  Tree tree = DefaultTreeWithoutSkeleton();
  RecordingUi ui;
  // one branch in each iteration; iteration 1's is the trunk
  for (int a = 1; a <= 5; ++a) {
    tree.Branches.push_back(MakeBranch(Line({0, 0, 0}, {0, 1, 0}, a + 1), 0.05, a, a == 1 ? 1 : 2));
    tree.It(a).BranchTotal = a * 3;
  }
  tree.It(4).ExportMesh = false;
  SkinBranches(tree, ui);
  // trunk: 36 sides; others: 12 sides; rings = nodes = a + 1
  const std::vector<std::string> expected = {
      "Iteration 05: 15 Branches, 78 Vertices, 120 Polygons",
      "Iteration 04: 12 Branches, 0 Vertices, 0 Polygons",
      "Iteration 03: 9 Branches, 52 Vertices, 72 Polygons",
      "Iteration 02: 6 Branches, 39 Vertices, 48 Polygons",
      "Iteration 01: 3 Branches, 74 Vertices, 72 Polygons",
      "Totals: 243 Branch Vertices, 312 Polygons",
  };
  std::vector<std::string> lines;
  for (const std::string& l : ui.lines) {
    if (l.find("---") == std::string::npos) lines.push_back(l);  // the separators
  }
  EXPECT_EQ(lines, expected);
  // progress: starts with its text, ends hidden
  ASSERT_FALSE(ui.progress.empty());
  EXPECT_EQ(ui.progress.front().text, "Generating Branch Skin...");
  EXPECT_FALSE(ui.progress.back().visible);
}

TEST(SkinBranchesRobustness, DegenerateSkeletonsAndScalesStayFinite) {
  for (int variant = 0; variant < 4; ++variant) {
    Tree tree = DefaultTreeWithoutSkeleton();
    RecordingUi ui;
    if (variant == 0) tree.TreeHeight = 0;
    if (variant == 1) tree.MaxY = 0;
    if (variant == 2) tree.FluteStart = 0;
    if (variant == 3) tree.FlutePower = 0;
    tree.GrowthBelowGround = 0.2;
    SkelBranch trunk = MakeBranch(Line({0, -0.2, 0}, {0, 1, 0}, 7), 0.05, 1, 1);
    for (SkelNode& n : trunk.Nodes) n.T = n.Position.Y;  // negative below ground
    tree.Branches.push_back(trunk);
    tree.Branches.push_back(MakeBranch({{0, 1, 0}}, 0.01, 2));             // one node
    tree.Branches.push_back(MakeBranch({{0, 1, 0}, {0, 1, 0}}, 0.01, 2));  // zero length
    SkelBranch stray = MakeBranch(Line({0, 0, 0}, {1, 0, 0}, 3), 0.01, 9);
    tree.Branches.push_back(stray);  // iteration not in use: not skinned
    SkinBranches(tree, ui);
    for (const SkelBranch& b : tree.Branches) {
      for (const MeshVertex& v : b.Vertices) {
        for (double x : {v.Position.X, v.Position.Y, v.Position.Z, v.Normal.X, v.Normal.Y,
                         v.Normal.Z, static_cast<double>(v.U), static_cast<double>(v.V)}) {
          ASSERT_TRUE(std::isfinite(x)) << "variant " << variant;
        }
      }
    }
    EXPECT_EQ(tree.Branches[2].Vertices.size(), 7u);  // one ring of 6 sides
    EXPECT_EQ(tree.It(2).PolygonTotal, 2 * 6);        // the zero-length branch
    EXPECT_TRUE(tree.Branches[4].Vertices.empty());
  }
}

TEST(Flute, FactorByTypeDepthAndAngle) {
  Tree tree = DefaultTreeWithoutSkeleton();  // amount 1, count 4, power 2, start 0.5
  // At the ground the depth is 1, so the factor is 1 + the profile. The angles are those where
  // c = cos(4 theta / 2) is 1, 0.5 and 0.1; type 1 sees cos(4 theta) = 2 c^2 - 1, that is 1,
  // -0.5 and -0.98. Worked by hand:
  //   type 1: 0.55 + 0.45 x (1, -0.5, -0.98)        = 1, 0.325, 0.109
  //   type 2: 0.1 + 0.9 x c^6 (1, 1/64, 1e-6)        = 1, 0.1140625, 0.1000009
  //   type 3: 0.1 + 0.9 x c                          = 1, 0.55, 0.19
  //   type 4: 0.1 + 0.9 x c^0.5 (1, 2^-0.5, 10^-0.5) = 1, 0.73639610306789, 0.38460498941515
  //   type 5: 0.1 + 0.9 x c^0.2 (1, 2^-0.2, 10^-0.2) = 1, 0.88349550696651, 0.66786161003217
  //   type 6: q = c^0.1 (1, 2^-0.1 = 0.93303299153681, 10^-0.1 = 0.79432823472428), kept when
  //           0.85 or more, else 0.1                 = 1, 0.93303299153681, 0.1
  //   type 0 and unknown types: 1 everywhere.
  struct Row {
    int type;
    double factor[3];
  };
  const Row rows[] = {
      {1, {2, 1.325, 1.109}},
      {2, {2, 1.1140625, 1.1000009}},
      {3, {2, 1.55, 1.19}},
      {4, {2, 1.73639610306789, 1.38460498941515}},
      {5, {2, 1.88349550696651, 1.66786161003217}},
      {6, {2, 1.93303299153681, 1.1}},
      {0, {2, 2, 2}},
      {7, {2, 2, 2}},
  };
  const double angles[3] = {0, std::acos(0.5) / 2, std::acos(0.1) / 2};
  for (const Row& row : rows) {
    tree.FluteType = static_cast<int16_t>(row.type);
    for (int a = 0; a < 3; ++a) {
      EXPECT_NEAR(FluteFactor(tree, 0, angles[a]), row.factor[a], 1e-13)
          << "type " << row.type << ", angle " << angles[a];
    }
  }
  tree.FluteType = 1;
  EXPECT_NEAR(FluteFactor(tree, 0.25, 0), 1.25, 1e-12);  // (1 - 0.5)^2 of the full depth
  EXPECT_EQ(FluteFactor(tree, 0.5, 0), 1);
  EXPECT_EQ(FluteFactor(tree, 0.9, 0), 1);
  EXPECT_NEAR(FluteFactor(tree, -0.5, 0), 3, 1e-12);  // below ground: linear, b = 2
  EXPECT_NEAR(FluteFactor(tree, -1, 0), 4, 1e-12);
}

TEST(Flute, StartZeroAndPowerZeroStayFinite) {
  Tree tree = DefaultTreeWithoutSkeleton();
  tree.FluteType = 1;
  // FluteStart 0: the flutes end at the ground; a round trunk everywhere.
  tree.FluteStart = 0;
  for (double t : {-1.0, -0.1, 0.0, 0.3, 1.0}) EXPECT_EQ(FluteFactor(tree, t, 0), 1) << t;
  tree.FluteStart = -0.5;  // only a hand-edited file holds this
  EXPECT_EQ(FluteFactor(tree, -0.2, 0), 1);
  // FlutePower 0: full depth up to FluteStart, gone above, linear below ground.
  tree.FluteStart = 0.5;
  tree.FlutePower = 0;
  EXPECT_EQ(FluteFactor(tree, 0, 0), 2);
  EXPECT_EQ(FluteFactor(tree, 0.49, 0), 2);
  EXPECT_EQ(FluteFactor(tree, 0.5, 0), 1);
  EXPECT_NEAR(FluteFactor(tree, -0.5, 0), 3, 1e-12);
  tree.FlutePower = -2;  // counts as 0
  EXPECT_EQ(FluteFactor(tree, 0.25, 0), 2);
  EXPECT_NEAR(FluteFactor(tree, -0.5, 0), 3, 1e-12);
}

TEST(Flute, UFollowsThePerimeterOfAFlutedRing) {
  // A four-sided ring at the ground of a trunk with one flute of type 1: radii
  // 1 x (1 + 0.55 + 0.45 cos theta) = 2, 1.55, 1.1, 1.55 at theta = 0, 90, 180, 270 degrees,
  // points (0, 2), (1.55, 0), (0, -1.1), (-1.55, 0). The sides are sqrt(2^2 + 1.55^2) =
  // 2.5303161857760 and sqrt(1.1^2 + 1.55^2) = 1.9006577808748 (twice each), the perimeter
  // 8.8619479333016, so U is 0, 0.28552595939630, 0.5, 0.71447404060370, 1.
  Tree tree = DefaultTreeWithoutSkeleton();
  tree.FluteCount = 1;
  tree.Branches.push_back(MakeBranch(Line({0, 0, 0}, {0, 1, 0}, 2), 0.1, 1, 1));
  SkelBranch& b = tree.Branches[1];
  b.Sides = 4;
  b.RingCount = 2;
  b.Vertices.resize(10);
  BuildRing(tree, 1, 1, true);
  const double u[5] = {0, 0.28552595939630, 0.5, 0.71447404060370, 1};
  const double r[5] = {2, 1.55, 1.1, 1.55, 2};
  for (int c = 0; c <= 4; ++c) {
    EXPECT_NEAR(b.Vertex(0, c).U, u[c], 1e-7) << c;
    EXPECT_NEAR(Distance(b.Vertex(0, c).Position, b.Nodes[1].Position), r[c], 1e-12) << c;
  }
}

TEST(Flute, TheTrunkAloneIsFluted) {
  Tree tree = DefaultTreeWithoutSkeleton();
  RecordingUi ui;
  tree.Branches.push_back(MakeBranch(Line({0, 0, 0}, {0, 1, 0}, 3), 0.05, 1, 1));
  tree.Branches.push_back(MakeBranch(Line({0, 0, 0}, {0, 1, 0}, 3), 0.05, 1, 2));
  SkinBranches(tree, ui);
  for (int k = 1; k <= 2; ++k) {
    const SkelBranch& b = tree.Branches[k];
    const double r0 = 0.5;  // 0.05 x 10
    for (int c = 0; c <= b.Sides; ++c) {
      const double r = Distance(b.Vertex(0, c).Position, b.Nodes[1].Position);
      const double expected = k == 1 ? r0 * FluteFactor(tree, 0, c * 2 * Pi / b.Sides) : r0;
      EXPECT_NEAR(r, expected, 1e-9) << k << " " << c;
    }
  }
  // Beyond FluteStart the trunk is round again.
  const SkelBranch& trunk = tree.Branches[1];
  for (int c = 0; c <= trunk.Sides; ++c) {
    EXPECT_NEAR(Distance(trunk.Vertex(2, c).Position, trunk.Nodes[3].Position), 0.5, 1e-9);
  }
}

}  // namespace
}  // namespace grove
