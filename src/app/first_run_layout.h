// Where a child window opens while the settings store holds no placement for it, so that no
// window covers another's controls: the controller at the top left of the work area, the
// message window below it down to the bottom, the growth settings window to the right of
// them, the leaf and bark editor beside the growth settings (below them where the work area
// is too narrow), and the 3-D preview in the largest area the others leave free. A stored
// placement always wins; this rule only replaces the pile at the top-left corner.
//
// It also chooses, once at start-up, the interface scale and whether the two editors share
// one window with a tab each: the largest scale between 1.0 and 2.0 at which every window
// lies wholly inside the work area, the editors stand side by side and the preview gets at
// least a third of the area. Where even 1.0 leaves no room for the editors side by side,
// they share one tabbed window.
#pragma once

#include <QRect>
#include <QSize>
#include <QSizeF>
#include <string>
#include <vector>

namespace grove::desktop {

// Editors: the one window that holds both editors as tabs (only while they share one).
enum class LayoutWindow { Controller, Messages, GrowthSettings, LeafEditor, Preview, Editors };

// Outer sizes in pixels. An empty size: the window is not part of the program (yet), and
// takes no room. While the editors share a window, GrowthSettings is that window's size and
// LeafEditor is empty.
struct LayoutSizes {
  QSize Controller;
  QSize Messages;  // the smallest size; the window grows down to the bottom of the work area
  QSize GrowthSettings;
  QSize LeafEditor;
  QSize Preview;  // the smallest size; the window grows over the free area
  bool TabbedEditors = false;
};

// The window's outer geometry in pixels inside a work area of the given size.
QRect FirstRunPlacement(LayoutWindow window, const QSize& workArea, const LayoutSizes& sizes);

// The largest rectangle of the area, at least atLeast in size, that none of the given
// rectangles touches; an empty rectangle when there is none.
QRect LargestFreeRect(const QSize& area, const std::vector<QRect>& taken,
                      const QSize& atLeast = QSize(0, 0));

// The placement name a window keeps in the store ("frmControl", ...).
std::string PlacementName(LayoutWindow window);

// What the sizes of the windows come from, independent of the scale: each window's size in
// twips (an empty size: not part of the program), whether that size is the client area
// (the frame comes on top) or the whole window, and the screen's facts.
struct LayoutTwips {
  QSizeF Controller;      // client area
  QSizeF Messages;        // whole window, smallest size
  QSizeF GrowthSettings;  // whole window
  QSizeF LeafEditor;      // client area
  QSizeF Preview;         // client area, smallest size
};
struct ScreenFacts {
  QSize WorkArea;                         // pixels
  double DevicePixelRatio = 1;            // physical pixels per pixel
  double PixelsPerTwipAt1 = 96.0 / 1440;  // at interface scale 1: the logical DPI / 1440
  QSize Frame;                            // what a child window's title bar and borders add
  int TabBar = 0;                         // the height of a tab strip
};

// The windows' outer sizes at an interface scale, separate or with the editors as tabs.
LayoutSizes LayoutSizesAt(const LayoutTwips& twips, const ScreenFacts& screen, double scale,
                          bool tabbedEditors);

// Whether a layout is as it should be on a first run: every window wholly inside the work
// area, none over another, the editors side by side (or sharing their tabbed window), and
// the preview at least a third of the work area.
bool LayoutFits(const QSize& workArea, const LayoutSizes& sizes);

struct LayoutChoice {
  double Scale = 1;
  bool TabbedEditors = false;
};

// The largest scale (in steps of 0.05, at most 2.0 and at most 2.0 / the device pixel ratio,
// at least 1.0) at which the layout fits with the editors side by side; where none does,
// 1.0 with the editors as tabs.
LayoutChoice ChooseLayout(const LayoutTwips& twips, const ScreenFacts& screen);

}  // namespace grove::desktop
