// What the screen shows of the open preview window's drawing surface, read back once the
// picture has settled, and counts of the pixels in a part's colour.
#pragma once

#include <QImage>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <functional>

#include "app/main_window.h"
#include "preview/preview_surface.h"
#include "preview/preview_window.h"

namespace grove::desktop::test {

// The leaves of the default tree, in their plain colour red 0.25 : green 0.5 : blue 0, lit.
inline bool DefaultLeaf(QRgb p) {
  return qGreen(p) > 20 && qBlue(p) * 5 < qGreen(p) && qRed(p) * 10 < qGreen(p) * 8 &&
         qRed(p) * 10 > qGreen(p) * 2;
}

inline int CountPixels(const QImage& image, const std::function<bool(QRgb)>& part) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) n += part(image.pixel(x, y)) ? 1 : 0;
  }
  return n;
}

// The surface as the screen shows it once the window has painted and the picture stopped
// changing (and, given the main window, no work runs on the tree); on a busy machine the
// paint may come a little later. A preview that stays blank never settles on a tree.
inline QImage ShownPreview(const FrmMain* main = nullptr) {
  frmPreview* window = PreviewWindow();
  if (!window) return {};
  EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
  QImage previous;
  QImage shown;
  for (int wait = 0; wait < 60; ++wait) {
    QTest::qWait(50);
    PreviewSurface* surface = window->Surface();
    const QPoint at = surface->mapToGlobal(QPoint(0, 0));
    shown = surface->screen()
                ->grabWindow(0, at.x(), at.y(), surface->width(), surface->height())
                .toImage();
    if (wait >= 4 && shown == previous && !(main && main->IsBusy())) break;
    previous = shown;
  }
  return shown;
}

}  // namespace grove::desktop::test
