// The skeleton stage, reached through here until it is part of every build.
#pragma once

#include "model/tree.h"
#include "model/user_interface.h"

namespace grove::desktop {

// False when the skeleton stage refused to grow the tree.
bool RunCreateSkeleton(Tree& tree, UserInterface& ui);

}  // namespace grove::desktop
