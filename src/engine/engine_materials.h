// The pictures and colours the engine levels are drawn with, from a colour variation: the
// trunk's texture (or plain colour) for the bark, the leaf's PNG (cut out by its alpha) or
// texture (or plain colour) for the leaves, and the leaf cards' picture, drawn from the
// leaf's outline and its PNG, texture or colour.
#pragma once

#include <string>

#include "engine/level_chain.h"
#include "model/tree.h"

namespace grove {

struct EngineMaterialFiles {
  std::string Bark;        // the file the bark shows; empty: plain colour
  std::string Leaf;        // the file the leaves show; empty: plain colour
  bool LeafIsPng = false;  // the leaf's PNG (its alpha cuts the leaf out)
};

// The files variation `v` shows, as the glTF export picks them.
EngineMaterialFiles MaterialFilesOf(const Tree& tree, int v);

// Reads and decodes the files. A file that cannot be read or decoded falls back to the plain
// colour and puts a line in `notes`.
EngineMaterials LoadEngineMaterials(const Tree& tree, int v, std::string& notes);

// Pixels a side of a leaf card picture drawn in the plain colour (one drawn from a picture
// takes the picture's size, 32 to 512).
inline constexpr int LeafCardPictureSize = 128;

}  // namespace grove
