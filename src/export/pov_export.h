// The Verdanix export: the tree's folder in the Verdanix object library receives the POV-Ray
// mesh include file, and per colour variation a tree include file, an object-library file
// and copies of the texture images.
#pragma once

#include <string>
#include <vector>

#include "model/tree.h"
#include "model/user_interface.h"

namespace grove {

// Exports into the library folder named by the Verdanix setting "Filepaths" / "Library".
bool OutputPOVFile(Tree& tree, UserInterface& ui);

// Exports into the given library folder: its folder "trees" (created when missing), in it
// the tree's folder named exactly as the tree. True when every file was written.
bool OutputPOVFileTo(Tree& tree, UserInterface& ui, const std::string& libraryFolder);

// The mesh, tree include and object-library files the export writes into the library.
std::vector<std::string> PovExportFiles(const Tree& tree, const std::string& libraryFolder);

}  // namespace grove
