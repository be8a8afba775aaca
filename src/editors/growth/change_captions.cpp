/*
 * Gives the edit history's name for a change, looking in three places from most specific to least.
 */
#include "editors/growth/change_captions.h"

#include <array>
#include <utility>

#include "editors/growth/control_binding.h"
#include "editors/growth/dials.h"

namespace grove::growth {
namespace {

// Controls whose caption is shared with another or names a group rather than the value.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> Renamed = {{
    {"trtreename", "Tree Name"},
    {"brstartvar", "Start Variance"},
    {"brlengthvar", "Length Variance"},
    {"ldleafdirectionvar", "Direction Variance"},
    {"ldleafdroopvar", "Droop Variance"},
    {"ldleaftiltvar", "Tilt Variance"},
}};

}  // namespace

// A key in Renamed wins, then a dial's title, then the bound control's caption with trailing
// spaces and colons cut, so "Leaf Density: " gives "Leaf Density"; a key with no binding comes
// back unchanged.
std::string ChangeCaption(std::string_view tag) {
  const std::string_view key = KeyOf(tag);
  for (const auto& [k, caption] : Renamed) {
    if (k == key) return std::string(caption);
  }
  const DialKind dial = DialKindOf(key);
  if (dial != DialKind::None) return std::string(DialTitle(dial));
  const Binding* b = FindBinding(key);
  if (!b) return std::string(key);
  std::string_view caption = b->Caption;
  while (!caption.empty() && (caption.back() == ' ' || caption.back() == ':')) {
    caption.remove_suffix(1);
  }
  return std::string(caption);
}

}  // namespace grove::growth
