// The mouse camera: drag phases, modifier re-anchoring and clamps.
#include <gtest/gtest.h>

#include "preview/preview_camera.h"

namespace grove {
namespace {

TEST(PreviewCamera, StartValuesPerRenderer) {
  EXPECT_EQ(StartCamera(true), (PreviewCamera{0, 15, 1.1f, 2, 0.45f}));
  EXPECT_EQ(StartCamera(false), (PreviewCamera{45, 15, 15, 10, 0.45f}));
}

TEST(PreviewCameraDrag, EachModifierMovesItsValueFromTheAnchor) {
  struct Case {
    int16_t modifiers;
    int dx, dy;
    PreviewCamera expected;
  };
  const PreviewCamera start{10, 15, 1.1f, 2, 0.45f};
  const std::vector<Case> cases = {
      {0, 20, 10, {0, 20, 1.1f, 2, 0.45f}},          // yaw - dx/2, pitch + dy/2
      {ModShift, 50, 10, {10, 15, 1.1f, 3, 0.45f}},  // distance + dy/10
      {ModAlt, 0, -20, {10, 15, 3.1f, 2, 0.45f}},    // zoom - dy/10
      {ModCtrl, 0, -10, {10, 15, 1.1f, 2, 0.65f}},   // look height - dy/50
      {ModShift + ModAlt, 40, 40, start},            // other combinations: nothing
      {ModShift + ModCtrl + ModAlt, 40, 40, start},
      {0, 0, 400, {10, 89, 1.1f, 2, 0.45f}},  // pitch clamps at 89
      {0, 0, -400, {10, -89, 1.1f, 2, 0.45f}},
      {ModShift, 0, 200, {10, 15, 1.1f, 10, 0.45f}},  // distance 0.5..10
      {ModShift, 0, -200, {10, 15, 1.1f, 0.5f, 0.45f}},
      {ModAlt, 0, -500, {10, 15, 15, 2, 0.45f}},  // zoom 0.5..15
      {ModAlt, 0, 500, {10, 15, 0.5f, 2, 0.45f}},
      {ModCtrl, 0, 500, {10, 15, 1.1f, 2, 0}},  // look height 0..1
      {ModCtrl, 0, -500, {10, 15, 1.1f, 2, 1}},
  };
  for (const Case& c : cases) {
    PreviewCamera camera = start;
    CameraDrag drag;
    drag.Modifiers = c.modifiers;  // the modifiers were already held before the press
    DragMouseDown(drag, camera, 100, 100);
    EXPECT_EQ(DragMouseMove(drag, camera, 100 + c.dx, 100 + c.dy, true, c.modifiers),
              DragResult::Moved);
    EXPECT_FLOAT_EQ(camera.Yaw, c.expected.Yaw) << c.modifiers << " " << c.dy;
    EXPECT_FLOAT_EQ(camera.Pitch, c.expected.Pitch) << c.modifiers << " " << c.dy;
    EXPECT_FLOAT_EQ(camera.Zoom, c.expected.Zoom) << c.modifiers << " " << c.dy;
    EXPECT_FLOAT_EQ(camera.Distance, c.expected.Distance) << c.modifiers << " " << c.dy;
    EXPECT_FLOAT_EQ(camera.LookHeight, c.expected.LookHeight) << c.modifiers << " " << c.dy;
  }
}

TEST(PreviewCameraDrag, ClampDoesNotMoveTheAnchor) {
  PreviewCamera camera{0, 15, 1.1f, 2, 0.45f};
  CameraDrag drag;
  DragMouseDown(drag, camera, 0, 0);
  DragMouseMove(drag, camera, 0, 300, true, 0);  // 15 + 150: clamped
  EXPECT_FLOAT_EQ(camera.Pitch, 89);
  DragMouseMove(drag, camera, 0, 200, true, 0);  // 15 + 100: still past the clamp
  EXPECT_FLOAT_EQ(camera.Pitch, 89);
  DragMouseMove(drag, camera, 0, 100, true, 0);  // back past the point where it began
  EXPECT_FLOAT_EQ(camera.Pitch, 65);
}

TEST(PreviewCameraDrag, ModifierChangeMidDragOnlyReanchors) {
  PreviewCamera camera{0, 15, 1.1f, 2, 0.45f};
  CameraDrag drag;
  DragMouseDown(drag, camera, 0, 0);
  DragMouseMove(drag, camera, 20, 0, true, 0);
  EXPECT_FLOAT_EQ(camera.Yaw, -10);
  // Shift pressed: the first move re-anchors and changes nothing.
  EXPECT_EQ(DragMouseMove(drag, camera, 40, 30, true, ModShift), DragResult::Reanchored);
  EXPECT_EQ(camera, (PreviewCamera{-10, 15, 1.1f, 2, 0.45f}));
  EXPECT_EQ(drag.X0, 40);
  EXPECT_EQ(drag.Y0, 30);
  // The following moves change Distance from there, not from the press.
  DragMouseMove(drag, camera, 60, 40, true, ModShift);
  EXPECT_EQ(camera, (PreviewCamera{-10, 15, 1.1f, 3, 0.45f}));
  // Shift let go: re-anchor again, then rotating resumes from the current camera.
  DragMouseMove(drag, camera, 60, 40, true, 0);
  DragMouseMove(drag, camera, 50, 40, true, 0);
  EXPECT_FLOAT_EQ(camera.Yaw, -5);
}

TEST(PreviewCameraDrag, MovesWithoutButtonOrAfterReleaseChangeNothing) {
  PreviewCamera camera{0, 15, 1.1f, 2, 0.45f};
  CameraDrag drag;
  EXPECT_EQ(DragMouseMove(drag, camera, 50, 50, false, 0), DragResult::None);
  DragMouseDown(drag, camera, 0, 0);
  DragMouseMove(drag, camera, 10, 0, true, 0);
  DragMouseUp(drag, camera);
  EXPECT_FALSE(drag.Dragging);
  EXPECT_EQ(drag.Anchor, camera);
  // The button is still reported down by a stray move: no drag without a press.
  EXPECT_EQ(DragMouseMove(drag, camera, 90, 90, true, 0), DragResult::None);
  EXPECT_FLOAT_EQ(camera.Yaw, -5);
}

}  // namespace
}  // namespace grove
