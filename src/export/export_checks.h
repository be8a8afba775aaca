// What an export checks before it writes anything: a complete generated model, and names
// that can become file names and POV-Ray identifiers.
#pragma once

#include <string>
#include <string_view>

#include "model/tree.h"
#include "model/user_interface.h"

namespace grove {

// True when the three generation stages have left a model the exports can walk: a skeleton
// that has been skinned (every iteration with ExportMesh has its skin grids, every grid and
// every leaf mesh of the size its counts say) and a scale (MaxY above 0).
bool ModelComplete(const Tree& tree);

// The message refusing an export of a model that is not complete.
inline constexpr std::string_view ModelIncompleteMessage =
    "Cannot export: the tree has not been generated yet - run Create Skeleton, Skin Trunk & "
    "Branches and Generate Leaves first.";

// Empty when TreeName (and, with variations, every VariationName in use) may be used in file
// names and identifiers: letters A-Z and a-z, digits 0-9 and "_", not empty; a tree name
// must not start with a digit; two variations may not share a name (in any letter case) and
// none may be called "mesh" (in any letter case), the name of the shared mesh file. Otherwise the
// message that refuses the export, naming the name and why.
std::string ExportNameProblem(const Tree& tree, bool withVariations);

// Both checks above; a refusal is shown as a warning. True when the export may write.
bool ExportAllowed(const Tree& tree, UserInterface& ui, bool withVariations);

}  // namespace grove
