// The rules and geometry of the growth settings window's dials and drawings, without a
// window.
#include <gtest/gtest.h>

#include <cmath>

#include "editors/growth/dials.h"
#include "editors/growth/radius_curve.h"
#include "editors/growth/sketches.h"
#include "model/geometry.h"
#include "model/iteration_edits.h"
#include "model/templates.h"

namespace grove::growth {
namespace {

ModifierCurve FullCurve() {
  ModifierCurve c;
  c.LastIndex = 10;
  c.Values.assign(11, 0.5);
  return c;
}

TEST(GrowthDials, CurveDialSetsTheNearestNodeWithHalvesToEven) {
  const struct {
    int button;
    double dX, dY;
    int node;  // -1: nothing changes
    double value;
  } cases[] = {
      {1, 0.25, 0.3, 2, 0.3},  {1, 0.75, 0.6, 8, 0.6}, {1, 0.0, 1.7, 0, 1.0},
      {1, 1.0, -0.2, 10, 0.0}, {1, -0.06, 0.5, -1, 0}, {1, 1.06, 0.5, -1, 0},
      {2, 0.5, 0.5, 5, -1},    {2, 0.0, 0.5, -1, 0},   {2, 1.0, 0.5, -1, 0},
      {4, 0.5, 0.9, -1, 0},
  };
  for (const auto& c : cases) {
    ModifierCurve curve = FullCurve();
    const bool changed = ProcessDialClick(curve, c.button, c.dX, c.dY);
    EXPECT_EQ(changed, c.node >= 0) << c.dX << " button " << c.button;
    for (int i = 0; i <= 10; ++i) {
      EXPECT_EQ(curve.Values[static_cast<std::size_t>(i)], i == c.node ? c.value : 0.5)
          << c.dX << " node " << i;
    }
  }
  // Removing node 5 makes the curve run straight from node 4 to node 6.
  ModifierCurve curve = FullCurve();
  curve.Values[4] = 0.2;
  curve.Values[6] = 0.6;
  ProcessDialClick(curve, 2, 0.5, 0);
  EXPECT_NEAR(EvaluateCurve(curve, 0.5), 0.4, 1e-9);
}

TEST(GrowthDials, StartRangeKeepsTheMinimumTheSmaller) {
  BranchSpec s;
  s.StartPosMin = 0.2;
  s.StartPosMax = 0.6;
  EXPECT_TRUE(ProcessRangeSliderClick(s, 1, 0.8, 0));
  EXPECT_EQ(s.StartPosMin, 0.6);
  EXPECT_EQ(s.StartPosMax, 0.8);
  EXPECT_TRUE(ProcessRangeSliderClick(s, 2, 0.1, 0));
  EXPECT_EQ(s.StartPosMin, 0.1);
  EXPECT_EQ(s.StartPosMax, 0.6);
  EXPECT_FALSE(ProcessRangeSliderClick(s, 1, -0.01, 0));
  EXPECT_FALSE(ProcessRangeSliderClick(s, 2, 1.01, 0));
  EXPECT_EQ(s.StartPosMin, 0.1);
  EXPECT_EQ(s.StartPosMax, 0.6);
}

TEST(GrowthDials, AngleDialsFoldAndWrap) {
  const double s = std::sqrt(0.5) * 0.8;  // 45 degrees at radius 0.8
  const struct {
    int dial;
    int button;
    double dX, dY;
    double min0, max0;
    double min1, max1;
    bool changed;
  } cases[] = {
      // L-angle: the left half above the centre folds to 0, low on the left to 180.
      {0, 1, -s, s, 40, 90, 0, 90, true},
      {0, 1, -0.3, -0.7, 40, 90, 90, 180, true},
      {0, 1, -0.7, -0.3, 40, 90, 0, 90, true},
      {0, 2, 0.8, 0, 40, 120, 40, 90, true},
      {0, 2, 0, -0.8, 40, 120, 40, 180, true},
      // R-angle: a maximum below the minimum goes once round.
      {1, 2, -0.8 * std::sin(170 * DegreesToRadians), 0.8 * std::cos(170 * DegreesToRadians), 170,
       200, 170, 190, true},
      {2, 1, 0, 0.8, 30, 400, 0, 40, true},
      // Outside the face nothing changes.
      {1, 1, 0.7, 0.7, 10, 20, 10, 20, false},
      {0, 1, 0.93, 0, 10, 20, 10, 20, false},
  };
  for (const auto& c : cases) {
    BranchSpec b;
    double* lo = c.dial == 0 ? &b.LAngleMin : c.dial == 1 ? &b.RAngleMin : &b.NAngleMin;
    double* hi = c.dial == 0 ? &b.LAngleMax : c.dial == 1 ? &b.RAngleMax : &b.NAngleMax;
    *lo = c.min0;
    *hi = c.max0;
    EXPECT_EQ(ProcessBranchSettingsClick(b, c.button, c.dial, c.dX, c.dY), c.changed);
    EXPECT_NEAR(*lo, c.min1, 1e-6) << c.dial << " " << c.dX << "," << c.dY;
    EXPECT_NEAR(*hi, c.max1, 1e-6) << c.dial << " " << c.dX << "," << c.dY;
  }
  EXPECT_EQ(DialAngle(0, 0), 90);
  EXPECT_EQ(DialAngle(-1e-300, -1), 180);
}

TEST(GrowthDials, MouseMapsTheGridAndTheFace) {
  BranchSpec b = GetTemplates().IterationTemplate.BranchSpecs[2];
  // A press at x 0.3 of the curve dial is dX 0.25: node 2.
  b.LengthModifier = FullCurve();
  EXPECT_TRUE(ProcessDialMouse(DialKind::LengthCurve, b, 1, 0.3, 0.9));
  EXPECT_DOUBLE_EQ(b.LengthModifier.Values[2], 1.0);
  // The centre of an angle dial, right of it, is 90 degrees.
  EXPECT_TRUE(ProcessDialMouse(DialKind::RAngle, b, 1, 0.9, 0.5));
  EXPECT_NEAR(b.RAngleMin, 90, 1e-6);
}

TEST(GrowthDials, DialsStayInsideTheWindow) {
  const DialCorner inside = PlaceDial(100, 200, 128, 144, 700, 500);
  EXPECT_EQ(inside.Left, 100);
  EXPECT_EQ(inside.Top, 200);
  const DialCorner right = PlaceDial(650, 400, 128, 144, 700, 500);
  EXPECT_EQ(right.Left, 700 - 128);
  EXPECT_EQ(right.Top, 500 - 144);
  const DialCorner tiny = PlaceDial(50, 50, 128, 144, 100, 100);
  EXPECT_EQ(tiny.Left, 0);
  EXPECT_EQ(tiny.Top, 0);
}

TEST(GrowthDials, PicturesOfTheValues) {
  // An unset node is drawn as no dot; the line starts at node 10.
  ModifierCurve curve = FullCurve();
  curve.Values[3] = -1;
  curve.Values[10] = 1;
  const DrawList d = CurveDialValues(curve);
  int dots = 0;
  for (const Shape& s : d) dots += s.Kind == ShapeKind::Dot;
  EXPECT_EQ(dots, 10);
  ASSERT_EQ(d.size(), 20u);
  EXPECT_DOUBLE_EQ(d[10].X1, 0.9);
  EXPECT_DOUBLE_EQ(d[10].Y1, 0.9);
  // A curve without any node set (a broken file) draws nothing and does not fail.
  ModifierCurve empty;
  EXPECT_TRUE(CurveDialValues(empty).empty());

  // Angle dial: pointers at the minimum (dark red) and the maximum (dark blue).
  const DrawList a = AngleDialValues(0, 90);
  ASSERT_GE(a.size(), 3u);
  EXPECT_EQ(a.front().Colour, (Rgb{255, 0, 0}));
  EXPECT_NEAR(a.front().X1, 0.5, 1e-9);
  EXPECT_NEAR(a.front().Y1, 0.85, 1e-9);
  const Shape& maxPointer = a.back();
  EXPECT_EQ(maxPointer.Colour, (Rgb{0, 0, 128}));
  EXPECT_NEAR(maxPointer.X2, 1.0, 1e-9);
  EXPECT_NEAR(maxPointer.Y2, 0.5, 1e-9);
  // A hand-edited sweep of many turns stays a bounded drawing.
  EXPECT_LT(AngleDialValues(0, 1e9).size(), 40u);
  EXPECT_EQ(DialBackground(DialKind::LAngle).size(),
            DialBackground(DialKind::RAngle).size() - 20 + 2);
}

class GrowthRadiusCurve : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildDefaultTree(tree);
    tree.TreeBaseRadius = 0.5;
    tree.TreeTipRadius = 0.1;
    tree.It(2).RadiusNodes = {{0, 0.8}, {0.5, 0.7}, {1, 0.6}};
  }
  Tree tree;
};

