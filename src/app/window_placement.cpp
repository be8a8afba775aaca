/*
 * Stores window positions, and optionally sizes, as twip texts under the window name plus Left,
 * Top, Width and Height in this program's section. Because the values are in twips, a restored
 * window follows the current interface scale.
 */
#include "app/window_placement.h"

#include <QWidget>

#include "app/program_identity.h"
#include "app/settings_store.h"
#include "app/twips.h"
#include "model/number_format.h"
#include "treefile/tree_file_values.h"

namespace grove::desktop {
namespace {

int ReadTwipsAsPixels(const std::string& key) {
  const std::string text = ReadStoreValue(ProgramTitle, PlacementSection, key, "0");
  // A missing key reads as "0" and puts the window at 0, 0. The float cast matches the
  // single-precision text that WriteTwips stores.
  return TwipsToPixels(static_cast<float>(ParseNumber(text)));
}

void WriteTwips(const std::string& key, int pixels) {
  WriteStoreValue(ProgramTitle, PlacementSection, key,
                  FormatShortestSingle(static_cast<float>(PixelsToTwips(pixels))));
}

}  // namespace

void RestoreWindowPlacement(QWidget& window, const std::string& name, bool withSize) {
  const int left = ReadTwipsAsPixels(name + "Left");
  const int top = ReadTwipsAsPixels(name + "Top");
  window.move(left, top);
  if (withSize) {
    const int width = ReadTwipsAsPixels(name + "Width");
    const int height = ReadTwipsAsPixels(name + "Height");
    // A negative stored size becomes 0.
    window.resize(std::max(width, 0), std::max(height, 0));
  }
}

bool HasStoredPlacement(const std::string& name) {
  return StoreHasKey(ProgramTitle, PlacementSection, name + "Left") ||
         StoreHasKey(ProgramTitle, PlacementSection, name + "Top");
}

void SaveWindowPlacement(const QWidget& window, const std::string& name, bool withSize) {
  // A minimized window's geometry would overwrite the normal placement, so nothing is saved then.
  if (window.isMinimized()) return;
  const QRect g = window.geometry();
  // At 0.1 pixels per twip, an x of 200 pixels is written as 2000.
  WriteTwips(name + "Left", g.x());
  WriteTwips(name + "Top", g.y());
  if (withSize) {
    WriteTwips(name + "Width", g.width());
    WriteTwips(name + "Height", g.height());
  }
}

}  // namespace grove::desktop
