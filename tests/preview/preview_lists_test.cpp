// What the preview's parts hold: which branches and leaves go into which list, as which
// lines and triangles, with which colour and texture state, and when progress is reported;
// and that the parts draw exactly the primitives the old display lists drew. No OpenGL
// context needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "generation/leaves.h"
#include "generation/skeleton.h"
#include "generation/skin.h"
#include "model/templates.h"
#include "model/user_interface.h"
#include "preview/preview_geometry.h"
#include "preview/preview_lists.h"
#include "reference_lists.h"

namespace grove {
namespace {

// One drawn vertex as the renderer sends it.
struct Corner {
  std::array<float, 3> Position;
  std::array<float, 3> Normal;
  std::array<float, 2> TexCoord;
  bool operator==(const Corner&) const = default;
};

Corner CornerOf(const PreviewVertex& v) {
  return {{v.X, v.Y, v.Z}, {v.NX, v.NY, v.NZ}, {v.U, v.V}};
}

// The primitives (lines or triangles) of list i, each as its corners.
std::vector<std::vector<Corner>> Primitives(const PreviewPart& part, int i) {
  const std::size_t corners = part.Kind == PreviewPartKind::Lines ? 2 : 3;
  const PreviewList& list = part.Lists[static_cast<std::size_t>(i)];
  std::vector<std::vector<Corner>> primitives;
  for (uint32_t k = list.First; k < list.First + list.Count; k += corners) {
    std::vector<Corner> p;
    for (std::size_t c = 0; c < corners; ++c)
      p.push_back(CornerOf(part.Vertices[part.Indices[k + c]]));
    primitives.push_back(p);
  }
  return primitives;
}

// The first coordinate of each primitive's first corner (the test trees encode branch and
// leaf numbers there).
std::vector<int> FirstXs(const PreviewPart& part, int i) {
  std::vector<int> xs;
  for (const auto& p : Primitives(part, i)) xs.push_back(static_cast<int>(p[0].Position[0]));
  return xs;
}

// Records the old display lists' walks as the primitives OpenGL makes of them: a line strip
// as its segments, a triangle strip and a fan as their triangles in the order and turning
// OpenGL gives them.
struct WalkRecorder {
  std::vector<std::vector<std::vector<Corner>>> Lists;
  std::vector<float> Reports;
  std::vector<Corner> primitive;
  test::PrimitiveKind kind = test::PrimitiveKind::LineStrip;
  int current = 0;

