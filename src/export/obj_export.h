// The Wavefront OBJ export: one group per exported iteration and one for all leaves, lines
// ended by carriage return + line feed.
#pragma once

#include <string>

#include "model/tree.h"
#include "model/user_interface.h"

namespace grove {

// Asks for the file name; a cancelled dialog does nothing. True when the file was written.
bool OutputOBJFile(Tree& tree, UserInterface& ui);
bool OutputOBJFileTo(Tree& tree, UserInterface& ui, const std::string& path);

}  // namespace grove
