// The DirectX text export: three materials, one mesh per exported iteration and one for
// all leaves, in one ".x" file whose lines end with a carriage return.
#pragma once

#include <string>

#include "model/tree.h"
#include "model/user_interface.h"

namespace grove {

// Asks for the file name; a cancelled dialog does nothing. True when the file was written.
bool OutputXFile(Tree& tree, UserInterface& ui);
bool OutputXFileTo(Tree& tree, UserInterface& ui, const std::string& path);

}  // namespace grove
