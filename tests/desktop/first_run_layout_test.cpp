// The first-run layout: where windows open while the store holds no placement for them.
#include <gtest/gtest.h>

#include <cmath>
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

// The program's windows in twips, and a screen's facts as the toolkit gives them at 96 DPI:
// the work area is the screen less the main window's menu bar and border.
const LayoutTwips ProgramWindows = {QSizeF(2895, 3375), QSizeF(2000, 1500), QSizeF(7000, 5250),
                                    QSizeF(5400, 5010), QSizeF(2500, 2000)};

ScreenFacts Screen(QSize logicalScreen, double dpr) {
  ScreenFacts facts;
  facts.WorkArea = logicalScreen - QSize(4, 23);
  facts.DevicePixelRatio = dpr;
  facts.PixelsPerTwipAt1 = 96.0 / 1440;
  facts.Frame = QSize(8, 28);
  facts.TabBar = 26;
  return facts;
}

TEST(FirstRunLayout, ScaleAndEditorsFollowTheScreen) {
  const struct {
    QSize screen;  // logical pixels
    double dpr;
    double scale;
    bool tabbed;
  } cases[] = {
      {QSize(1280, 720), 1, 1.15, false},
      {QSize(1366, 768), 1, 1.20, false},
      {QSize(1280, 1024), 1, 1.20, false},
      {QSize(1920, 1080), 1, 1.75, false},
      {QSize(2560, 1440), 1, 2.00, false},
      // A screen of twice the pixels that the toolkit already doubles: no more on top.
      {QSize(1280, 720), 2, 1.00, false},
      // Enlarged by a quarter: at most 1.6 on top.
      {QSize(2048, 1152), 1.25, 1.60, false},
      // Too narrow for both editors side by side at 1.0: one tabbed window.
      {QSize(1024, 600), 1, 1.00, true},
  };
  for (const auto& c : cases) {
    const std::string name = std::to_string(c.screen.width()) + "x" +
                             std::to_string(c.screen.height()) + " at " + std::to_string(c.dpr);
    const ScreenFacts screen = Screen(c.screen, c.dpr);
    const LayoutChoice choice = ChooseLayout(ProgramWindows, screen);
    EXPECT_NEAR(choice.Scale, c.scale, 1e-9) << name;
    EXPECT_EQ(choice.TabbedEditors, c.tabbed) << name;

    // Every window inside the work area and off the others, the preview a third of it.
    const LayoutSizes sizes =
        LayoutSizesAt(ProgramWindows, screen, choice.Scale, choice.TabbedEditors);
    EXPECT_TRUE(LayoutFits(screen.WorkArea, sizes)) << name;
    std::vector<QRect> placed;
    for (LayoutWindow w : AllWindows) {
      const QRect r = FirstRunPlacement(w, screen.WorkArea, sizes);
      if (r.isEmpty()) continue;
      EXPECT_TRUE(QRect(QPoint(0, 0), screen.WorkArea).contains(r)) << name << PlacementName(w);
      for (const QRect& other : placed) EXPECT_FALSE(r.intersects(other)) << name;
      placed.push_back(r);
    }
    EXPECT_EQ(placed.size(), c.tabbed ? 4u : 5u) << name;
    const QRect preview = FirstRunPlacement(LayoutWindow::Preview, screen.WorkArea, sizes);
    EXPECT_GE(3LL * preview.width() * preview.height(),
              1LL * screen.WorkArea.width() * screen.WorkArea.height())
        << name;
    // The largest scale that fits: one step more does not (or passes the limits).
    const double next = choice.Scale + 0.05;
    if (!c.tabbed && next <= std::min(2.0, 2.0 / c.dpr) + 1e-9) {
      EXPECT_FALSE(LayoutFits(screen.WorkArea, LayoutSizesAt(ProgramWindows, screen, next, false)))
          << name;
    }
  }
}

TEST(FirstRunLayout, TabbedEditorsShareTheGrowthSettingsPlace) {
  const ScreenFacts screen = Screen(QSize(1024, 600), 1);
  const LayoutSizes sizes = LayoutSizesAt(ProgramWindows, screen, 1.0, true);
  // One frame around the larger of the two pages, with the tab strip on top.
  const QSize growth = LayoutSizesAt(ProgramWindows, screen, 1.0, false).GrowthSettings;
  const QSize leaf = LayoutSizesAt(ProgramWindows, screen, 1.0, false).LeafEditor;
  EXPECT_EQ(sizes.GrowthSettings, growth.expandedTo(leaf) + QSize(4, 26 + 4));
  EXPECT_TRUE(sizes.LeafEditor.isEmpty());
  const QRect shared = FirstRunPlacement(LayoutWindow::Editors, screen.WorkArea, sizes);
  EXPECT_EQ(shared.topLeft(),
            QPoint(FirstRunPlacement(LayoutWindow::Controller, screen.WorkArea, sizes).width(), 0));
  EXPECT_EQ(shared.size(), sizes.GrowthSettings);
  EXPECT_EQ(PlacementName(LayoutWindow::Editors), "frmEditors");
  // Side by side there is no shared window.
  EXPECT_TRUE(FirstRunPlacement(LayoutWindow::Editors, screen.WorkArea,
                                LayoutSizesAt(ProgramWindows, screen, 1.0, false))
                  .isEmpty());
}

}  // namespace
}  // namespace grove::desktop::test