TEST_F(GrowthRadiusCurve, PressesDeleteInsertAndDrag) {
  // A plain left press near a node starts dragging it; nothing changes yet.
  RadiusPressResult p = PressRadiusCurve(tree, 2, 1, false, 1.5, 0.72);
  EXPECT_EQ(p.DragNode, 1);
  EXPECT_FALSE(p.Changed);
  // Far from every node: nothing.
  p = PressRadiusCurve(tree, 2, 1, false, 1.5, 0.9);
  EXPECT_EQ(p.DragNode, -1);
  // Shift on the first or the last node: nothing; on a middle node: deleted.
  EXPECT_FALSE(PressRadiusCurve(tree, 2, 1, true, 1.0, 0.8).Changed);
  EXPECT_FALSE(PressRadiusCurve(tree, 2, 1, true, 2.0, 0.6).Changed);
  EXPECT_EQ(tree.It(2).RadiusNodeCount(), 3);
  EXPECT_TRUE(PressRadiusCurve(tree, 2, 1, true, 1.5, 0.7).Changed);
  EXPECT_EQ(tree.It(2).RadiusNodes, (std::vector<RadiusNode>{{0, 0.8}, {1, 0.6}}));
  // Right button: inserted in order, the height unclamped; on a cell border nothing.
  EXPECT_TRUE(PressRadiusCurve(tree, 2, 2, false, 1.25, 1.03).Changed);
  EXPECT_EQ(tree.It(2).RadiusNodes, (std::vector<RadiusNode>{{0, 0.8}, {0.25, 1.03}, {1, 0.6}}));
  EXPECT_FALSE(PressRadiusCurve(tree, 2, 2, false, 1.0, 0.5).Changed);
  EXPECT_FALSE(PressRadiusCurve(tree, 2, 2, false, 2.0, 0.5).Changed);
  EXPECT_FALSE(PressRadiusCurve(tree, 2, 2, false, 2.5, 0.5).Changed);
  EXPECT_EQ(tree.It(2).RadiusNodeCount(), 3);
  // Releasing a dragged node clamps its height and keeps its X.
  EXPECT_TRUE(ReleaseRadiusCurve(tree, 2, 1, 1, 1.04));
  EXPECT_EQ(tree.It(2).RadiusNodes[1].Y, 1.0);
  EXPECT_EQ(tree.It(2).RadiusNodes[1].X, 0.25);
  EXPECT_TRUE(ReleaseRadiusCurve(tree, 2, 1, 1, -0.06));
  EXPECT_EQ(tree.It(2).RadiusNodes[1].Y, 0.0);
  EXPECT_FALSE(ReleaseRadiusCurve(tree, 2, 1, 2, 0.5));
  EXPECT_FALSE(ReleaseRadiusCurve(tree, 2, -1, 1, 0.5));
  EXPECT_FALSE(ReleaseRadiusCurve(tree, 9, 0, 1, 0.5));
}

