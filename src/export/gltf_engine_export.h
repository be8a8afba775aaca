// The glTF export for real-time engines: the level chain (LOD0..LOD3 and the impostor) in one
// file, as MSFT_lod levels of the node <tree>_LOD0 with their MSFT_screencoverage switch
// points, or as sibling nodes <tree>_LOD0 .. <tree>_LOD4. Every picture is embedded (also
// beside a .gltf file, whose .bin then holds them).
#pragma once

#include <string>

#include "export/gltf_export.h"
#include "model/tree.h"
#include "model/user_interface.h"

namespace grove {

// Writes the file; throws ExportError (naming the file) on failure, as the plain export does.
bool ExportEngineLevels(Tree& tree, UserInterface& ui, const std::string& path,
                        const GltfOptions& options);

}  // namespace grove
