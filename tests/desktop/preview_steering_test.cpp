// Steering the preview through the real windows: each build frames the tree until the user
// moves the camera, View > Reset View brings that back, F and View > Frame Tree fill the
// picture with the tree, the wheel keeps the point under the pointer, a middle-drag moves the
// tree with the pointer, and the corner shows the tree's height and a ground ruler that
// change with Total Tree Height although the tree is drawn the same size.
#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QTest>
#include <QWheelEvent>

#include "app/controller_window.h"
#include "desktop_fixture.h"
#include "preview/camera_steering.h"
#include "preview/preview_overlay.h"
#include "preview/preview_window.h"
#include "shown_preview.h"

namespace grove::desktop::test {
namespace {

class PreviewSteeringTest : public DesktopTest {
 protected:
  // Grows the tree with the preview's grid and axes off, so that the screen shows the tree
  // alone on its background.
  void Grow() {
    Button("btnGrow")->click();
    ASSERT_TRUE(PreviewOpen());
    window = PreviewWindow();
    if (window->tckGrid->isChecked()) window->tckGrid->click();
    if (window->tckAxes->isChecked()) window->tckAxes->click();
  }
  QAction* ViewAction(const char* name) const {
    for (QAction* a : main->ViewMenu()->actions()) {
      if (a->objectName() == name) return a;
    }
    ADD_FAILURE() << name;
    return nullptr;
  }
  QWindow* Surface() const { return window->Surface(); }
  std::array<double, 2> Pixel(const Point3& p) const {
    const auto at = ProjectToPixel(Camera(), window->MouseViewport(), p);
    EXPECT_TRUE(at);
    return at ? *at : std::array<double, 2>{-1, -1};
  }
  // The part of the shown picture that is not background, outside the corner with the scale.
  QRect TreePixels(const QImage& shown) const {
    const QRgb back = qRgb(196, 225, 255);
    const QImage overlay = window->ScaleOverlay(shown.size());
    const QRect corner(0, shown.height() - OverlayInset - overlay.height(),
                       OverlayInset + overlay.width(), OverlayInset + overlay.height());
    QRect r;
    for (int y = 0; y < shown.height(); ++y) {
      for (int x = 0; x < shown.width(); ++x) {
        if (corner.contains(x, y)) continue;
        const QRgb p = shown.pixel(x, y);
        if (std::abs(qRed(p) - qRed(back)) + std::abs(qGreen(p) - qGreen(back)) +
                std::abs(qBlue(p) - qBlue(back)) >
            24) {
          r |= QRect(x, y, 1, 1);
        }
      }
    }
    return r;
  }
  // A mouse event on the drawing surface, as the window system delivers it.
  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent event(type, QPointF(at), Surface()->mapToGlobal(QPointF(at)), button, buttons,
                      modifiers);
    QApplication::sendEvent(Surface(), &event);
  }
  void Wheel(QPointF at, int degrees) {
    QWheelEvent event(at, Surface()->mapToGlobal(at), QPoint(), QPoint(0, degrees * 8),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Surface(), &event);
  }

