/*
 * Picks and loads the pictures of one colour variation for the engine levels. MaterialFilesOf
 * chooses the files the same way the engine looks do: the trunk's texture, and the leaf's PNG or
 * else its texture. LoadEngineMaterials reads each file through the program's checked picture
 * reader and decodes it. It then draws the leaf card picture from the decoded leaf picture, or
 * from the plain colour when there is none.
 */
#include "engine/engine_materials.h"

#include <algorithm>

#include "engine/leaf_cards.h"
#include "engine/picture_files.h"
#include "treefile/picture_files.h"
#include "model/material_files.h"
#include "treefile/file_access.h"

namespace grove {
namespace {

constexpr int TrunkSlot = 0;
constexpr int LeafSlot = 4;
// Reorders the stored blue, green, red into red, green, blue with full alpha, without sRGB
// decoding.
std::array<float, 4> Colour(const Material& m) {
  return {static_cast<float>(m.PlainColour[2]), static_cast<float>(m.PlainColour[1]),
          static_cast<float>(m.PlainColour[0]), 1.0f};
}

bool Load(const std::string& path, Picture& picture, std::string& notes) {
  // An empty path means the plain colour and adds no note.
  if (path.empty()) return false;
  // Through the program's one picture reader: regular files only, within its limits, and
  // only pictures every other part of the program takes.
  std::string bytes, error;
  PictureFormat format = PictureFormat::Unknown;
  if (!ReadCheckedPicture(path, bytes, format, error)) {
    notes += "Cannot read the texture " + path + ": " + error + "\n";
    return false;
  }
  if (!DecodePicture(bytes, picture)) {
    notes +=
        "The texture " + path + " is not a picture that can be read; its plain colour is used.\n";
    return false;
  }
  return true;
}

}  // namespace

EngineMaterialFiles MaterialFilesOf(const Tree& tree, int v) {
  EngineMaterialFiles f;
  const Variation& variation = tree.Variations[static_cast<std::size_t>(v)];
  f.Bark = UsedTexture(variation.Materials[TrunkSlot]);
  const Material& leaf = variation.Materials[LeafSlot];
  f.LeafIsPng = !UsedPNG(leaf).empty();
  f.Leaf = f.LeafIsPng ? UsedPNG(leaf) : UsedTexture(leaf);
  return f;
}

EngineMaterials LoadEngineMaterials(const Tree& tree, int v, std::string& notes) {
  EngineMaterials m;
  const Variation& variation = tree.Variations[static_cast<std::size_t>(v)];
  const EngineMaterialFiles files = MaterialFilesOf(tree, v);
  const std::array<float, 4> barkColour = Colour(variation.Materials[TrunkSlot]);
  const std::array<float, 4> leafColour = Colour(variation.Materials[LeafSlot]);
  // A loaded picture gets white as its colour; a missing or unreadable one keeps the material's
  // plain colour.
  m.BarkColour = Load(files.Bark, m.Bark, notes) ? std::array<float, 4>{1, 1, 1, 1} : barkColour;
  const bool leafPicture = Load(files.Leaf, m.Leaf, notes);
  m.LeafColour = leafPicture ? std::array<float, 4>{1, 1, 1, 1} : leafColour;
  // The leaf is cut out only when the file that decoded is the PNG.
  m.LeafCut = leafPicture && files.LeafIsPng;
  // The card size follows the picture's larger side: 1024 × 600 gives 512, and 20 × 20 gives 32.
  const int size = leafPicture ? std::clamp(std::max(m.Leaf.Width, m.Leaf.Height), 32, 512)
                               : LeafCardPictureSize;
  m.Card = DrawLeafPicture(tree, leafPicture ? &m.Leaf : nullptr,
                           {leafColour[0], leafColour[1], leafColour[2]}, size);
  return m;
}

}  // namespace grove
