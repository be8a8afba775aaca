// The colour variations of a tree as the leaf and bark editor edits them: adding one (a copy
// of another), renaming and deleting one, and which names a variation may take.
#pragma once

#include <string>
#include <string_view>

#include "model/tree.h"

namespace grove {

// The variations in use, 0 .. LastVariation (never more than the record holds).
int VariationCount(const Tree& tree);

// Empty when `name` may name variation `v` (-1: a new one). Otherwise the warning that
// refuses it: a name holds letters A-Z, a-z, digits and "_" and is not empty (it becomes part
// of file names and POV-Ray identifiers), is not "mesh" (the name of the tree's shared mesh
// file), and no other variation has it in any letter case.
std::string VariationNameProblem(const Tree& tree, std::string_view name, int v);

// A name no variation has: "Variation" and the lowest number from 2 that is free.
std::string NewVariationName(const Tree& tree);

// Appends a copy of variation `from` called `name` and returns its index.
int AddVariation(Tree& tree, int from, const std::string& name);
void RenameVariation(Tree& tree, int v, const std::string& name);
// Removes variation v; the only variation stays (false).
bool DeleteVariation(Tree& tree, int v);

}  // namespace grove
