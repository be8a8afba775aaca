// The glTF 2.0 export: one scene whose root node (named after the tree, carrying its name,
// seed and the generator's version) holds the bark and the leaves as two meshes with their
// materials, in metres, +Y up. A ".gltf" path writes the JSON with a ".bin" file and the
// texture images beside it; any other path (and "-" for standard output) one binary ".glb"
// file with everything embedded. Several trees can share one file, each under a root node of
// its own placed where the caller puts it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "model/tree.h"
#include "model/user_interface.h"

namespace grove {

class ViewRenderer;

struct GltfOptions {
  int Variation = 0;            // the colour variation whose materials are written
  bool LevelsOfDetail = false;  // lower levels of detail of the bark (MSFT_lod)
  // The level chain for real-time engines (LOD0..LOD3 and an impostor) in place of the
  // plain tree; it draws its pictures with Renderer (see src/engine).
  bool EngineLevels = false;
  int64_t TriangleBudget = 0;  // LOD0's most triangles; 0: the full tree
  bool LevelNodes = false;     // the levels as sibling nodes <tree>_LOD0.. instead of MSFT_lod
  ViewRenderer* Renderer = nullptr;
};

// One tree of a file: a generated tree, the colour variation whose materials it shows, and
// where its root node stands in the file (metres, +Y up).
struct GltfTree {
  Tree* Model = nullptr;
  int Variation = 0;
  std::array<double, 3> Position{0, 0, 0};
};

// The colour variation called `name` (in any letter case), or -1.
int FindVariation(const Tree& tree, std::string_view name);

// The ".bin" file written beside a ".gltf" path (beside the file a link leads to); empty for
// any other path.
std::string GltfBufferPath(const std::string& path);

// The colour variation a user named for an export (the command line's --variation): the
// first for an empty name; -1, after a warning naming it, when the tree has none so called.
int VariationAskedFor(const Tree& tree, std::string_view name, UserInterface& ui);

// Asks for the file name; a cancelled dialog does nothing. True when the file was written.
bool OutputGLTFFile(Tree& tree, UserInterface& ui);
bool OutputGLTFFileTo(Tree& tree, UserInterface& ui, const std::string& path,
                      const GltfOptions& options = {});
// Several trees in one file, in the order given; trees with the same look share their
// materials and a picture is stored once. True when the file was written.
bool OutputGLTFTreesTo(std::span<const GltfTree> trees, UserInterface& ui, const std::string& path,
                       bool levelsOfDetail);

}  // namespace grove
