// The outline editor's rules without a window: hits, insertion, deletion refusals, clamping
// and what the box draws.
#include <gtest/gtest.h>

#include <vector>

#include "editors/leaf/leaf_outline_edit.h"

namespace grove::leafedit {
namespace {

std::vector<LeafNode> Hexagon() {
  return {{0.5, 0, 0}, {0.8, 0, 0.3}, {0.8, 0, 0.7}, {0.5, 0, 1}, {0.2, 0, 0.7}, {0.2, 0, 0.3}};
}

TEST(LeafOutlineRules, NearestNodeAndEdge) {
  const auto nodes = Hexagon();
  struct Case {
    double x, z;
    int node;
    int edge;
  };
  const Case cases[] = {
      {0.5, 0.0, 0, 0},    // on node 0; the edge 0-1 and the closing edge 5-0 tie: lower wins
      {0.81, 0.31, 1, 1},  // near node 1, nearer the middle of edge 1-2 than of 0-1
      {0.36, 0.15, 0, 5},  // the closing edge 5 -> 0
      {0.64, 0.85, 3, 2},  // the middle of edge 2-3
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.z);
    EXPECT_EQ(NearestNode(nodes, c.x, c.z).index, c.node);
    EXPECT_EQ(NearestEdge(nodes, c.x, c.z).index, c.edge);
  }
  // Exact ties: nodes 1 and 3 lie equally far from the centre of this diamond, and so do the
  // middles of all four edges. The lower index wins.
  const std::vector<LeafNode> diamond = {{0.5, 0, 0}, {0.75, 0, 0.5}, {0.5, 0, 1}, {0.25, 0, 0.5}};
  EXPECT_EQ(NearestNode(diamond, 0.5, 0.5).index, 1);
  EXPECT_EQ(NearestEdge(diamond, 0.5, 0.5).index, 0);
  EXPECT_EQ(NearestNode({}, 0.5, 0.5).index, -1);
  // The edge midpoint is taken in all three coordinates against the Y of its first node.
  std::vector<LeafNode> raised = Hexagon();
  raised[3].Y = 0.2;
  EXPECT_NEAR(NearestEdge(raised, 0.65, 0.85).distance, 0.1, 1e-12);
}

TEST(LeafOutlineRules, DeletionRefusalsAndInsertion) {
  auto nodes = Hexagon();
  EXPECT_EQ(DeleteRefusalFor(nodes, 0), DeleteRefusal::BaseNode);
  EXPECT_EQ(DeleteRefusalFor(nodes, 3), DeleteRefusal::None);
  const std::vector<LeafNode> triangle = {{0.5, 0, 0}, {1, 0, 1}, {0, 0, 1}};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(DeleteRefusalFor(triangle, i), DeleteRefusal::Triangle);

  InsertAfter(nodes, 5);  // the closing edge appends
  ASSERT_EQ(nodes.size(), 7u);
  EXPECT_EQ(nodes[6], (LeafNode{0.35, 0, 0.15}));
  InsertAfter(nodes, 1);
  ASSERT_EQ(nodes.size(), 8u);
  EXPECT_EQ(nodes[2], (LeafNode{0.8, 0, 0.5}));
  EXPECT_EQ(nodes[3], (LeafNode{0.8, 0, 0.7}));
}

TEST(LeafOutlineRules, EditorMouseRules) {
  struct Case {
    const char* name;
    int button, modifiers;
    double downX, downZ, upX, upZ;
    std::vector<LeafNode> before;
    std::vector<LeafNode> after;
    bool beep;
  };
  const std::vector<LeafNode> four = {{0.5, 0, 0}, {1, 0, 0.5}, {0.5, 0, 1}, {0, 0, 0.5}};
  const std::vector<LeafNode> triangle = {{0.5, 0, 0}, {1, 0, 1}, {0, 0, 1}};
  auto moved = [](std::vector<LeafNode> n, int i, double x, double z) {
    n[static_cast<std::size_t>(i)].X = x;
    n[static_cast<std::size_t>(i)].Z = z;
    return n;
  };
  const Case cases[] = {
      {"drag clamped", 1, 0, 1, 0.5, 1.7, -0.4, four, moved(four, 1, 1, 0), false},
      {"click moves to the click", 1, 0, 0.52, 0.98, 0.52, 0.98, four, moved(four, 2, 0.52, 0.98),
       false},
      {"far press", 1, 0, 0.5, 0.5, 0.9, 0.9, four, four, false},
      {"ctrl press", 1, 2, 1, 0.5, 0.2, 0.2, four, four, false},
      {"shift deletes", 1, 1, 0.5, 1, 0.5, 1, four,
       std::vector<LeafNode>{four[0], four[1], four[3]}, false},
      {"shift on node 0", 1, 1, 0.5, 0, 0.5, 0, four, four, true},
      {"shift on a triangle", 1, 1, 1, 1, 1, 1, triangle, triangle, true},
      {"right on closing edge", 2, 0, 0.25, 0.25, 0.25, 0.25, four,
       std::vector<LeafNode>{four[0], four[1], four[2], four[3], {0.25, 0, 0.25}}, false},
      {"right far from edges", 2, 0, 0.5, 0.5, 0.5, 0.5, four, four, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OutlineEditor editor;
    std::vector<LeafNode> nodes = c.before;
    const auto down = editor.MouseDown(nodes, c.button, c.modifiers, c.downX, c.downZ);
    EXPECT_EQ(down.beep, c.beep);
    editor.MouseMove(nodes, c.button == 1, c.upX, c.upZ);
    editor.MouseUp(nodes, c.button, c.upX, c.upZ);
    EXPECT_EQ(nodes, c.after);
    EXPECT_EQ(editor.SelectedNode(), -1);
    EXPECT_FALSE(editor.Guides()[0].visible);
  }
}

TEST(LeafOutlineRules, GuideLinesFollowTheDragToTheNeighbours) {
  OutlineEditor editor;
  std::vector<LeafNode> nodes = {{0.5, 0, 0}, {1, 0, 0.5}, {0.5, 0, 1}, {0, 0, 0.5}};
  editor.MouseDown(nodes, 1, 0, 0.5, 0.01);  // node 0: neighbours are the last node and node 1
  EXPECT_EQ(editor.SelectedNode(), 0);
  editor.MouseMove(nodes, true, 0.4, -3);
  const auto& g = editor.Guides();
  EXPECT_TRUE(g[0].visible && g[1].visible);
  EXPECT_EQ((std::array<double, 4>{g[0].x1, g[0].z1, g[0].x2, g[0].z2}),
            (std::array<double, 4>{0.4, 0, 0, 0.5}));
  EXPECT_EQ((std::array<double, 4>{g[1].x1, g[1].z1, g[1].x2, g[1].z2}),
            (std::array<double, 4>{0.4, 0, 1, 0.5}));
  EXPECT_EQ(nodes[0].Z, 0);  // the node waits for the release
}

TEST(LeafOutlineRules, WhatTheBoxDraws) {
  const std::vector<LeafNode> nodes = {{0.5, 0, 0}, {1, 0, 0.5}, {0.5, 0, 1}, {0, 0, 0.5}};
  const OutlinePicture pic = DrawLeafPreviewPlan(nodes, false, 160 * 256);
  EXPECT_FALSE(pic.texture);
  EXPECT_EQ(pic.plainColour, 160 * 256);
  using S = OutlineStroke;
  ASSERT_EQ(pic.strokes.size(), 2u + 2 * (4 + 4 + 2));
  EXPECT_EQ(pic.strokes[0].shape, S::Shape::Line);
  EXPECT_EQ(pic.strokes[0].colour, 192 + 256 * 192 + 65536 * 192);
  EXPECT_EQ(pic.strokes[1].shape, S::Shape::Fill);
  // Per pass and node: the line from node 0, the dot, the chain line from node 2 on.
  struct Expect {
    std::size_t at;
    S::Mode mode;
    S::Shape shape;
    int width;
    int32_t colour;
    double x1, z1, x2, z2;
  };
  const int32_t halo = 200 + 256 * 200 + 65536 * 200;
  const Expect expects[] = {
      {2, S::Mode::Merge, S::Shape::Line, 2, halo, 0.5, 0, 0.5, 0},
      {3, S::Mode::Merge, S::Shape::Dot, 12, halo, 0.5, 0, 0.5, 0},
      {5, S::Mode::Merge, S::Shape::Dot, 8, halo, 1, 0.5, 1, 0.5},
      {8, S::Mode::Merge, S::Shape::Line, 2, halo, 1, 0.5, 0.5, 1},  // chain 1 -> 2
      {12, S::Mode::Copy, S::Shape::Line, 1, 0, 0.5, 0, 0.5, 0},
      {13, S::Mode::Copy, S::Shape::Dot, 9, 255, 0.5, 0, 0.5, 0},  // node 0 red
      {15, S::Mode::Copy, S::Shape::Dot, 5, 0, 1, 0.5, 1, 0.5},
      {21, S::Mode::Copy, S::Shape::Line, 1, 0, 0.5, 1, 0, 0.5},  // chain 2 -> 3, the last
  };
  for (const Expect& e : expects) {
    SCOPED_TRACE(e.at);
    const S& s = pic.strokes[e.at];
    EXPECT_EQ(s.mode, e.mode);
    EXPECT_EQ(s.shape, e.shape);
    EXPECT_EQ(s.width, e.width);
    EXPECT_EQ(s.colour, e.colour);
    EXPECT_EQ((std::array<double, 4>{s.x1, s.z1, s.x2, s.z2}),
              (std::array<double, 4>{e.x1, e.z1, e.x2, e.z2}));
  }
  EXPECT_TRUE(DrawLeafPreviewPlan(nodes, true, 0).texture);
}

}  // namespace
}  // namespace grove::leafedit