TEST_F(GrowthRadiusCurve, LabelsAndReset) {
  EXPECT_EQ(RadiusLabel(tree, 1), "0.500m");
  EXPECT_EQ(RadiusLabel(tree, 0), "0.010m");
  ResetRadii(tree);
  ASSERT_EQ(tree.IterationCount, 5);
  EXPECT_EQ(tree.It(1).RadiusNodes, (std::vector<RadiusNode>{{0, 1}, {1, 0.8}}));
  EXPECT_EQ(tree.It(5).RadiusNodes, (std::vector<RadiusNode>{{0, 0.2}, {1, 0}}));
  const DrawList d = RadiusCurvePicture(tree, 2);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].Kind, ShapeKind::Box);
  EXPECT_EQ(d[0].X1, 1);
  EXPECT_EQ(d[0].X2, 2);
  bool base = false, tip = false;
  for (const Shape& s : d) {
    base |= s.Kind == ShapeKind::Text && s.Text == "0.5m";
    tip |= s.Kind == ShapeKind::Text && s.Text == "10mm";
  }
  EXPECT_TRUE(base);
  EXPECT_TRUE(tip);
}

TEST(GrowthSketches, LeafDistribution) {
  Iteration it;
  it.LeafTipCount = 3;
  it.LeafDirection = 0;
  DrawList d = LeafDistributionSketch(it);
  ASSERT_EQ(d.size(), 3u + 5u);
  EXPECT_NEAR(d[0].X2, -0.3, 1e-9);
  EXPECT_NEAR(d[0].Y2, 1.0, 1e-9);
  EXPECT_NEAR(d[1].X2, 0.0, 1e-9);
  EXPECT_NEAR(d[1].Y2, 1.3, 1e-9);
  EXPECT_NEAR(d[2].X2, 0.3, 1e-9);

  // A direction of 90 (no spread) from a file: every tip leaf upright, no endless loop.
  it.LeafDirection = 90;
  it.LeafTipCount = 4;
  d = LeafDistributionSketch(it);
  ASSERT_EQ(d.size(), 4u + 5u);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(d[static_cast<std::size_t>(k)].X2, 0, 1e-9);

  // Offset side leaves sit half a step above the left-hand ones.
  Iteration side;
  side.LeafSideCount = 21;  // step 0.5
  side.LeafStartPos = 0;
  side.LeafSideOffset = true;
  d = LeafDistributionSketch(side);
  std::vector<double> left, right;
  for (const Shape& s : d) {
    if (s.Width != 1) continue;
    (s.X2 < 0 ? left : right).push_back(s.Y1);
  }
  EXPECT_EQ(left, (std::vector<double>{0, 0.5, 1}));
  EXPECT_EQ(right, (std::vector<double>{0.25, 0.75}));
}

