#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "generation/generation_limits.h"
#include "generation/leaves.h"
#include "model/geometry.h"
#include "model/templates.h"
#include "support/recording_ui.h"

namespace grove {
namespace {

using test::RecordingUi;

// Leaves with a known frame: length axis up, face axis toward +Z, so the width axis is +X;
// with TreeHeight 10 and MaxY 10 a leaf of 1000 mm has scale 1.
struct KnownLeaves : ::testing::Test {
  Tree tree;
  RecordingUi ui;
  void SetUp() override {
    BuildDefaultTree(tree);
    tree.MaxY = 10;
    for (int i = 0; i < 3; ++i) {
      Leaf leaf;
      leaf.Position = {1, 2, 3};
      leaf.LengthAxis = {0, 1, 0};
      leaf.FaceAxis = {0, 0, 1};
      leaf.WidthAxis = {1, 0, 0};
      leaf.Size = 1000;
      leaf.IterationIndex = 2;
      tree.Leaves.push_back(leaf);
    }
  }
};

TEST_F(KnownLeaves, OutlineLiesAlongTheLengthAndWidthAxes) {
  BuildLeafMeshes(tree, ui);
  const Leaf& leaf = tree.Leaves[1];
  const auto& outline = tree.It(2).LeafNodes;
  ASSERT_EQ(leaf.LastVertex, 5);
  ASSERT_EQ(leaf.Vertices.size(), 6u);
  for (int j = 0; j <= 5; ++j) {
    const MeshVertex& v = leaf.Vertices[static_cast<std::size_t>(j)];
    const LeafNode& n = outline[static_cast<std::size_t>(j)];
    EXPECT_NEAR(v.Position.X, 1 + (n.X - 0.5), 1e-12);  // across: the outline's X
    EXPECT_NEAR(v.Position.Y, 2 + n.Z, 1e-12);          // along: the outline's Z
    EXPECT_NEAR(v.Position.Z, 3, 1e-12);                // no curvature
    EXPECT_EQ(v.U, static_cast<float>(n.X));
    EXPECT_EQ(v.V, static_cast<float>(n.Z));
    EXPECT_EQ(v.OutlineIndex, j);
    // normal: Normalize(d + (0, 1.5, 0.3)) with X and Z exchanged, in the leaf's frame
    const Vector3 nv = Normalize({n.X - 0.5, 1.5, n.Z + 0.3});
    EXPECT_NEAR(v.Normal.X, nv.X, 1e-12);
    EXPECT_NEAR(v.Normal.Y, nv.Z, 1e-12);
    EXPECT_NEAR(v.Normal.Z, nv.Y, 1e-12);
  }
}

TEST_F(KnownLeaves, CurvatureBendsTheEdgesBehindTheFace) {
  tree.It(2).LeafCurvature = 1;
  tree.Leaves[1].Size = 500;  // half scale
  BuildLeafMeshes(tree, ui);
  const Leaf& leaf = tree.Leaves[1];
  // node 1 (0.8, 0, 0.3): d.X = 0.3, bent back by 10 x 0.3^3 = 0.27, at scale 0.5
  EXPECT_NEAR(leaf.Vertices[1].Position.Z, 3 - 0.27 * 0.5, 1e-12);
  EXPECT_NEAR(leaf.Vertices[3].Position.Z, 3, 1e-12);  // the tip, on the midline
  EXPECT_NEAR(leaf.Vertices[0].Position.Z, 3, 1e-12);  // the stalk end is never bent
}

TEST_F(KnownLeaves, TotalsAndLogLine) {
  BuildLeafMeshes(tree, ui);
  EXPECT_EQ(tree.It(1).LeafTotal, 3);
  EXPECT_EQ(tree.It(1).LeafVertexTotal, 18);
  EXPECT_EQ(tree.It(1).LeafFaceTotal, 12);
  ASSERT_GE(ui.lines.size(), 2u);
  EXPECT_EQ(ui.lines.back(), "Leaf Count: 3, Vertices: 18, Faces: 12");
  EXPECT_EQ(ui.lines[ui.lines.size() - 2].substr(0, 3), "---");  // with the separator
  EXPECT_EQ(ui.progress.front().text, "Generating Leaf Mesh...");
  EXPECT_FALSE(ui.progress.back().visible);
}

TEST_F(KnownLeaves, OutlinesWithoutAFaceAndStrayIterations) {
  struct Case {
    int nodes;
    int vertices, faces;
  };
  for (const Case c : {Case{2, 2, 0}, Case{1, 1, 0}, Case{0, 0, 0}, Case{3, 3, 1}}) {
    for (int a = 1; a <= tree.IterationCount; ++a) {
      tree.It(a).LeafNodes.resize(static_cast<std::size_t>(c.nodes));
    }
    tree.Leaves[3].IterationIndex = 42;  // not in use: takes iteration 1's outline
    ui.lines.clear();
    BuildLeafMeshes(tree, ui);
    for (const Leaf& leaf : tree.Leaves) {
      EXPECT_EQ(leaf.LastVertex, c.nodes - 1);
      EXPECT_EQ(leaf.Vertices.size(), static_cast<std::size_t>(c.nodes));
    }
    EXPECT_EQ(ui.lines.back(), "Leaf Count: 3, Vertices: " + std::to_string(3 * c.vertices) +
                                   ", Faces: " + std::to_string(3 * c.faces));
  }
}

TEST_F(KnownLeaves, MeshesTooLargeForMemoryAreRefused) {
  SetGeneratedMemoryLimit(1000);  // three leaf records fit, their 18 vertices do not
  BuildLeafMeshes(tree, ui);
  SetGeneratedMemoryLimit(0);
  EXPECT_EQ(ui.lines.back().rfind("Tree too large: 18 Leaf Vertices (", 0), 0u);
  EXPECT_TRUE(tree.Leaves[1].Vertices.empty());
  EXPECT_FALSE(ui.progress.back().visible);
}

TEST_F(KnownLeaves, NoHeightMeansNoSize) {
  tree.TreeHeight = 0;
  BuildLeafMeshes(tree, ui);
  for (const MeshVertex& v : tree.Leaves[1].Vertices) EXPECT_EQ(v.Position, (Vector3{1, 2, 3}));
}

}  // namespace
}  // namespace grove
