// The pieces of the Verdanix export: the mesh include file shared by all colour variations,
// and per variation the tree include file and the object-library file.
#pragma once

#include <string>
#include <vector>

#include "export/export_file.h"
#include "export/mesh_walk.h"
#include "model/tree.h"
#include "model/user_interface.h"

namespace grove {

// What the mesh include file declared, for the files that refer to it.
struct PovMeshContents {
  std::vector<LevelStats> Levels;   // index = iteration level (0 unused)
  std::vector<bool> LevelDeclared;  // a mesh was declared for the level
  bool LeavesDeclared = false;      // the leaf mesh was declared
};

// A level's mesh is declared when its ExportMesh is on and it has triangles: POV-Ray refuses
// a mesh without vertices or triangles.
PovMeshContents WritePovMeshFile(Tree& tree, UserInterface& ui, ExportFile& file);

// Object name of variation v: the tree name alone with one variation, else tree name, "_"
// and variation name.
std::string PovObjectName(const Tree& tree, int v);

// The tree include file of variation v. Copies the variation's texture images into
// treeFolder as it names them, as members of `set`.
void WriteVerdanixTreeInclude(const Tree& tree, int v, const PovMeshContents& mesh,
                              const std::string& treeFolder, OutputSet& set, ExportFile& file,
                              std::string& currentPath);

// The object-library file of variation v.
void WriteVerdanixLibraryFile(const Tree& tree, int v, const PovMeshContents& mesh,
                              ExportFile& file);

// Lines ended by carriage return + line feed.
inline void PutLine(ExportFile& file, std::string_view text) {
  file.Put(text);
  file.Put("\r\n");
}

}  // namespace grove
