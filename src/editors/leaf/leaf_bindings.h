// Which tree field each control of the leaf and bark editor edits, and how a field's value
// becomes a control's value and back. No Qt: the window looks the tags up here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/tree.h"

namespace grove::leafedit {

inline constexpr int TrunkSlot = 0;
inline constexpr int LeafSlot = 4;

// The Leaf and Trunk materials of a colour variation (the first one unless named).
Material& LeafMaterial(Tree& tree, int variation = 0);
Material& TrunkMaterial(Tree& tree, int variation = 0);
const Material& LeafMaterial(const Tree& tree, int variation = 0);
const Material& TrunkMaterial(const Tree& tree, int variation = 0);

// The binding key of a tag: the part before the comma, lower-cased ("lfsize,1" -> "lfsize").
std::string TagKey(std::string_view tag);
// The value box divisor of a slider tag ("lfsize,1" -> 1); none without a comma.
std::optional<double> TagDivisor(std::string_view tag);

// The field a slider edits and its scale (slider value = field x scale): "lfsize" stores
// millimetres as they are, the fractions are shown in hundredths. Null for other keys. The
// material fields are those of the colour variation given.
struct SliderField {
  double* field = nullptr;
  double scale = 1;
};
SliderField SliderFieldFor(Tree& tree, std::string_view key, int variation = 0);
// The flag a check box edits ("lfhasunderside", "lfdoubleilluminate"); null for others.
bool* CheckFieldFor(Tree& tree, std::string_view key, int variation = 0);

// The slider position that shows a field: field x scale rounded, kept inside the range.
// Showing never writes the field back, so 0.123 stays 0.123 while the slider shows 12.
int SliderPosition(double field, double scale, int minimum, int maximum);
// The value box text for a slider position and divisor ("250" for 250 / 1, "2.5" for 25 / 10).
std::string SliderValueText(int position, double divisor);

// "Use PNG": the PNG file that goes with a texture file, its last three characters replaced
// by "PNG" (C:\t\oak.jpg -> C:\t\oak.PNG); none for a path of three characters or fewer.
std::optional<std::string> PngFileFor(const std::string& textureFile);
// The PNG file that goes with a texture file as it lies on disk: the texture's path with its
// last three characters replaced by "png" in any letter case (oak.jpg -> oak.png, oak.PNG or
// oak.Png); none when there is no such file.
std::optional<std::string> ExistingPngFileFor(const std::string& textureFile);

// The name by which the edit history calls the change a control makes ("Leaf Size",
// "Leaf Colour"), from its tag or key; the key itself for others.
std::string ChangeCaption(std::string_view tag);
// Moving, adding or deleting a node of the leaf outline.
inline constexpr std::string_view OutlineCaption = "Leaf Outline";

// The text a file name box shows: the path, or "(Use plain colour)" when none is loaded.
std::string TextureFileText(const Material& material);

}  // namespace grove::leafedit
