// The pictures of the Settings Guide: for each setting that changes the tree's shape, one
// tree drawn three times, with the setting low, as it is and high. This table says which
// tree, how each variant is made from it and what the captions say; scripts/render-guide
// has the trees written by tools/settings_help_tool, draws them with POV-Ray and checks the
// pictures in under docs/guide, from where the guide shows them.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "help/control_help.h"
#include "model/tree.h"

namespace grove::help {

// How the camera frames the three variants (always all three alike, so that they compare).
enum class PictureView {
  WholeTree,  // the whole tree, from the side
  TrunkFoot,  // the foot of the trunk, from a little above
};

inline constexpr int PictureCount = 3;  // low, as is, high

struct SettingPicture {
  HelpWindow Window;
  std::string_view Key;   // the help entry it belongs to
  std::string_view Tree;  // the ready tree it starts from
  PictureView View;
  // Applied to all three variants first: makes the effect easier to see (larger leaves on a
  // smaller tree, a fluted trunk). Null: the ready tree as it is.
  void (*Prepare)(grove::Tree&);
  void (*Low)(grove::Tree&);
  void (*High)(grove::Tree&);
  std::array<std::string_view, PictureCount> Captions;  // low, as is, high
};

std::span<const SettingPicture> SettingPictures();
const SettingPicture* FindPicture(HelpWindow window, std::string_view key);

// The tree of variant `which` (0 low, 1 as is, 2 high) made from the ready tree.
void MakeVariant(const SettingPicture& picture, int which, grove::Tree& tree);

// The picture's file name under docs/guide: "<window>-<key>-low.png", "-mid", "-high".
std::string PictureFileName(const SettingPicture& picture, int which);

}  // namespace grove::help
