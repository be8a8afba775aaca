/*
 * Computes first-run window placements and the interface scale from window sizes alone. Arrange
 * lays out every window in one pass. FirstRunPlacement and LayoutFits both call it, so a placement
 * and its check always agree. ChooseLayout turns twip sizes into pixel sizes with LayoutSizesAt at
 * each candidate scale. It keeps the first scale whose arrangement passes LayoutFits, trying
 * separate editors before tabbed ones.
 */
#include "app/first_run_layout.h"

#include <algorithm>
#include <cmath>

namespace grove::desktop {
namespace {

struct Layout {
  QRect Controller, Messages, GrowthSettings, LeafEditor, Preview;
};

// The left column is as wide as the wider of the controller and the message window, and every
// other window starts right of it; with both empty, right is 0.
Layout Arrange(const QSize& area, const LayoutSizes& s) {
  Layout l;
  l.Controller = QRect(QPoint(0, 0), s.Controller);
  const int columnWidth = std::max(s.Controller.width(), s.Messages.width());
  if (!s.Messages.isEmpty()) {
    const int top = l.Controller.isEmpty() ? 0 : l.Controller.bottom() + 1;
    // Example: a work area 800 high and a controller 200 high put the messages at top 200 with
    // height max(300 minimum, 600) = 600. A shorter area keeps the minimum, so the window runs
    // past the bottom and LayoutFits rejects it.
    l.Messages = QRect(0, top, columnWidth, std::max(s.Messages.height(), area.height() - top));
  }
  const int right = columnWidth;
  l.GrowthSettings = QRect(QPoint(right, 0), s.GrowthSettings);
  if (!s.LeafEditor.isEmpty()) {
    const int besideGrowth = right + s.GrowthSettings.width();
    // Example: a column 300 wide and growth settings 400 wide put a 500-wide leaf editor at x 700
    // in an area at least 1200 wide; otherwise it drops to x 300, below the growth settings.
    if (besideGrowth + s.LeafEditor.width() <= area.width()) {
      l.LeafEditor = QRect(QPoint(besideGrowth, 0), s.LeafEditor);
    } else {
      l.LeafEditor = QRect(QPoint(right, s.GrowthSettings.height()), s.LeafEditor);
    }
  }
  std::vector<QRect> taken;
  for (const QRect& r : {l.Controller, l.Messages, l.GrowthSettings, l.LeafEditor}) {
    if (!r.isEmpty()) taken.push_back(r);
  }
  // The preview comes last, in the largest free rectangle of at least its minimum size. With none
  // found, it falls back over the growth settings, and LayoutFits then reports the overlap.
  QRect free = LargestFreeRect(area, taken, s.Preview);
  if (free.isEmpty()) free = QRect(QPoint(right, 0), s.Preview);
  l.Preview = QRect(free.topLeft(), free.size().expandedTo(s.Preview));
  return l;
}

// Rounds each side to the nearest pixel, and an absent (empty) size stays empty. Example: 4800 by
// 3600 twips at 96/1440 pixels per twip give 320 by 240.
QSize Pixels(const QSizeF& twips, double pixelsPerTwip) {
  if (twips.isEmpty()) return {};
  return QSize(static_cast<int>(std::lround(twips.width() * pixelsPerTwip)),
               static_cast<int>(std::lround(twips.height() * pixelsPerTwip)));
}

// Adds the frame only to a window that exists, so an absent window keeps taking no room.
QSize WithFrame(const QSize& client, const QSize& frame) {
  return client.isEmpty() ? QSize() : client + frame;
}

// The steps of the scale search: 1.0, 1.05, ... up to the cap, each the double nearest to
// its decimal (1.5 is exactly 1.5).
constexpr int StepsPerUnit = 20;

}  // namespace

QRect LargestFreeRect(const QSize& area, const std::vector<QRect>& taken, const QSize& atLeast) {
  // The edges of a largest free rectangle lie on the area's edges or on other rectangles'.
  std::vector<int> lefts = {0}, rights = {area.width()}, tops = {0}, bottoms = {area.height()};
  for (const QRect& r : taken) {
    // A candidate left edge lies one past a taken rectangle's last column (x plus width), a
    // candidate right edge at its x, and likewise for tops and bottoms.
    lefts.push_back(r.x() + r.width());
    rights.push_back(r.x());
    tops.push_back(r.y() + r.height());
    bottoms.push_back(r.y());
  }
  QRect best;
  long long bestArea = 0;
  for (int x1 : lefts) {
    for (int x2 : rights) {
      for (int y1 : tops) {
        for (int y2 : bottoms) {
          // A taken rectangle reaching outside the area yields edges beyond it, and those
          // candidates are skipped.
          if (x1 < 0 || y1 < 0 || x2 > area.width() || y2 > area.height()) continue;
          if (x2 <= x1 || y2 <= y1) continue;
          if (x2 - x1 < atLeast.width() || y2 - y1 < atLeast.height()) continue;
          const long long size = static_cast<long long>(x2 - x1) * (y2 - y1);
          // Area is compared before the costlier overlap pass; only a strictly larger area
          // replaces the best, so the first of equal size stays.
          if (size <= bestArea) continue;
          const QRect candidate(x1, y1, x2 - x1, y2 - y1);
          // A candidate that starts at x plus width lies just past a rectangle's last pixel, so
          // touching edges do not count as overlap.
          const bool free = std::none_of(taken.begin(), taken.end(),
                                         [&](const QRect& r) { return r.intersects(candidate); });
          if (free) {
            best = candidate;
            bestArea = size;
          }
        }
      }
    }
  }
  return best;
}

QRect FirstRunPlacement(LayoutWindow window, const QSize& workArea, const LayoutSizes& sizes) {
  const Layout l = Arrange(workArea, sizes);
  switch (window) {
    case LayoutWindow::Controller:
      return l.Controller;
    case LayoutWindow::Messages:
      return l.Messages;
    case LayoutWindow::GrowthSettings:
      return l.GrowthSettings;
    case LayoutWindow::LeafEditor:
      return l.LeafEditor;
    case LayoutWindow::Preview:
      return l.Preview;
    case LayoutWindow::Editors:
      // The tab window takes the growth settings' place while the editors are tabbed, and has no
      // placement otherwise.
      return sizes.TabbedEditors ? l.GrowthSettings : QRect();
  }
  return {};
}

std::string PlacementName(LayoutWindow window) {
  switch (window) {
    case LayoutWindow::Controller:
      return "frmControl";
    case LayoutWindow::Messages:
      return "frmMessages";
    case LayoutWindow::GrowthSettings:
      return "frmIterations";
    case LayoutWindow::LeafEditor:
      return "frmLeaf";
    case LayoutWindow::Preview:
      return "frmPreview";
    case LayoutWindow::Editors:
      return "frmEditors";
  }
  return {};
}

LayoutSizes LayoutSizesAt(const LayoutTwips& twips, const ScreenFacts& screen, double scale,
                          bool tabbedEditors) {
  // Pixels per twip at this scale: at 96 DPI and scale 1.5 this is 0.1.
  const double k = screen.PixelsPerTwipAt1 * scale;
  LayoutSizes s;
  s.Controller = WithFrame(Pixels(twips.Controller, k), screen.Frame);
  // The message window and the growth settings are given as whole windows in twips, so no frame is
  // added to them.
  s.Messages = Pixels(twips.Messages, k);
  s.GrowthSettings = Pixels(twips.GrowthSettings, k);
  s.LeafEditor = WithFrame(Pixels(twips.LeafEditor, k), screen.Frame);
  s.Preview = WithFrame(Pixels(twips.Preview, k), screen.Frame);
  // Tabs are used only when both editors exist; otherwise the sizes stay separate and
  // TabbedEditors stays false, even when tabs were asked for.
  if (tabbedEditors && !s.GrowthSettings.isEmpty() && !s.LeafEditor.isEmpty()) {
    // One frame around the larger page, the tab strip and the page's own border on top.
    s.GrowthSettings = s.GrowthSettings.expandedTo(s.LeafEditor) + QSize(4, screen.TabBar + 4);
    s.LeafEditor = QSize();
    s.TabbedEditors = true;
  }
  return s;
}

bool LayoutFits(const QSize& workArea, const LayoutSizes& sizes) {
  const Layout l = Arrange(workArea, sizes);
  const QRect area(QPoint(0, 0), workArea);
  std::vector<QRect> placed;
  for (const QRect& r : {l.Controller, l.Messages, l.GrowthSettings, l.LeafEditor, l.Preview}) {
    if (r.isEmpty()) continue;
    // Each window must lie wholly inside the work area, and the first failure ends the check.
    if (!area.contains(r)) return false;
    for (const QRect& other : placed) {
      if (r.intersects(other)) return false;
    }
    placed.push_back(r);
  }
  if (!l.GrowthSettings.isEmpty() && !l.LeafEditor.isEmpty() &&
      l.LeafEditor.top() != l.GrowthSettings.top()) {
    return false;  // the leaf editor went below the growth settings
  }
  if (!sizes.Preview.isEmpty()) {
    const long long preview = static_cast<long long>(l.Preview.width()) * l.Preview.height();
    const long long whole = static_cast<long long>(workArea.width()) * workArea.height();
    // Example: a 1920 by 1080 area (2073600 pixels) needs a preview of at least 691200 pixels,
    // such as 960 by 720.
    if (3 * preview < whole) return false;
  }
  return true;
}

LayoutChoice ChooseLayout(const LayoutTwips& twips, const ScreenFacts& screen) {
  const double ratio = screen.DevicePixelRatio > 0 ? screen.DevicePixelRatio : 1;
  // The toolkit already enlarges by the device pixel ratio: together at most 2.
  const double cap = std::clamp(2.0 / ratio, 1.0, 2.0);
  // The number of 0.05 steps above 1.0 within the cap: a cap of 1.6 gives 12, so scales run from
  // 1.60 down to 1.00. The epsilon keeps a product that lands just under a whole number from
  // losing a step.
  const int steps = static_cast<int>(std::floor((cap - 1.0) * StepsPerUnit + 1e-9));
  // Every side-by-side scale is tried, largest first, before any tabbed one.
  for (bool tabbed : {false, true}) {
    for (int n = steps; n >= 0; --n) {
      // The scale is computed from integers, so repeated additions of 0.05 leave no accumulated
      // error.
      const double scale = static_cast<double>(StepsPerUnit + n) / StepsPerUnit;
      if (LayoutFits(screen.WorkArea, LayoutSizesAt(twips, screen, scale, tabbed))) {
        return {scale, tabbed};
      }
    }
  }
  // This is reached only when even the tabbed layout at 1.0 does not fit.
  return {1.0, true};
}

}  // namespace grove::desktop
