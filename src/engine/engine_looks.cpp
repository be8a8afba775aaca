/*
 * Turns a variation's Trunk and Leaf materials into engine looks: a name, the picture shown, a
 * linear colour and a roughness.
 */
#include "engine/engine_looks.h"

#include <algorithm>
#include <cmath>

#include "model/material_files.h"

namespace grove {

namespace {

double Linear(double srgb) {
  // Standard sRGB decoding after clamping to 0..1: 0.5 becomes about 0.214, and values up to
  // 0.04045 are only divided by 12.92.
  const double c = std::clamp(srgb, 0.0, 1.0);
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

std::string NameWithVariation(const Tree& tree, int variation) {
  // Variation 0 takes the tree's name alone; any other adds an underscore and the variation's
  // name.
  return variation == 0 ? tree.TreeName
                        : tree.TreeName + "_" +
                              tree.Variations[static_cast<std::size_t>(variation)].VariationName;
}

const Material& Slot(const Tree& tree, int variation, int slot) {
  return tree.Variations[static_cast<std::size_t>(variation)]
      .Materials[static_cast<std::size_t>(slot)];
}

EngineLook LookOf(const Material& m, std::string name) {
  EngineLook look;
  look.Name = std::move(name);
  look.Colour = LinearPlainColour(m);
  // Shininess 0.3 gives roughness 0.7; any shininess above 1 gives 0.
  look.Roughness = std::clamp(1.0 - m.Shininess, 0.0, 1.0);
  return look;
}

}  // namespace

std::array<double, 3> LinearPlainColour(const Material& m) {
  return {Linear(m.PlainColour[2]), Linear(m.PlainColour[1]), Linear(m.PlainColour[0])};
}

EngineLook BarkLook(const Tree& tree, int variation) {
  const Material& trunk = Slot(tree, variation, BarkMaterialSlot);
  EngineLook look = LookOf(trunk, NameWithVariation(tree, variation) + "_Bark");
  look.Picture = UsedTexture(trunk);
  return look;
}

EngineLook LeafLook(const Tree& tree, int variation) {
  const Material& leaf = Slot(tree, variation, LeafMaterialSlot);
  EngineLook look = LookOf(leaf, NameWithVariation(tree, variation) + "_Leaves");
  // The leaf shows its PNG whenever one is used, otherwise its texture; only the PNG counts as a
  // cut-out.
  look.CutOut = !UsedPNG(leaf).empty();
  look.Picture = look.CutOut ? UsedPNG(leaf) : UsedTexture(leaf);
  look.DoubleSided = true;
  return look;
}

}  // namespace grove
