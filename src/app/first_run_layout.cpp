#include "app/first_run_layout.h"

#include <algorithm>

namespace grove::desktop {
namespace {

struct Layout {
  QRect Controller, Messages, GrowthSettings, LeafEditor, Preview;
};

Layout Arrange(const QSize& area, const LayoutSizes& s) {
  Layout l;
  l.Controller = QRect(QPoint(0, 0), s.Controller);
  const int columnWidth = std::max(s.Controller.width(), s.Messages.width());
  if (!s.Messages.isEmpty()) {
    const int top = l.Controller.isEmpty() ? 0 : l.Controller.bottom() + 1;
    l.Messages = QRect(0, top, columnWidth, std::max(s.Messages.height(), area.height() - top));
  }
  const int right = columnWidth;
  l.GrowthSettings = QRect(QPoint(right, 0), s.GrowthSettings);
  if (!s.LeafEditor.isEmpty()) {
    const int besideGrowth = right + s.GrowthSettings.width();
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
  QRect free = LargestFreeRect(area, taken, s.Preview);
  if (free.isEmpty()) free = QRect(QPoint(right, 0), s.Preview);
  l.Preview = QRect(free.topLeft(), free.size().expandedTo(s.Preview));
  return l;
}

}  // namespace

QRect LargestFreeRect(const QSize& area, const std::vector<QRect>& taken, const QSize& atLeast) {
  // The edges of a largest free rectangle lie on the area's edges or on other rectangles'.
  std::vector<int> lefts = {0}, rights = {area.width()}, tops = {0}, bottoms = {area.height()};
  for (const QRect& r : taken) {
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
          if (x1 < 0 || y1 < 0 || x2 > area.width() || y2 > area.height()) continue;
          if (x2 <= x1 || y2 <= y1) continue;
          if (x2 - x1 < atLeast.width() || y2 - y1 < atLeast.height()) continue;
          const long long size = static_cast<long long>(x2 - x1) * (y2 - y1);
          if (size <= bestArea) continue;
          const QRect candidate(x1, y1, x2 - x1, y2 - y1);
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
  }
  return {};
}

}  // namespace grove::desktop