TEST(GrowthSketches, FluteWithoutAmountIsAPointInTheCircle) {
  Tree tree;
  BuildDefaultTree(tree);
  tree.FluteAmount = 0;
  const DrawList d = FluteSketch(tree);
  const Shape& circle = d.back();
  EXPECT_EQ(circle.Kind, ShapeKind::Disc);
  EXPECT_FALSE(circle.Filled);
  EXPECT_EQ(circle.Radius, 0.5);
  EXPECT_EQ(circle.Colour, (Rgb{0, 128, 0}));
  int section = 0;
  for (const Shape& s : d) {
    if ((s.Kind == ShapeKind::Line || s.Kind == ShapeKind::Dot) && s.X1 > 0.6) {
      ++section;
      EXPECT_EQ(s.X1, 0.8);
      EXPECT_EQ(s.Y1, 0.5);
    }
  }
  EXPECT_GT(section, 200);
}

TEST(GrowthSketches, BranchSketchDrawsTheSelectionFirst) {
  Tree tree;
  BuildDefaultTree(tree);
  const int n = tree.It(1).BranchSpecCount();
  const DrawList d = BranchSketch(tree, 1, 2, 0, 0);
  ASSERT_EQ(static_cast<int>(d.size()), 1 + 2 + (n - 1));
  EXPECT_EQ(d[0].Width, 9);
  EXPECT_EQ(d[1].Colour, (Rgb{255, 128, 0}));
  EXPECT_EQ(d[2].Width, 5);
  // The base runs straight up from the bottom of the parent: x stays 0 without a turn.
  EXPECT_EQ(d[2].X1, 0);
  EXPECT_EQ(d[2].X2, 0);
  EXPECT_NEAR(d[2].Y1, -0.5 * 0.8, 1e-9);
  double yaw = 0, pitch = 0;
  BranchSketchAngles(1, -2, yaw, pitch);
  EXPECT_EQ(yaw, -89);
  EXPECT_EQ(pitch, 89);
  EXPECT_TRUE(BranchSketch(tree, 0, 2, 0, 0).empty());
}

}  // namespace
}  // namespace grove::growth
