// The names by which the edit history calls the changes made in the growth settings window:
// a control's caption as the window shows it ("Leaf Density", "Length Modifier"), made
// unambiguous where two controls share one ("Droop" and "Droop Variance").
#pragma once

#include <string>
#include <string_view>

namespace grove::growth {

// The change a bound control makes, from its tag or key; the key itself for keys not bound.
std::string ChangeCaption(std::string_view tag);

// Moving, adding or deleting a node of the radius curve.
inline constexpr std::string_view RadiusCurveCaption = "Branch Thickness";

}  // namespace grove::growth
