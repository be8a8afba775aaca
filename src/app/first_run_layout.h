// Where a child window opens while the settings store holds no placement for it, so that no
// window covers another's controls: the controller at the top left of the work area, the
// message window below it down to the bottom, the growth settings window to the right of
// them, the leaf and bark editor beside the growth settings (below them where the work area
// is too narrow), and the 3-D preview in the largest area the others leave free. A stored
// placement always wins; this rule only replaces the pile at the top-left corner.
#pragma once

#include <QRect>
#include <QSize>
#include <string>
#include <vector>

namespace grove::desktop {

enum class LayoutWindow { Controller, Messages, GrowthSettings, LeafEditor, Preview };

// Outer sizes in pixels. An empty size: the window is not part of the program (yet), and
// takes no room.
struct LayoutSizes {
  QSize Controller;
  QSize Messages;  // the smallest size; the window grows down to the bottom of the work area
  QSize GrowthSettings;
  QSize LeafEditor;
  QSize Preview;  // the smallest size; the window grows over the free area
};

// The window's outer geometry in pixels inside a work area of the given size.
QRect FirstRunPlacement(LayoutWindow window, const QSize& workArea, const LayoutSizes& sizes);

// The largest rectangle of the area, at least atLeast in size, that none of the given
// rectangles touches; an empty rectangle when there is none.
QRect LargestFreeRect(const QSize& area, const std::vector<QRect>& taken,
                      const QSize& atLeast = QSize(0, 0));

// The placement name a window keeps in the store ("frmControl", ...).
std::string PlacementName(LayoutWindow window);

}  // namespace grove::desktop
