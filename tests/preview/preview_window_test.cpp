// The preview window: mouse camera through real mouse events, the controls box, the size
// limits and the fast-draw slider rule of the Preview buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include "preview/preview_surface.h"
#include "preview/preview_window.h"
#include "preview_test_tree.h"
#include "support/recording_ui.h"

namespace grove {
namespace {

class PreviewWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetPreview();
    Camera() = StartCamera(true);
    AutoFrame() = false;  // the drags start from the start camera
    tree = test::MakePreviewTestTree();
    ClickPreviewButton(tree, ui, 0);
    ASSERT_TRUE(PreviewOpen());
    window = PreviewWindow();
  }
  void TearDown() override { ResetPreview(); }

  void Mouse(QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons buttons,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWindow* surface = window->Surface();
    const QPointF local(x, y);
    QMouseEvent event(type, local, surface->mapToGlobal(local), button, buttons, modifiers);
    QApplication::sendEvent(surface, &event);
  }

  Tree tree;
  test::RecordingUi ui;
  frmPreview* window = nullptr;
};

TEST_F(PreviewWindowTest, LeftDragTurnsAndShiftMidDragOnlyReanchors) {
  Mouse(QEvent::MouseButtonPress, 100, 100, Qt::LeftButton, Qt::LeftButton);
  EXPECT_TRUE(window->Drag().Dragging);
  Mouse(QEvent::MouseMove, 140, 120, Qt::NoButton, Qt::LeftButton);
  EXPECT_FLOAT_EQ(Camera().Yaw, -20);
  EXPECT_FLOAT_EQ(Camera().Pitch, 25);
  // Shift pressed: no jump on the first move, then Distance follows the mouse, at a speed
  // that suits the tree's size.
  Mouse(QEvent::MouseMove, 150, 130, Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_FLOAT_EQ(Camera().Distance, 2);
  Mouse(QEvent::MouseMove, 150, 150, Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
  const float in =
      2 + 20 * DragScaleFor(window->Drag().Anchor, window->MouseViewport(), ShownScale().Box)
                   .DistancePerPixel;
  EXPECT_GT(in, 2.01f);
  EXPECT_LT(in, 3.0f);
  EXPECT_FLOAT_EQ(Camera().Distance, in);
  EXPECT_FLOAT_EQ(Camera().Yaw, -20);
  // Alt with Shift: nothing changes.
  Mouse(QEvent::MouseMove, 150, 150, Qt::NoButton, Qt::LeftButton,
        Qt::ShiftModifier | Qt::AltModifier);
  Mouse(QEvent::MouseMove, 150, 190, Qt::NoButton, Qt::LeftButton,
        Qt::ShiftModifier | Qt::AltModifier);
  EXPECT_FLOAT_EQ(Camera().Distance, in);
  EXPECT_FLOAT_EQ(Camera().Zoom, 1.1f);
  Mouse(QEvent::MouseButtonRelease, 150, 190, Qt::LeftButton, Qt::NoButton,
        Qt::ShiftModifier | Qt::AltModifier);
  EXPECT_FALSE(window->Drag().Dragging);
  EXPECT_EQ(window->Drag().Anchor, Camera());
  // Moves without a button change nothing.
  Mouse(QEvent::MouseMove, 10, 10, Qt::NoButton, Qt::NoButton, Qt::ShiftModifier | Qt::AltModifier);
  EXPECT_FLOAT_EQ(Camera().Distance, in);
}

TEST_F(PreviewWindowTest, RightClickShowsTheControlsBoxAndStartsNoDrag) {
  QString title, text;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    title = box->windowTitle();
    text = box->text();
    box->accept();
  });
  Mouse(QEvent::MouseButtonPress, 50, 50, Qt::RightButton, Qt::RightButton);
  EXPECT_FALSE(window->Drag().Dragging);
  Mouse(QEvent::MouseButtonRelease, 50, 50, Qt::RightButton, Qt::NoButton);
  EXPECT_EQ(title, "3D Preview Controls");
  EXPECT_EQ(text,
            "Left-Drag: Rotate View\nShift-Left-Drag: Move In/Out\n"
            "Alt-Left-Drag: Zoom In/Out (Focal Length)\nCtrl-Left-Right: Pan Up/Down");
  EXPECT_EQ(Camera(), StartCamera(true));
}

TEST_F(PreviewWindowTest, WindowKeepsItsMinimumSizeAndStripWidth) {
  window->resize(50, 40);
  EXPECT_EQ(window->width(), 167);   // 2500 twips
  EXPECT_EQ(window->height(), 133);  // 2000 twips
  window->resize(700, 400);
  EXPECT_EQ(window->frmSettings->width(), 700);
}

TEST_F(PreviewWindowTest, SkeletonPreviewStepsTheFastDrawSliderBelowItsMaximum) {
  // Opened for a tree of 3 iterations: maximum 3, the value then stepped below it.
  EXPECT_EQ(window->sldFastDraw->maximum(), 3);
  EXPECT_EQ(window->sldFastDraw->value(), 2);
  tree.Iterations.resize(5);
  tree.IterationCount = 5;
  window->sldFastDraw->setMaximum(5);
  window->sldFastDraw->setValue(5);
  ClickPreviewButton(tree, ui, 0);
  EXPECT_EQ(window->sldFastDraw->value(), 4);
  ClickPreviewButton(tree, ui, 0);  // below the maximum: left as it is
  EXPECT_EQ(window->sldFastDraw->value(), 4);
  window->sldFastDraw->setValue(5);
  ClickPreviewButton(tree, ui, 1);  // only the skeleton preview steps it
  EXPECT_EQ(window->sldFastDraw->value(), 5);
}

}  // namespace
}  // namespace grove
