// The three generation steps as a caller without the controller runs them (the command line,
// the Python module): each step by its number, with its refusals told apart from success.
#pragma once

#include <string_view>

#include "model/tree.h"

namespace grove {

class UserInterface;

inline constexpr int GenerationStepCount = 3;

// "Create Skeleton", "Skin Trunk & Branches" or "Generate Leaves" for steps 1 to 3.
std::string_view GenerationStepName(int step);

// Runs step 1 (the skeleton), 2 (the skin) or 3 (the leaves and their meshes). False when
// the step refused the tree: the reason was shown as a warning (the skeleton's refusals, a
// tree without leaves) or is the log's newest "Tree too large: ..." line.
bool RunGenerationStep(Tree& tree, UserInterface& ui, int step);

// The log's newest line when it is a "Tree too large: ..." refusal, otherwise empty.
std::string_view TooLargeRefusal(const UserInterface& ui);

}  // namespace grove
