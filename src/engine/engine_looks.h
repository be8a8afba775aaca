// How engines show a tree's bark and its leaves in one colour variation: the materials the
// glTF export writes and the Python module hands to scripts (and so to the Blender add-on).
// The bark takes the Trunk material, the leaves the Leaf material.
#pragma once

#include <array>
#include <string>

#include "model/tree.h"

namespace grove {

inline constexpr int BarkMaterialSlot = 0;  // Trunk
inline constexpr int LeafMaterialSlot = 4;  // Leaf

struct EngineLook {
  std::string Name;                // "<tree>_Bark", "<tree>_<variation>_Leaves", ...
  std::string Picture;             // the picture file shown; empty for the plain colour
  std::array<double, 3> Colour{};  // the plain colour as linear red, green, blue
  double Roughness = 1;            // 1 - Shininess, within 0..1
  bool DoubleSided = false;        // the leaves: seen from both sides
  bool CutOut = false;             // the picture is the leaf's PNG, whose alpha cuts it out
  bool operator==(const EngineLook&) const = default;
};

// The material names start with the tree's name, and for every variation but the first also
// with the variation's name. `variation` must be one in use.
EngineLook BarkLook(const Tree& tree, int variation);
EngineLook LeafLook(const Tree& tree, int variation);

// The plain colour (held blue, green, red, as picked on screen: sRGB) as linear red, green,
// blue.
std::array<double, 3> LinearPlainColour(const Material& m);

}  // namespace grove
