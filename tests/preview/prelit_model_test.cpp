// The second renderer's pre-lit chunk model and camera, without a context.
#include <gtest/gtest.h>

#include <cmath>

#include "preview/prelit_model.h"
#include "preview_test_tree.h"
#include "support/recording_ui.h"

namespace grove {
namespace {

std::size_t Vertices(const PrelitModel& m) {
  std::size_t n = 0;
  for (const auto& c : m.Chunks) n += c.size();
  return n;
}

TEST(PrelitModel, SkeletonLinesPerIterationInTheTenColourTable) {
  Tree tree = test::MakePreviewTestTree();
  tree.It(2).ExportMesh = false;  // the skeleton shows every iteration all the same
  test::RecordingUi ui;
  PrelitModel m;
  BuildDirectXSkeleton(tree, ui, false, m);
  EXPECT_FALSE(m.MeshBuilt);
  ASSERT_EQ(m.ChunkCount(), 3);       // one chunk per iteration
  EXPECT_EQ(m.Chunk(1).size(), 10u);  // trunk: 6 nodes, 5 lines
  EXPECT_EQ(m.Chunk(2).size(), 10u);
  EXPECT_TRUE(m.Chunk(3).empty());
  EXPECT_EQ(m.Chunk(1)[0].Red, 1);  // iteration 1 red here
  EXPECT_EQ(m.Chunk(1)[0].Green, 0);
  EXPECT_EQ(PrelitLineColour(10), (std::array<float, 3>{0, 0, 0}));
  EXPECT_EQ(PrelitLineColour(20), (std::array<float, 3>{0, 0, 0}));
  EXPECT_EQ(PrelitLineColour(11), (std::array<float, 3>{1, 0, 0}));
  EXPECT_EQ(PrelitLineColour(8), (std::array<float, 3>{0, 0, 1}));
  EXPECT_EQ(ui.progress.front().text, "Generating Simple DirectX View...");
  // Silhouette at build time: black vertices.
  BuildDirectXSkeleton(tree, ui, true, m);
  EXPECT_EQ(m.Chunk(1)[0].Red, 0);
  const PrelitFrameChunks frame = ChunksForFrame(m, true, 1, 3);
  EXPECT_TRUE(frame.Lines);
  EXPECT_EQ(frame.Chunks, (std::vector<int>{1, 2, 3}));
}

TEST(PrelitModel, MeshTrianglesAreShadedFromTheLightAndChunksHoldWholeTriangles) {
  Tree tree = test::MakePreviewTestTree();
  // A branch big enough for two chunks: 5 ring gaps × 80 sides × 6 vertices.
  tree.Branches[2] = test::MakeSkinnedBranch(2, {0, 0.5, 0}, {-0.3, 0.8, 0}, 0.02, 80);
  tree.It(3).ExportMesh = false;
  test::RecordingUi ui;
  PrelitModel m;
  InitGeometry(tree, ui, false, m);
  EXPECT_TRUE(m.MeshBuilt);
  EXPECT_EQ(m.MeshChunkCount, m.ChunkCount());
  EXPECT_EQ(m.Ranges.size(), 5u);
  EXPECT_EQ(m.Ranges[1].First, 1);
  EXPECT_EQ(m.Ranges[1].Last, 1);
  EXPECT_EQ(m.Ranges[2].First, 2);
  EXPECT_EQ(m.Ranges[2].Last, m.ChunkCount());
  EXPECT_GT(m.Ranges[2].Last, 2);
  EXPECT_EQ(m.Ranges[3].First, 0);  // no mesh export
  EXPECT_EQ(Vertices(m), static_cast<std::size_t>(5 * 12 * 6 + 5 * 80 * 6));
  for (const auto& chunk : m.Chunks) {
    EXPECT_EQ(chunk.size() % 3, 0u);
    EXPECT_LE(chunk.size(), PrelitChunkLimit + 3);
  }
  // First triangle: (r, s), (r + 1, s), (r + 1, s + 1) of the trunk.
  const SkelBranch& trunk = tree.Branches[1];
  EXPECT_FLOAT_EQ(m.Chunk(1)[1].Y, static_cast<float>(trunk.Vertex(1, 0).Position.Y));
  EXPECT_FLOAT_EQ(m.Chunk(1)[2].Z, static_cast<float>(trunk.Vertex(1, 1).Position.Z));
  // Colour: the trunk's plain colour (red 0.8) × √((c + 1) / 2) × 1.5, clamped at 1.
  const Vector3 n = trunk.Vertex(0, 3).Normal;  // facing +z: c = 0
  EXPECT_NEAR(MeshShade(n), std::sqrt(0.5) * 1.5, 1e-5);
  EXPECT_NEAR(m.Chunk(1)[0].Red, std::min(0.8 * MeshShade(trunk.Vertex(0, 0).Normal), 1.0), 1e-5);
  EXPECT_NEAR(MeshShade({2, 2, 0}), 1.5, 1e-5);
  EXPECT_NEAR(LeafShade({-1, -1, 0}), 0.4, 1e-5);
  EXPECT_NEAR(LeafShade({0, 0, 0}), 0.9, 1e-5);  // no direction: c = 0
}

TEST(PrelitModel, LeavesFollowTheMeshChunksAndFastFramesDrawAQuarterOfThem) {
  Tree tree = test::MakePreviewTestTree();
  // 3000 leaves of one triangle each make five leaf chunks.
  const Leaf one = tree.Leaves[1];
  tree.Leaves.clear();
  for (int k = 0; k < 3000; ++k) {
    Leaf leaf = one;
    leaf.LastVertex = 2;
    tree.Leaves.push_back(leaf);
  }
  test::RecordingUi ui;
  PrelitModel m;
  InitGeometry(tree, ui, false, m);
  const int meshChunks = m.ChunkCount();
  InitLeafGeometry(tree, ui, false, m);
  InitLRLeafGeometry(tree, ui, m);
  EXPECT_EQ(m.Ranges[0].First, meshChunks + 1);
  EXPECT_EQ(m.Ranges[0].Last, meshChunks + 5);
  EXPECT_EQ(m.Ranges[4].First, meshChunks + 6);  // the empty low-resolution chunk
  EXPECT_TRUE(m.Chunk(meshChunks + 6).empty());
  // A second leaf build starts again right after the mesh.
  InitLeafGeometry(tree, ui, false, m);
  EXPECT_EQ(m.Ranges[0].First, meshChunks + 1);
  EXPECT_EQ(m.ChunkCount(), meshChunks + 5);

  const int leaf0 = meshChunks + 1;
  EXPECT_EQ(ChunksForFrame(m, false, 1, 3).Chunks,
            (std::vector<int>{1, 2, 3, leaf0, leaf0 + 1, leaf0 + 2, leaf0 + 3, leaf0 + 4}));
  // Fast, below N: mesh of iterations 1..v, every fourth leaf chunk.
  EXPECT_EQ(ChunksForFrame(m, true, 1, 3).Chunks, (std::vector<int>{1, leaf0, leaf0 + 4}));
  // Fast at N: all leaf chunks.
  EXPECT_EQ(ChunksForFrame(m, true, 3, 3).Chunks.size(), 8u);
  // Progress every hundred leaves.
  int leafProgress = 0;
  for (const auto& p : ui.progress) leafProgress += (p.visible && p.value > 0) ? 1 : 0;
  EXPECT_GE(leafProgress, 30);
}

TEST(PrelitModel, CameraPlanesAndFogDepths) {
  const PrelitView v = PrelitViewOf(PreviewCamera{90, 0, 15, 10, 0.45f});
  EXPECT_NEAR(v.Eye.X, 0, 1e-6);
  EXPECT_NEAR(v.Eye.Y, 0.4, 1e-6);
  EXPECT_NEAR(v.Eye.Z, 10, 1e-6);
  EXPECT_NEAR(v.LookAt.Y, 0.45, 1e-6);
  EXPECT_DOUBLE_EQ(v.Far, 11);
  EXPECT_DOUBLE_EQ(v.Near, 8.5);
  EXPECT_DOUBLE_EQ(PrelitViewOf(PreviewCamera{0, 0, 1, 1, 0}).Near, 0.0002);
  // Depth value d = Far / (Far - Near) × (1 - Near / z) at the returned eye depth.
  for (double d : {0.0, 0.5, 0.8}) {
    const double z = EyeDepthOfDepthValue(v, d);
    EXPECT_NEAR(v.Far / (v.Far - v.Near) * (1 - v.Near / z), d, 1e-9);
  }
  EXPECT_EQ(DeviceKindOf("2"), 2);
  EXPECT_EQ(DeviceKindOf("0"), 0);
  EXPECT_EQ(DeviceKindOf("1abc"), 1);
  EXPECT_EQ(DeviceKindOf("yes"), 0);
  EXPECT_EQ(DeviceKindOf(""), 0);
  EXPECT_EQ(PrelitGrid().size(), 68u);  // 17 lines each way
  EXPECT_EQ(PrelitAxes().size(), 30u);  // three arrows of five lines
}

}  // namespace
}  // namespace grove
