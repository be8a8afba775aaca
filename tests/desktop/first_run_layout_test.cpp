// The first-run layout: where windows open while the store holds no placement for them.
#include <gtest/gtest.h>

#include <vector>

#include "app/first_run_layout.h"

namespace grove::desktop::test {
namespace {

constexpr LayoutWindow AllWindows[] = {LayoutWindow::Controller, LayoutWindow::Messages,
                                       LayoutWindow::GrowthSettings, LayoutWindow::LeafEditor,
                                       LayoutWindow::Preview};

const LayoutSizes Everything = {QSize(300, 330), QSize(200, 150), QSize(708, 555), QSize(548, 489),
                                QSize(258, 230)};

TEST(FirstRunLayout, NoWindowCoversAnotherAndEachStaysInTheWorkArea) {
  const struct {
    QSize area;
    LayoutSizes sizes;
  } cases[] = {
      {QSize(1600, 1150), Everything},  // everything side by side
      {QSize(1200, 1150), Everything},  // too narrow: the leaf editor below the settings
      {QSize(1920, 1000), Everything},
      {QSize(1600, 1150), {QSize(300, 330), QSize(200, 150), {}, {}, QSize(258, 230)}},
  };
  for (const auto& c : cases) {
    std::vector<QRect> placed;
    for (LayoutWindow w : AllWindows) {
      const QRect r = FirstRunPlacement(w, c.area, c.sizes);
      if (r.isEmpty()) continue;
      EXPECT_TRUE(QRect(QPoint(0, 0), c.area).contains(r)) << PlacementName(w);
      for (const QRect& other : placed) EXPECT_FALSE(r.intersects(other)) << PlacementName(w);
      placed.push_back(r);
    }
    EXPECT_EQ(placed.size(), c.sizes.GrowthSettings.isEmpty() ? 3u : 5u);
  }
}

TEST(FirstRunLayout, ControllerTopLeftLogBelowEditorsRightPreviewInTheRest) {
  const QSize area(1600, 1150);
  const auto at = [&](LayoutWindow w) { return FirstRunPlacement(w, area, Everything); };
  EXPECT_EQ(at(LayoutWindow::Controller), QRect(0, 0, 300, 330));
  EXPECT_EQ(at(LayoutWindow::Messages), QRect(0, 330, 300, 820));  // down to the bottom
  EXPECT_EQ(at(LayoutWindow::GrowthSettings), QRect(300, 0, 708, 555));
  EXPECT_EQ(at(LayoutWindow::LeafEditor), QRect(1008, 0, 548, 489));
  EXPECT_EQ(at(LayoutWindow::Preview), QRect(300, 555, 1300, 595));

  // Too narrow for both editors side by side: the leaf editor goes below the settings.
  EXPECT_EQ(FirstRunPlacement(LayoutWindow::LeafEditor, QSize(1200, 1150), Everything),
            QRect(300, 555, 548, 489));
  // Without the editors the preview takes everything right of the controller and the log.
  const LayoutSizes shellOnly = {QSize(300, 330), QSize(200, 150), {}, {}, QSize(258, 230)};
  EXPECT_EQ(FirstRunPlacement(LayoutWindow::Preview, area, shellOnly), QRect(300, 0, 1300, 1150));
}

TEST(FirstRunLayout, CrampedAreaStillGivesEveryWindowItsSmallestSize) {
  const QSize area(640, 480);
  const QRect log = FirstRunPlacement(LayoutWindow::Messages, area, Everything);
  EXPECT_EQ(log.topLeft(), QPoint(0, 330));
  EXPECT_GE(log.height(), 150);
  const QRect preview = FirstRunPlacement(LayoutWindow::Preview, area, Everything);
  EXPECT_GE(preview.width(), 258);
  EXPECT_GE(preview.height(), 230);
}

TEST(FirstRunLayout, LargestFreeRect) {
  EXPECT_EQ(LargestFreeRect(QSize(100, 80), {}), QRect(0, 0, 100, 80));
  EXPECT_EQ(LargestFreeRect(QSize(100, 80), {QRect(0, 0, 100, 80)}), QRect());
  // An L of taken space leaves the lower right.
  EXPECT_EQ(LargestFreeRect(QSize(100, 80), {QRect(0, 0, 30, 80), QRect(30, 0, 70, 20)}),
            QRect(30, 20, 70, 60));
  // A window near the top: the strip below it is the largest.
  EXPECT_EQ(LargestFreeRect(QSize(100, 80), {QRect(20, 10, 10, 10)}), QRect(0, 20, 100, 60));
  // A larger but too narrow strip loses against one that holds the smallest size.
  EXPECT_EQ(LargestFreeRect(QSize(100, 80), {QRect(20, 0, 10, 50)}), QRect(30, 0, 70, 80));
  EXPECT_EQ(LargestFreeRect(QSize(100, 80), {QRect(20, 0, 10, 50)}, QSize(75, 10)),
            QRect(0, 50, 100, 30));
}

}  // namespace
}  // namespace grove::desktop::test