  explicit WalkRecorder(int n) : Lists(static_cast<std::size_t>(n + 1)) {}
  void BeginList(int i) { current = i; }
  void EndList() {}
  void Progress(float v) { Reports.push_back(v); }
  void Texture(bool) {}
  void Colour(const std::array<float, 3>&) {}
  void Begin(test::PrimitiveKind k) {
    kind = k;
    primitive.clear();
  }
  void Point(const Vector3& p) {
    primitive.push_back(
        {{static_cast<float>(p.X), static_cast<float>(p.Y), static_cast<float>(p.Z)},
         {0, 0, 0},
         {0, 0}});
  }
  void Vertex(float u, float v, const Vector3& n, const Vector3& p) {
    primitive.push_back(
        {{static_cast<float>(p.X), static_cast<float>(p.Y), static_cast<float>(p.Z)},
         {static_cast<float>(n.X), static_cast<float>(n.Y), static_cast<float>(n.Z)},
         {u, v}});
  }
  void End() {
    auto& out = Lists[static_cast<std::size_t>(current)];
    const std::vector<Corner>& v = primitive;
    for (std::size_t k = 0; k + 1 < v.size() && kind == test::PrimitiveKind::LineStrip; ++k) {
      out.push_back({v[k], v[k + 1]});
    }
    for (std::size_t k = 0; k + 2 < v.size(); ++k) {
      if (kind == test::PrimitiveKind::TriangleFan) out.push_back({v[0], v[k + 1], v[k + 2]});
      if (kind == test::PrimitiveKind::TriangleStrip) {
        if (k % 2 == 0) out.push_back({v[k], v[k + 1], v[k + 2]});
        if (k % 2 == 1) out.push_back({v[k + 1], v[k], v[k + 2]});
      }
    }
  }
};

// A tree with `iterations` levels, a branch per entry of `branchIterations` (three nodes and
// a 2-sided grid of three rings each, the positions encode the branch number), and `leaves`
// leaves of three vertices.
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

TEST(PreviewLeafPart, LeavesAreDealtRoundTheListsOneFanEach) {
  Tree tree = MakeTree(3, {1}, 10);
  tree.Leaves[2].LastVertex = 3;  // four corners: a fan of two triangles
  tree.Leaves[2].Vertices.push_back(tree.Leaves[2].Vertices.back());
  tree.Leaves[2].Vertices.back().Position = {2, 3, 1};
  PreviewPart part;
  FillLeafPart(tree, part, {});
  EXPECT_EQ(part.Kind, PreviewPartKind::Leaves);
  EXPECT_EQ(part.ListCount(), 3);
  EXPECT_EQ(part.LeafCount, 10);
  EXPECT_EQ(FirstXs(part, 1), (std::vector<int>{1, 4, 7, 10}));
  EXPECT_EQ(FirstXs(part, 2), (std::vector<int>{2, 2, 5, 8}));
  EXPECT_EQ(FirstXs(part, 3), (std::vector<int>{3, 6, 9}));
  EXPECT_EQ(DealLeaves(10, 3),
            (std::vector<std::vector<int>>{{1, 4, 7, 10}, {2, 5, 8}, {3, 6, 9}}));
  // The lists follow one another, so that neighbouring lists draw as one range.
  EXPECT_EQ(part.Lists[2].First, part.Lists[1].First + part.Lists[1].Count);
  // Leaf 2's fan around its vertex 0: (0, 1, 2), (0, 2, 3).
  const auto fan = Primitives(part, 2);
  EXPECT_EQ(fan[0][2].Position, (std::array<float, 3>{2, 2, 0}));
  EXPECT_EQ(fan[1][0].Position, (std::array<float, 3>{2, 0, 0}));
  EXPECT_EQ(fan[1][2].Position, (std::array<float, 3>{2, 3, 1}));
}

TEST(PreviewLeafPart, LeavesOfIterationsWithoutMeshAreStillDrawnAndProgressIsSparse) {
  Tree tree = MakeTree(3, {1}, 250);
  for (int i = 1; i <= 3; ++i) tree.It(i).ExportMesh = false;
  PreviewPart part;
  std::vector<float> reports;
  FillLeafPart(tree, part, [&](float v) { reports.push_back(v); });
  EXPECT_EQ(part.Indices.size(), 250u * 3);
  // Offsets e = 1, 4, 7, ... report when e mod 100 < 3: e = 1, 100, 202 (list 1 has 84
  // leaves: e up to 250).
  std::vector<float> expected;
  for (int i = 1; i <= 3; ++i) {
    for (int e = 1; e + i - 1 <= 250; e += 3) {
      if (e % 100 < 3) expected.push_back(LeafBuildProgress(i, e, 250, 3));
    }
  }
  EXPECT_EQ(reports, expected);
  EXPECT_FLOAT_EQ(reports.front(), static_cast<float>(100.0 * (1.0 / 250) / 3));
  EXPECT_EQ(expected.size(), 9u);
}

TEST(PreviewSkeletonPart, BranchesGoToTheirIterationInStoredOrderWithItsColour) {
  Tree tree = MakeTree(3, {1, 2, 3, 2, 2}, 0);
  tree.It(3).ExportMesh = false;
  PreviewPart part;
  FillSkeletonPart(tree, part, {});
  EXPECT_EQ(part.Kind, PreviewPartKind::Lines);
  // Two segments per three-node branch, in stored order.
  EXPECT_EQ(FirstXs(part, 1), (std::vector<int>{1, 1}));
  EXPECT_EQ(FirstXs(part, 2), (std::vector<int>{2, 2, 4, 4, 5, 5}));
  EXPECT_TRUE(FirstXs(part, 3).empty());  // no mesh export: no lines and no colour
  EXPECT_FALSE(part.Lists[3].SetsState);
  const auto trunk = Primitives(part, 1);
  EXPECT_EQ(trunk[0][0].Position, (std::array<float, 3>{1, 0, 0}));
  EXPECT_EQ(trunk[0][1].Position, (std::array<float, 3>{1, 1, 0}));
  EXPECT_EQ(trunk[1][1].Position, (std::array<float, 3>{1, 2, 0}));
  EXPECT_EQ(part.Lists[1].Colour, (std::array<float, 3>{1, 1, 0}));         // trunk yellow
  EXPECT_EQ(part.Lists[2].Colour, (std::array<float, 3>{0.5f, 0.75f, 1}));  // light blue
}

TEST(PreviewSkeletonPart, ProgressEveryFiftyBranchesOfEveryListWithMesh) {
  std::vector<int> iterations(120, 1);
  Tree tree = MakeTree(2, iterations, 0);
  PreviewPart part;
  std::vector<float> reports;
  FillSkeletonPart(tree, part, [&](float v) { reports.push_back(v); });
  const std::vector<float> expected = {
      BranchBuildProgress(1, 1, 120, 2),   BranchBuildProgress(1, 51, 120, 2),
      BranchBuildProgress(1, 101, 120, 2), BranchBuildProgress(2, 1, 120, 2),
      BranchBuildProgress(2, 51, 120, 2),  BranchBuildProgress(2, 101, 120, 2)};
  EXPECT_EQ(reports, expected);
  EXPECT_FLOAT_EQ(reports[4], static_cast<float>(100.0 * (1 + 51.0 / 120) / 2));
}

TEST(PreviewMeshPart, StripsBetweenNeighbouringRingsWithDoubledTextureCoordinates) {
  Tree tree = MakeTree(2, {1, 2}, 0);
  tree.It(2).ExportUV = false;
  PreviewPart part;
  FillMeshPart(tree, part, {});
  EXPECT_EQ(part.Kind, PreviewPartKind::Mesh);
  // Three rings of two sides: two strips of six corners, four triangles each.
  const auto triangles = Primitives(part, 1);
  ASSERT_EQ(triangles.size(), 8u);
  // Ring r column s, then ring r + 1 column s: (0,0) (1,0) (0,1), then (0,1) (1,0) (1,1).
  EXPECT_EQ(triangles[0][0].Position, (std::array<float, 3>{1, 0, 0}));
  EXPECT_EQ(triangles[0][1].Position, (std::array<float, 3>{1, 1, 0}));
  EXPECT_EQ(triangles[0][2].Position, (std::array<float, 3>{1, 0, 1}));
  EXPECT_EQ(triangles[1][0].Position, (std::array<float, 3>{1, 0, 1}));
  EXPECT_EQ(triangles[1][1].Position, (std::array<float, 3>{1, 1, 0}));
  EXPECT_EQ(triangles[1][2].Position, (std::array<float, 3>{1, 1, 1}));
  EXPECT_EQ(triangles[3][2].TexCoord, (std::array<float, 2>{2.0f, 1.0f}));  // (1, 2): 2 × (1, .5)
  EXPECT_TRUE(part.Lists[1].SetsState);
  EXPECT_TRUE(part.Lists[1].UsesBark);
  // Iteration 2 exports no texture coordinates: drawn in the plain trunk colour.
  EXPECT_TRUE(part.Lists[2].SetsState);
  EXPECT_FALSE(part.Lists[2].UsesBark);
}

TEST(PreviewMeshPart, UnskinnedBranchesAreSkippedAndIterationsWithoutMeshSetNothing) {
  Tree tree = MakeTree(2, {1, 1, 2}, 0);
  tree.Branches[2].Vertices.clear();  // skeleton built again after skinning: no grid
  tree.It(2).ExportMesh = false;
  PreviewPart part;
  FillMeshPart(tree, part, {});
  EXPECT_EQ(FirstXs(part, 1), std::vector<int>(8, 1));
  EXPECT_FALSE(part.Lists[2].SetsState);
  EXPECT_EQ(part.Lists[2].Count, 0u);
}

TEST(PreviewParts, AFillReusesThePartAndForgetsWhatItHeld) {
  Tree big = MakeTree(3, {1, 2, 2, 3}, 20);
  Tree small = MakeTree(2, {1}, 1);
  PreviewPart part;
  FillLeafPart(big, part, {});
  FillMeshPart(small, part, {});
  EXPECT_EQ(part.Kind, PreviewPartKind::Mesh);
  EXPECT_EQ(part.ListCount(), 2);
  EXPECT_EQ(part.Vertices.size(), 9u);
  EXPECT_EQ(part.LeafCount, 0);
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
      {true, 5, 3, 4, true, {0, 1, 2}, {0, 2, 3}},      // parts of a smaller tree
      {false, 4, 0, 0, true, {}, {}},                   // nothing built
  };
  for (const Case& c : cases) {
    const FrameLists lists =
        ListsForFrame(c.fast, c.slider, c.branchSize, c.leafSize, c.leavesShown);
    EXPECT_EQ(lists.Branch, c.branch) << c.fast << " " << c.slider;
    EXPECT_EQ(lists.Leaf, c.leaf) << c.fast << " " << c.slider;
  }
}

TEST(PreviewParts, IterationSlotsBeyondTheCountAreNotRead) {
  // Slot 4 still holds an old iteration after the count went down to 3, and branch 2 still
  // claims it: neither reaches a list, and the leaves are dealt over three lists only.
  Tree tree = MakeTree(4, {1, 4}, 5);
  tree.IterationCount = 3;
  PreviewPart part;
  for (const bool mesh : {false, true}) {
    if (mesh) {
      FillMeshPart(tree, part, {});
    } else {
      FillSkeletonPart(tree, part, {});
    }
    EXPECT_EQ(part.ListCount(), 3) << mesh;
    std::vector<int> drawnBranches;
    for (int i = 1; i <= 3; ++i) {
      for (int x : FirstXs(part, i)) drawnBranches.push_back(x);
    }
    EXPECT_FALSE(drawnBranches.empty()) << mesh;
    EXPECT_TRUE(std::all_of(drawnBranches.begin(), drawnBranches.end(), [](int branch) {
      return branch == 1;
    })) << mesh;
  }
  FillLeafPart(tree, part, {});
  EXPECT_EQ(FirstXs(part, 1), (std::vector<int>{1, 4}));
  EXPECT_EQ(FirstXs(part, 2), (std::vector<int>{2, 5}));
  EXPECT_EQ(FirstXs(part, 3), (std::vector<int>{3}));
}

// The default tree, grown: every list of every part holds the very primitives, corners and
// progress reports of the old display lists.
TEST(PreviewParts, TheDefaultTreeDrawsWhatTheDisplayListsDrew) {
  QuietUserInterface ui;
  Tree tree;
  BuildDefaultTree(tree);
  tree.TreeSeed = 3;
  ASSERT_TRUE(CreateSkeleton(tree, ui));
  SkinBranches(tree, ui);
  GenerateLeaves(tree, ui);
  BuildLeafMeshes(tree, ui);
  ASSERT_GT(tree.LeafCount(), 100);
  const int n = tree.IterationCount;
  struct Kind {
    const char* name;
    void (*fill)(const Tree&, PreviewPart&, const FillProgress&);
    void (*walk)(const Tree&, WalkRecorder&);
  };
  const Kind kinds[] = {
      {"skeleton", &FillSkeletonPart,
       [](const Tree& t, WalkRecorder& r) { test::WalkSkeletonLists(t, r); }},
      {"skin", &FillMeshPart,
       [](const Tree& t, WalkRecorder& r) { test::WalkMeshLists(t, true, r); }},
      {"leaves", &FillLeafPart, [](const Tree& t, WalkRecorder& r) { test::WalkLeafLists(t, r); }},
  };
  for (const Kind& kind : kinds) {
    PreviewPart part;
    std::vector<float> reports;
    kind.fill(tree, part, [&](float v) { reports.push_back(v); });
    WalkRecorder walk(n);
    kind.walk(tree, walk);
    EXPECT_EQ(reports, walk.Reports) << kind.name;
    std::size_t primitives = 0;
    for (int i = 1; i <= n; ++i) {
      const auto drawn = Primitives(part, i);
      primitives += drawn.size();
      if (part.Kind == PreviewPartKind::Lines) {
        // Lines carry positions only.
        ASSERT_EQ(drawn.size(), walk.Lists[static_cast<std::size_t>(i)].size()) << kind.name;
        for (std::size_t k = 0; k < drawn.size(); ++k) {
          for (int c = 0; c < 2; ++c) {
            EXPECT_EQ(drawn[k][c].Position, walk.Lists[static_cast<std::size_t>(i)][k][c].Position);
          }
        }
      } else {
        EXPECT_TRUE(drawn == walk.Lists[static_cast<std::size_t>(i)]) << kind.name << " list " << i;
      }
    }
    EXPECT_GT(primitives, 100u) << kind.name;
  }
}

}  // namespace
}  // namespace grove