  frmPreview* window = nullptr;
};

// The tree fills the picture within Frame Tree's margin: it reaches the margin on two facing
// sides and leaves it free on all four.
void ExpectFramed(const QRect& tree, QSize picture, const std::string& what) {
  const int mx = static_cast<int>(FrameMargin * picture.width());
  const int my = static_cast<int>(FrameMargin * picture.height());
  ASSERT_FALSE(tree.isEmpty()) << what;
  EXPECT_GE(tree.left(), mx - 2) << what;
  EXPECT_LE(tree.right(), picture.width() - mx + 2) << what;
  EXPECT_GE(tree.top(), my - 2) << what;
  EXPECT_LE(tree.bottom(), picture.height() - my + 2) << what;
  // The box around the tree is framed; the tree itself fills most of it.
  const bool wide = tree.width() > 0.7 * (picture.width() - 2 * mx);
  const bool tall = tree.height() > 0.7 * (picture.height() - 2 * my);
  EXPECT_TRUE(wide || tall) << what << ": " << tree.x() << "," << tree.y() << " " << tree.width()
                            << "x" << tree.height() << " in " << picture.width() << "x"
                            << picture.height();
}

TEST_F(PreviewSteeringTest, EachBuildFramesTheTreeUntilTheUserMovesTheCamera) {
  Start();
  ASSERT_EQ(ViewAction("actFrameTree")->shortcut(), QKeySequence(Qt::Key_F));
  Grow();
  // Framed on the build: the tree fills the picture, turned as the start camera is.
  EXPECT_TRUE(AutoFrame());
  EXPECT_NE(Camera(), StartCamera(true));
  EXPECT_EQ(Camera().Yaw, StartCamera(true).Yaw);
  EXPECT_EQ(Camera().Pitch, StartCamera(true).Pitch);
  ExpectFramed(TreePixels(ShownPreview(main.get())), Surface()->size(), "on the build");
    ShownPreview(main.get()).save("/tmp/steer_debug.png");

  // The user turns the view: the next build leaves the camera where the user put it.
  Mouse(QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
  Mouse(QEvent::MouseMove, {180, 60}, Qt::NoButton, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, {180, 60}, Qt::LeftButton, Qt::NoButton);
  EXPECT_FALSE(AutoFrame());
  const PreviewCamera turned = Camera();
  EXPECT_FLOAT_EQ(turned.Yaw, StartCamera(true).Yaw - 40);
  Button("btnGrow")->click();
  EXPECT_EQ(Camera(), turned);

  // F frames the tree as it is now turned.
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
  QTest::keyClick(main.get(), Qt::Key_F);
  EXPECT_NE(Camera(), turned);
  EXPECT_EQ(Camera().Yaw, turned.Yaw);
  ExpectFramed(TreePixels(ShownPreview(main.get())), Surface()->size(), "after F");

  // Reset View: the start camera, and the next build frames again.
  ViewAction("actResetView")->trigger();
  EXPECT_EQ(Camera(), StartCamera(true));
  EXPECT_TRUE(AutoFrame());
  Button("btnGrow")->click();
  EXPECT_NE(Camera(), StartCamera(true));
  ExpectFramed(TreePixels(ShownPreview(main.get())), Surface()->size(), "after Reset View");

  // The wheel counts as moving the camera too; View > Frame Tree frames once, and the builds
  // still leave the camera alone.
  Wheel(QPointF(50, 50), 15);
  EXPECT_FALSE(AutoFrame());
  ViewAction("actFrameTree")->trigger();
  const PreviewCamera framed = Camera();
  EXPECT_FALSE(AutoFrame());
  tree.TreeSeed += 1;
  Button("btnGrow")->click();
  EXPECT_EQ(Camera(), framed);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(PreviewSteeringTest, TheWheelKeepsThePointUnderThePointerAndAMiddleDragPans) {
  Start();
  Grow();
  const Point3 centre = ShownScale().Box.Centre();
  const Point3 top = {centre[0], ShownScale().Box.Max[1], centre[2]};
  // The wheel over the top of the tree, toward it and back out: the top stays under the
  // pointer (the pointer stands on whole pixels), the camera comes closer and goes back.
  const std::array<double, 2> start = Pixel(top);
  const QPointF pointer(start[0], start[1]);
  const double before = Camera().Distance;
  Wheel(pointer, 30);  // two notches toward the tree
  EXPECT_LT(Camera().Distance, before * 0.8);
  EXPECT_NEAR(Pixel(top)[0], start[0], 0.5);
  EXPECT_NEAR(Pixel(top)[1], start[1], 0.5);
  Wheel(pointer, -30);
  EXPECT_NEAR(Camera().Distance, before, before * 1e-4);
  EXPECT_NEAR(Pixel(top)[0], start[0], 0.5);

  // The middle button drags the tree along with the pointer, and turns nothing.
  const PreviewCamera beforePan = Camera();
  const std::array<double, 2> c0 = Pixel(centre);
  const QPoint from(static_cast<int>(c0[0]), static_cast<int>(c0[1]));
  Mouse(QEvent::MouseButtonPress, from, Qt::MiddleButton, Qt::MiddleButton);
  Mouse(QEvent::MouseMove, from + QPoint(60, 25), Qt::NoButton, Qt::MiddleButton);
  const std::array<double, 2> c1 = Pixel(centre);
  EXPECT_NEAR(c1[0] - c0[0], 60, 0.5);
  EXPECT_NEAR(c1[1] - c0[1], 25, 0.5);
  Mouse(QEvent::MouseButtonRelease, from + QPoint(60, 25), Qt::MiddleButton, Qt::NoButton);
  EXPECT_EQ(Camera().Yaw, beforePan.Yaw);
  EXPECT_EQ(Camera().Distance, beforePan.Distance);
  EXPECT_FALSE(AutoFrame());
  // The picture shows it: the tree's middle moved right and down with the pointer.
  const QRect moved = TreePixels(ShownPreview(main.get()));
  ViewAction("actFrameTree")->trigger();
  const QRect framed = TreePixels(ShownPreview(main.get()));
  // (Nearer parts move further than the middle, and the picture's edge cuts the lowest off.)
  EXPECT_NEAR(moved.center().x() - framed.center().x(), 60, 20);
  EXPECT_GT(moved.center().y() - framed.center().y(), 5);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(PreviewSteeringTest, AShiftDragOfEightyPixelsStaysOutsideTheCrown) {
  Start();
  Grow();
  const Box3 box = ShownScale().Box;
  const PreviewCamera before = Camera();
  // Shift held before the press: the drag moves the camera in by a small part of the tree.
  const Qt::KeyboardModifier shift = Qt::ShiftModifier;
  Mouse(QEvent::MouseButtonPress, {200, 150}, Qt::LeftButton, Qt::LeftButton, shift);
  // The first move that sees Shift begins a new drag phase.
  Mouse(QEvent::MouseMove, {200, 149}, Qt::NoButton, Qt::LeftButton, shift);
  Mouse(QEvent::MouseMove, {200, 69}, Qt::NoButton, Qt::LeftButton, shift);
  EXPECT_LT(Camera().Distance, before.Distance);
  Mouse(QEvent::MouseButtonRelease, {200, 69}, Qt::LeftButton, Qt::NoButton, shift);
  const Point3 eye = EyePoint(Camera());
  bool outside = false;
  for (std::size_t k = 0; k < 3; ++k) outside |= eye[k] < box.Min[k] || eye[k] > box.Max[k];
  EXPECT_TRUE(outside) << "the eye is outside the box around the tree";
  EXPECT_LT(before.Distance - Camera().Distance, box.Diagonal() / 3);
}

TEST_F(PreviewSteeringTest, TheCornerShowsTheTreesHeightAndAGroundRuler) {
  Start();
  // The same tree at two heights: drawn the same size, the corner tells them apart.
  tree.TreeHeight = 3.5;
  Grow();
  EXPECT_EQ(ShownScale().HeightMetres, 3.5);
  const QImage small = ShownPreview(main.get());
  tree.TreeHeight = 33;
  Button("btnGrow")->click();
  EXPECT_EQ(ShownScale().HeightMetres, 33);
  const QImage tall = ShownPreview(main.get());
  const QImage overlay = window->ScaleOverlay(tall.size());
  ASSERT_FALSE(overlay.isNull());
  const QRect corner(0, tall.height() - OverlayInset - overlay.height(),
                     OverlayInset + overlay.width(), OverlayInset + overlay.height());
  // The corner holds the dark panel, and its text and ruler differ between the two heights.
  int differentInside = 0, darkInside = 0;
  for (int y = corner.top(); y <= corner.bottom(); ++y) {
    for (int x = corner.left(); x <= corner.right(); ++x) {
      differentInside += small.pixel(x, y) != tall.pixel(x, y);
      darkInside += qGray(tall.pixel(x, y)) < 110;
    }
  }
  EXPECT_GT(differentInside, 40);
  EXPECT_GT(darkInside, overlay.width() * overlay.height() / 2) << "the panel behind the text";
  // The corner is drawn by the screen's frame, also on a frame grabbed into a buffer.
  const QImage grabbed = window->Surface()->GrabFrame(false).convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(grabbed.copy(corner), tall.copy(corner).convertToFormat(QImage::Format_RGB32));
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace grove::desktop::test
