// The glTF 2.0 export: one scene whose root node (named after the tree, carrying its name,
// seed and the generator's version) holds the bark and the leaves as two meshes with their
// materials, in metres, +Y up. A ".gltf" path writes the JSON with a ".bin" file and the
// texture images beside it; any other path (and "-" for standard output) one binary ".glb"
// file with everything embedded.
#pragma once

#include <cstdint>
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

// The colour variation called `name` (in any letter case), or -1.
int FindVariation(const Tree& tree, std::string_view name);

// Asks for the file name; a cancelled dialog does nothing. True when the file was written.
bool OutputGLTFFile(Tree& tree, UserInterface& ui);
bool OutputGLTFFileTo(Tree& tree, UserInterface& ui, const std::string& path,
                      const GltfOptions& options = {});

}  // namespace grove
