// Steering the camera: the projection matches the renderer's transform, the wheel keeps the
// point under the pointer, a pan moves the tree with the pointer, framing fills the view
// within its margin, the drags follow the tree's size, and the ruler picks round lengths.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "preview/camera_steering.h"
#include "preview/ground_ruler.h"

namespace grove {
namespace {

const Viewport View{800, 500};

// A few turned cameras, the start one among them.
std::vector<PreviewCamera> Cameras() {
  PreviewCamera a = StartCamera(true);
  PreviewCamera b{130, -40, 2.5f, 3.5f, 0.2f, 0.3f, -0.4f};
  PreviewCamera c{-75, 80, 0.7f, 1.2f, 0.9f, -0.1f, 0.2f};
  return {a, b, c};
}

Box3 TreeBox(Point3 min, Point3 max) {
  Box3 box;
  box.Add(min);
  box.Add(max);
  return box;
}

TEST(CameraSteering, TheLookPointLandsInTheMiddleAndTheEyeSitsDistanceBack) {
  for (const PreviewCamera& c : Cameras()) {
    const auto p = ProjectToPixel(c, View, LookPoint(c));
    ASSERT_TRUE(p);
    EXPECT_NEAR((*p)[0], 400, 1e-6);
    EXPECT_NEAR((*p)[1], 250, 1e-6);
    const Point3 e = EyeCoordinates(c, EyePoint(c));
    EXPECT_NEAR(std::hypot(e[0], e[1], e[2]), 0, 1e-5);
  }
  // The start view: mirrored in x (+x lands left of the middle), +y up, looking down 15
  // degrees (a point on the ground below the look point lands below the middle).
  const PreviewCamera start = StartCamera(true);
  EXPECT_LT((*ProjectToPixel(start, View, {0.3, 0.45, 0}))[0], 400);
  EXPECT_LT((*ProjectToPixel(start, View, {0, 0.8, 0}))[1], 250);
  // Half the vertical field (25 / Zoom degrees) reaches the top edge.
  const double up = std::tan(25 / 1.1 * std::numbers::pi / 180) * 2;
  PreviewCamera level = start;
  level.Pitch = 0;
  EXPECT_NEAR((*ProjectToPixel(level, View, {0, 0.45 + up, 0}))[1], 0, 1e-3);
  EXPECT_FALSE(ProjectToPixel(level, View, {0, 0.45, 5}));  // behind the eye
}

// The model point with these eye coordinates: the view is a rigid turn, so its inverse is its
// transpose, read off from where the model's axes land.
Point3 ModelPointAt(const PreviewCamera& c, const Point3& eye) {
  const Point3 look = LookPoint(c);
  const Point3 origin = EyeCoordinates(c, look);
  const Point3 v = {eye[0] - origin[0], eye[1] - origin[1], eye[2] - origin[2]};
  Point3 m = look;
  for (std::size_t k = 0; k < 3; ++k) {
    Point3 axis = look;
    axis[k] += 1;
    const Point3 e = EyeCoordinates(c, axis);
    m[k] += (e[0] - origin[0]) * v[0] + (e[1] - origin[1]) * v[1] + (e[2] - origin[2]) * v[2];
  }
  return m;
}

TEST(CameraSteering, TheWheelKeepsThePointUnderThePointer) {
  const CameraLimits limits = LimitsFor(TreeBox({-1, 0, -1}, {1, 2, 1}));
  for (const PreviewCamera& start : Cameras()) {
    const double f = 1 / std::tan(25 / start.Zoom * std::numbers::pi / 180);
    const double aspect = static_cast<double>(View.Width) / View.Height;
    for (const auto& [x, y] : {std::pair{400.0, 250.0}, {90.0, 60.0}, {700.0, 430.0}}) {
      // Two points under the pointer, one before and one behind the look point.
      const double nx = 2 * x / View.Width - 1, ny = 1 - 2 * y / View.Height;
      std::vector<Point3> points;
      for (double depth : {start.Distance * 0.7, start.Distance * 1.3}) {
        points.push_back(ModelPointAt(start, {nx * aspect / f * depth, ny / f * depth, -depth}));
        const auto at = ProjectToPixel(start, View, points.back());
        ASSERT_TRUE(at);
        ASSERT_NEAR((*at)[0], x, 1e-4);
      }
      for (double notches : {1.0, -2.0}) {
        PreviewCamera c = start;
        ZoomTowardPixel(c, View, x, y, WheelFactor(notches), limits);
        EXPECT_NEAR(c.Distance, start.Distance * WheelFactor(notches), 1e-5);
        EXPECT_EQ(c.Yaw, start.Yaw);
        EXPECT_EQ(c.Zoom, start.Zoom);
        for (const Point3& p : points) {
          const auto at = ProjectToPixel(c, View, p);
          ASSERT_TRUE(at);
          EXPECT_NEAR((*at)[0], x, 0.01) << notches;
          EXPECT_NEAR((*at)[1], y, 0.01) << notches;
        }
      }
    }
  }
}

TEST(CameraSteering, TheWheelStopsAtTheDistanceLimits) {
  const CameraLimits limits = LimitsFor(TreeBox({-0.2, 0, -0.2}, {0.2, 1, 0.2}));
  PreviewCamera c = StartCamera(true);
  for (int i = 0; i < 100; ++i) ZoomTowardPixel(c, View, 300, 200, WheelFactor(1), limits);
  EXPECT_FLOAT_EQ(c.Distance, static_cast<float>(limits.DistanceMin));
  for (int i = 0; i < 100; ++i) ZoomTowardPixel(c, View, 300, 200, WheelFactor(-1), limits);
  EXPECT_FLOAT_EQ(c.Distance, static_cast<float>(limits.DistanceMax));
  // However far the wheel went, the look point stays near the tree.
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_GE(LookPoint(c)[k], limits.Look.Min[k] - 1e-6);
    EXPECT_LE(LookPoint(c)[k], limits.Look.Max[k] + 1e-6);
  }
}

TEST(CameraSteering, APanMovesAPointAtTheTreesDepthWithThePointer) {
  const Box3 box = TreeBox({-1, 0, -1}, {1, 2, 1});
  const CameraLimits limits = LimitsFor(box);
  for (const PreviewCamera& start : Cameras()) {
    const Point3 centre = box.Centre();
    const auto before = ProjectToPixel(start, View, centre);
    ASSERT_TRUE(before);
    const double depth = DepthOfBox(start, box);
    PreviewCamera c = start;
    PanByPixels(c, start, View, 37, -21, depth, limits);
    const auto after = ProjectToPixel(c, View, centre);
    ASSERT_TRUE(after);
    EXPECT_NEAR((*after)[0] - (*before)[0], 37, 0.01);
    EXPECT_NEAR((*after)[1] - (*before)[1], -21, 0.01);
    // The camera only slides: turn, distance and focal length stay.
    EXPECT_EQ(c.Yaw, start.Yaw);
    EXPECT_EQ(c.Pitch, start.Pitch);
    EXPECT_EQ(c.Distance, start.Distance);
    EXPECT_EQ(c.Zoom, start.Zoom);
  }
}

TEST(CameraSteering, FramingFillsTheViewWithinTheMargin) {
  struct Case {
    Box3 box;
    Viewport view;
  };
  const Case cases[] = {
      {TreeBox({-0.04, 0, -0.04}, {0.04, 0.35, 0.05}), {800, 500}},  // a thin sapling
      {TreeBox({-1.6, 0, -1.3}, {0.95, 2.0, 1.2}), {800, 500}},      // a wide, low crown
      {TreeBox({-1.6, 0, -1.3}, {0.95, 2.0, 1.2}), {300, 700}},      // in a tall window
      {TreeBox({3, 5, 3}, {4, 9, 4}), {640, 480}},                   // far from the axis
      {TreeBox({0, 0, 0}, {0, 1, 0}), {640, 480}},                   // a single stick
  };
  const double margin = 0.05;
  for (const Case& k : cases) {
    for (const PreviewCamera& start : Cameras()) {
      const PreviewCamera c = FrameBox(start, k.view, k.box, margin);
      EXPECT_EQ(c.Yaw, start.Yaw);
      EXPECT_EQ(c.Pitch, start.Pitch);
      EXPECT_EQ(c.Zoom, start.Zoom);
      double left = 1e300, right = -1e300, top = 1e300, bottom = -1e300;
      double nearest = 1e300;
      for (int i = 0; i < 8; ++i) {
        const Point3 corner = {(i & 1) ? k.box.Max[0] : k.box.Min[0],
                               (i & 2) ? k.box.Max[1] : k.box.Min[1],
                               (i & 4) ? k.box.Max[2] : k.box.Min[2]};
        nearest = std::min(nearest, -EyeCoordinates(c, corner)[2]);
        const auto p = ProjectToPixel(c, k.view, corner);
        ASSERT_TRUE(p);
        left = std::min(left, (*p)[0]);
        right = std::max(right, (*p)[0]);
        top = std::min(top, (*p)[1]);
        bottom = std::max(bottom, (*p)[1]);
      }
      const double mx = margin * k.view.Width, my = margin * k.view.Height;
      const double tol = 0.02;
      EXPECT_GE(left, mx - tol);
      EXPECT_LE(right, k.view.Width - mx + tol);
      EXPECT_GE(top, my - tol);
      EXPECT_LE(bottom, k.view.Height - my + tol);
      // As large as it fits: it touches both margins of one direction, and is centred in the
      // other; unless the camera came as close as the near plane lets it (looking along a
      // thin tree from above).
      const bool fillsWidth = left < mx + 0.5 && right > k.view.Width - mx - 0.5;
      const bool fillsHeight = top < my + 0.5 && bottom > k.view.Height - my - 0.5;
      const bool nearPlane = nearest < 0.16;
      EXPECT_TRUE(fillsWidth || fillsHeight || nearPlane)
          << left << " " << right << " " << top << " " << bottom;
      EXPECT_GT(nearest, 0.1);
      EXPECT_NEAR(left + right, k.view.Width, 1);
      EXPECT_NEAR(top + bottom, k.view.Height, 1);
    }
  }
  // Nothing shown: the camera stays.
  EXPECT_EQ(FrameBox(StartCamera(true), View, Box3{}, margin), StartCamera(true));
}

TEST(CameraSteering, FramingATreesOutlineFitsItsPointsAndFillsMoreThanItsBox) {
  // A trunk under a round crown, seen from above its foot: the box's near bottom corners
  // reach far below the trunk's foot on the screen, the outline's do not.
  std::vector<Point3> points;
  for (int i = 0; i <= 20; ++i) points.push_back({0, i * 0.05, 0});
  for (int i = 0; i < 400; ++i) {
    const double u = i * 0.61803398875, v = (i * 0.37) - std::floor(i * 0.37);
    const double y = 2 * v - 1, r = std::sqrt(1 - y * y);
    points.push_back({0.8 * r * std::cos(u * 6.283), 1.6 + 0.6 * y, 0.8 * r * std::sin(u * 6.283)});
  }
  Box3 box;
  for (const Point3& p : points) box.Add(p);
  // A grid a little smaller than the cloud, as the branches' ends are than the skin and
  // leaves: the points beyond it land in its outer cells.
  OutlineBuilder builder(TreeBox({-0.75, 0.05, -0.75}, {0.75, 2.1, 0.75}), 16);
  for (const Point3& p : points) builder.Add(p);
  const Outline outline = builder.Finish();
  EXPECT_LT(outline.Corners.size(), 17u * 17u * 17u);
  EXPECT_EQ(outline.Box.Min, box.Min);
  EXPECT_EQ(outline.Box.Max, box.Max);
  const auto fill = [&](const PreviewCamera& c) {
    double top = 1e300, bottom = -1e300, left = 1e300, right = -1e300;
    for (const Point3& p : points) {
      const auto at = ProjectToPixel(c, View, p);
      EXPECT_TRUE(at);
      if (!at) continue;
      left = std::min(left, (*at)[0]);
      right = std::max(right, (*at)[0]);
      top = std::min(top, (*at)[1]);
      bottom = std::max(bottom, (*at)[1]);
    }
    EXPECT_GE(left, 0.05 * View.Width - 0.02);
    EXPECT_LE(right, 0.95 * View.Width + 0.02);
    EXPECT_GE(top, 0.05 * View.Height - 0.02);
    EXPECT_LE(bottom, 0.95 * View.Height + 0.02);
    return std::max((right - left) / (0.9 * View.Width), (bottom - top) / (0.9 * View.Height));
  };
  PreviewCamera above = StartCamera(true);
  above.Pitch = 35;
  const double byBox = fill(FrameBox(above, View, box, 0.05));
  const double byOutline = fill(FramePoints(above, View, outline.Corners, outline.Box, 0.05));
  EXPECT_GT(byOutline, 0.85);
  EXPECT_GT(byOutline, byBox + 0.05);
}

TEST(CameraSteering, DragSpeedsFollowTheTreesSize) {
  // Without a tree the drags keep their first speeds and stops.
  EXPECT_EQ(DragScaleFor(StartCamera(true), View, Box3{}), DragScale{});
  // An 80 pixel Shift-drag toward a framed tree moves by a small part of its size, whatever
  // its size, and never through it.
  for (double size : {0.35, 2.0, 12.0}) {
    const Box3 box = TreeBox({-size / 3, 0, -size / 3}, {size / 3, size, size / 3});
    const PreviewCamera framed = FrameBox(StartCamera(true), View, box, 0.05);
    const DragScale scale = DragScaleFor(framed, View, box);
    PreviewCamera c = framed;
    CameraDrag drag;
    drag.Modifiers = ModShift;  // held before the press
    DragMouseDown(drag, c, 100, 100);
    DragMouseMove(drag, c, 100, 20, true, ModShift, scale);
    EXPECT_NEAR(framed.Distance - c.Distance, box.Diagonal() * 80 / 300, 1e-4) << size;
    EXPECT_GT(-EyeCoordinates(c, box.Centre())[2], box.Diagonal() / 2) << size;
    // A Ctrl-drag moves the look point at the pointer's speed at the tree's depth.
    c = framed;
    DragMouseDown(drag, c, 100, 100);
    DragMouseMove(drag, c, 100, 100, true, ModCtrl, scale);  // re-anchors on Ctrl
    DragMouseMove(drag, c, 100, 110, true, ModCtrl, scale);
    EXPECT_NEAR(framed.LookHeight - c.LookHeight,
                10 * UnitsPerPixelAt(framed, View, DepthOfBox(framed, box)), 1e-5);
  }
}

TEST(GroundRuler, StepsAreOneTwoOrFiveTimesAPowerOfTen) {
  struct Case {
    double room, step;
  };
  const Case cases[] = {{1, 1},       {1.99, 1},      {2, 2},   {4.9, 2},   {5, 5},
                        {9.99, 5},    {10, 10},       {37, 20}, {0.3, 0.2}, {0.07, 0.05},
                        {1234, 1000}, {0.001, 0.001}, {0, 0},   {-3, 0},    {NAN, 0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(RulerStep(c.room), c.step) << c.room;
  EXPECT_EQ(RulerStep(INFINITY), 0);
}

TEST(GroundRuler, TheReadingFollowsTheTreesHeightInMetres) {
  struct Case {
    double height, metresPerPixel;
    const char* heightText;
    const char* stepText;
    double stepPixels;
  };
  // One model unit shown 200 pixels tall; the same picture for a 3.5 m and a 33 m tree.
  const Case cases[] = {
      {3.5, 3.5 / 200, "Height 3.5 m", "2 m", 2 / (3.5 / 200)},
      {33, 33.0 / 200, "Height 33 m", "20 m", 20 / (33.0 / 200)},
      {20, 0.1, "Height 20 m", "10 m", 100},
      {0.25, 0.25 / 200, "Height 0.25 m", "0.2 m", 0.2 / (0.25 / 200)},
  };
  for (const Case& c : cases) {
    const RulerReading r = ReadRuler(c.height, c.metresPerPixel, 160);
    EXPECT_EQ(r.Height, c.heightText);
    EXPECT_EQ(r.StepText, c.stepText);
    EXPECT_NEAR(r.StepPixels, c.stepPixels, 1e-9);
    EXPECT_LE(r.StepPixels, 160);
  }
  EXPECT_EQ(ReadRuler(10, 0, 160).StepPixels, 0);  // no scale known: no ruler
  EXPECT_EQ(MetresText(12.345), "12.3 m");
  EXPECT_EQ(MetresText(1200), "1200 m");
}

}  // namespace
}  // namespace grove
