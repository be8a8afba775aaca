// What the preview's lists hold, checked through a recording sink: no OpenGL context needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "model/templates.h"
#include "preview/preview_lists.h"

namespace grove {
namespace {

struct Primitive {
  PrimitiveKind Kind;
  std::array<float, 3> Colour;
  bool Textured;
  std::vector<Vector3> Positions;
  std::vector<std::array<float, 2>> TexCoords;
};

// Records the walks: per list its primitives, and every progress value.
struct RecordingSink {
  std::vector<std::vector<Primitive>> Lists;  // index = list number
  std::vector<float> Reports;
  std::array<float, 3> colour{};
  bool textured = false;
  int current = -1;

  explicit RecordingSink(int n) : Lists(static_cast<std::size_t>(n + 1)) {}
  void BeginList(int i) { current = i; }
  void EndList() { current = -1; }
  void Progress(float v) { Reports.push_back(v); }
  void Texture(bool on) { textured = on; }
  void Colour(const std::array<float, 3>& c) { colour = c; }
  void Begin(PrimitiveKind k) {
    Lists[static_cast<std::size_t>(current)].push_back({k, colour, textured, {}, {}});
  }
  void End() {}
  void Point(const Vector3& p) {
    Lists[static_cast<std::size_t>(current)].back().Positions.push_back(p);
  }
  void Vertex(float u, float v, const Vector3&, const Vector3& p) {
    Lists[static_cast<std::size_t>(current)].back().Positions.push_back(p);
    Lists[static_cast<std::size_t>(current)].back().TexCoords.push_back({u, v});
  }
};
using Sink = RecordingSink;

// A tree with `iterations` levels, a branch per entry of `branchIterations` (two nodes each,
// the node positions encode the branch number), and `leaves` leaves.
Tree MakeTree(int iterations, const std::vector<int>& branchIterations, int leaves) {
  Tree tree;
  BuildDefaultTree(tree);
  tree.Iterations.resize(std::max(iterations, tree.Iterations.size()));
  tree.IterationCount = iterations;
  for (int i = 1; i <= iterations; ++i) tree.It(i).ExportMesh = tree.It(i).ExportUV = true;
  int j = 0;
  for (int it : branchIterations) {
    ++j;
    SkelBranch b;
    b.IterationIndex = static_cast<int16_t>(it);
    for (int k = 0; k < 3; ++k) {
      SkelNode node;
      node.Position = {static_cast<double>(j), static_cast<double>(k), 0};
      b.Nodes.push_back(node);
    }
    b.Sides = 2;
    b.RingCount = 3;
    for (int r = 0; r < 3; ++r) {
      for (int s = 0; s <= 2; ++s) {
        MeshVertex v;
        v.Position = {static_cast<double>(j), static_cast<double>(r), static_cast<double>(s)};
        v.U = s * 0.5f;
        v.V = r * 0.5f;
        b.Vertices.push_back(v);
      }
    }
    tree.Branches.push_back(b);
  }
  for (int k = 1; k <= leaves; ++k) {
    Leaf leaf;
    leaf.LastVertex = 2;
    for (int v = 0; v <= 2; ++v) {
      MeshVertex mv;
      mv.Position = {static_cast<double>(k), static_cast<double>(v), 0};
      leaf.Vertices.push_back(mv);
    }
    tree.Leaves.push_back(leaf);
  }
  return tree;
}

// The leaf numbers of one leaf list, read back from the fans' first vertex.
std::vector<int> LeafNumbers(const std::vector<Primitive>& list) {
  std::vector<int> numbers;
  for (const Primitive& p : list) numbers.push_back(static_cast<int>(p.Positions[0].X));
  return numbers;
}

TEST(PreviewLeafLists, LeavesAreDealtRoundTheLists) {
  Tree tree = MakeTree(3, {1}, 10);
  Sink sink(3);
  WalkLeafLists(tree, sink);
  EXPECT_EQ(LeafNumbers(sink.Lists[1]), (std::vector<int>{1, 4, 7, 10}));
  EXPECT_EQ(LeafNumbers(sink.Lists[2]), (std::vector<int>{2, 5, 8}));
  EXPECT_EQ(LeafNumbers(sink.Lists[3]), (std::vector<int>{3, 6, 9}));
  EXPECT_TRUE(sink.Lists[0].empty());
  EXPECT_EQ(DealLeaves(10, 3),
            (std::vector<std::vector<int>>{{1, 4, 7, 10}, {2, 5, 8}, {3, 6, 9}}));
  // Each leaf is one fan over its vertices 0..LastVertex in order.
  ASSERT_EQ(sink.Lists[2][0].Kind, PrimitiveKind::TriangleFan);
  EXPECT_EQ(sink.Lists[2][0].Positions, (std::vector<Vector3>{{2, 0, 0}, {2, 1, 0}, {2, 2, 0}}));
}

TEST(PreviewLeafLists, LeavesOfIterationsWithoutMeshAreStillDrawnAndProgressIsSparse) {
  Tree tree = MakeTree(3, {1}, 250);
  for (int i = 1; i <= 3; ++i) tree.It(i).ExportMesh = false;
  Sink sink(3);
  WalkLeafLists(tree, sink);
  std::size_t total = 0;
  for (int i = 1; i <= 3; ++i) total += sink.Lists[static_cast<std::size_t>(i)].size();
  EXPECT_EQ(total, 250u);
  // Offsets e = 1, 4, 7, ... report when e mod 100 < 3: e = 1, 100, 202 (list 1 has 84
  // leaves: e up to 250).
  std::vector<float> expected;
  for (int i = 1; i <= 3; ++i) {
    for (int e = 1; e + i - 1 <= 250; e += 3) {
      if (e % 100 < 3) expected.push_back(LeafBuildProgress(i, e, 250, 3));
    }
  }
  EXPECT_EQ(sink.Reports, expected);
  EXPECT_FLOAT_EQ(sink.Reports.front(), static_cast<float>(100.0 * (1.0 / 250) / 3));
  EXPECT_EQ(expected.size(), 9u);
}

TEST(PreviewSkeletonLists, BranchesGoToTheirIterationInStoredOrderWithItsColour) {
  Tree tree = MakeTree(3, {1, 2, 3, 2, 2}, 0);
  tree.It(3).ExportMesh = false;
  Sink sink(3);
  WalkSkeletonLists(tree, sink);
  ASSERT_EQ(sink.Lists[1].size(), 1u);
  ASSERT_EQ(sink.Lists[2].size(), 3u);
  EXPECT_TRUE(sink.Lists[3].empty());  // no mesh export: no lines
  EXPECT_EQ(sink.Lists[2][0].Positions[0].X, 2);
  EXPECT_EQ(sink.Lists[2][1].Positions[0].X, 4);
  EXPECT_EQ(sink.Lists[2][2].Positions[0].X, 5);
  EXPECT_EQ(sink.Lists[1][0].Kind, PrimitiveKind::LineStrip);
  EXPECT_EQ(sink.Lists[1][0].Positions, (std::vector<Vector3>{{1, 0, 0}, {1, 1, 0}, {1, 2, 0}}));
  EXPECT_EQ(sink.Lists[1][0].Colour, (std::array<float, 3>{1, 1, 0}));         // trunk yellow
  EXPECT_EQ(sink.Lists[2][0].Colour, (std::array<float, 3>{0.5f, 0.75f, 1}));  // light blue
}

TEST(PreviewSkeletonLists, ProgressEveryFiftyBranchesOfEveryListWithMesh) {
  std::vector<int> iterations(120, 1);
  Tree tree = MakeTree(2, iterations, 0);
  Sink sink(2);
  WalkSkeletonLists(tree, sink);
  const std::vector<float> expected = {
      BranchBuildProgress(1, 1, 120, 2),   BranchBuildProgress(1, 51, 120, 2),
      BranchBuildProgress(1, 101, 120, 2), BranchBuildProgress(2, 1, 120, 2),
      BranchBuildProgress(2, 51, 120, 2),  BranchBuildProgress(2, 101, 120, 2)};
  EXPECT_EQ(sink.Reports, expected);
  EXPECT_FLOAT_EQ(sink.Reports[4], static_cast<float>(100.0 * (1 + 51.0 / 120) / 2));
}

TEST(PreviewMeshLists, StripsPairNeighbouringRingsWithDoubledTextureCoordinates) {
  Tree tree = MakeTree(2, {1, 2}, 0);
  tree.Variations[0].Materials[0].PlainColour = {0.25, 0.5, 0.75};  // blue, green, red
  tree.It(2).ExportUV = false;
  Sink sink(2);
  WalkMeshLists(tree, true, sink);
  ASSERT_EQ(sink.Lists[1].size(), 2u);  // three rings: two strips
  const Primitive& strip = sink.Lists[1][0];
  EXPECT_EQ(strip.Kind, PrimitiveKind::TriangleStrip);
  ASSERT_EQ(strip.Positions.size(), 6u);
  // Ring r column s, then ring r + 1 column s, for s = 0..Sides.
  EXPECT_EQ(strip.Positions[0], (Vector3{1, 0, 0}));
  EXPECT_EQ(strip.Positions[1], (Vector3{1, 1, 0}));
  EXPECT_EQ(strip.Positions[4], (Vector3{1, 0, 2}));
  EXPECT_EQ(strip.Positions[5], (Vector3{1, 1, 2}));
  EXPECT_EQ(strip.TexCoords[5], (std::array<float, 2>{2.0f, 1.0f}));
  EXPECT_TRUE(strip.Textured);
  EXPECT_EQ(strip.Colour, (std::array<float, 3>{1, 1, 1}));
  // Iteration 2 exports no texture coordinates: plain trunk colour, red first.
  EXPECT_FALSE(sink.Lists[2][0].Textured);
  EXPECT_EQ(sink.Lists[2][0].Colour, (std::array<float, 3>{0.75f, 0.5f, 0.25f}));
}

TEST(PreviewMeshLists, NoBarkPictureMeansPlainColourAndUnskinnedBranchesAreSkipped) {
  Tree tree = MakeTree(2, {1, 1}, 0);
  tree.Branches[2].Vertices.clear();  // skeleton built again after skinning: no grid
  Sink sink(2);
  WalkMeshLists(tree, false, sink);
  ASSERT_EQ(sink.Lists[1].size(), 2u);
  EXPECT_FALSE(sink.Lists[1][0].Textured);
}

TEST(PreviewLineColours, CycleOfEight) {
  const std::vector<std::array<float, 3>> table = {{1, 0, 0},       {1, 1, 0},   {0.5f, 0.75f, 1},
                                                   {0.2f, 1, 0.2f}, {1, 0, 1},   {1, 0.5f, 0},
                                                   {0, 1, 0},       {0, 0.5f, 1}};
  for (int i = 0; i < 17; ++i) {
    EXPECT_EQ(IterationLineColour(i), table[static_cast<std::size_t>(i % 8)]) << i;
  }
}

TEST(PreviewFrameLists, FastAndFullFrames) {
  struct Case {
    bool fast;
    int slider, branchSize, leafSize;
    bool leavesShown;
    std::vector<int> branch, leaf;
  };
  const std::vector<Case> cases = {
      // Fast Draw 2 with leaves: branch lists 0, 1, 2 and leaf lists 0 and 2.
      {true, 2, 6, 6, true, {0, 1, 2}, {0, 2}},
      {true, 1, 6, 6, true, {0, 1}, {0}},  // slider 1: the trunk only, no leaves but set-up
      {false, 2, 6, 6, true, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}},
      {false, 4, 6, 6, false, {0, 1, 2, 3, 4, 5}, {}},  // leaves hidden
      {true, 5, 3, 4, true, {0, 1, 2}, {0, 2, 3}},      // blocks from a smaller tree
      {false, 4, 0, 0, true, {}, {}},                   // nothing built
  };
  for (const Case& c : cases) {
    const FrameLists lists =
        ListsForFrame(c.fast, c.slider, c.branchSize, c.leafSize, c.leavesShown);
    EXPECT_EQ(lists.Branch, c.branch) << c.fast << " " << c.slider;
    EXPECT_EQ(lists.Leaf, c.leaf) << c.fast << " " << c.slider;
  }
}

TEST(PreviewLists, IterationSlotsBeyondTheCountAreNotRead) {
  // Slot 4 still holds an old iteration after the count went down to 3, and branch 2 still
  // claims it: neither reaches a list, and the leaves are dealt over three lists only.
  Tree tree = MakeTree(4, {1, 4}, 5);
  tree.IterationCount = 3;
  for (const bool mesh : {false, true}) {
    Sink sink(4);  // room for a list 4, which must stay unused
    if (mesh) {
      WalkMeshLists(tree, false, sink);
    } else {
      WalkSkeletonLists(tree, sink);
    }
    EXPECT_TRUE(sink.Lists[4].empty()) << mesh;
    std::vector<int> drawnBranches;
    for (const auto& list : sink.Lists) {
      for (const Primitive& p : list) drawnBranches.push_back(static_cast<int>(p.Positions[0].X));
    }
    EXPECT_TRUE(std::all_of(drawnBranches.begin(), drawnBranches.end(), [](int branch) {
      return branch == 1;
    })) << mesh;
    EXPECT_FALSE(drawnBranches.empty()) << mesh;
  }
  Sink leaves(4);
  WalkLeafLists(tree, leaves);
  EXPECT_EQ(LeafNumbers(leaves.Lists[1]), (std::vector<int>{1, 4}));
  EXPECT_EQ(LeafNumbers(leaves.Lists[2]), (std::vector<int>{2, 5}));
  EXPECT_EQ(LeafNumbers(leaves.Lists[3]), (std::vector<int>{3}));
  EXPECT_TRUE(leaves.Lists[4].empty());
}

}  // namespace
}  // namespace grove
