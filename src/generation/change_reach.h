// How far a change of the parameters reaches into the generated model: the first generation
// stage that reads what changed, so that following the change means running that stage and
// those after it, and no earlier one.
#pragma once

#include "model/tree.h"

namespace grove {

enum class ChangeReach {
  Nothing,     // the parameters are the same
  Appearance,  // no stage reads what changed (names, colours, pictures, export switches)
  Leaves,      // only the leaves' stage reads it (leaf outline, size, distribution)
  Skeleton,    // the skeleton or the skin reads it: every stage runs again
};

ChangeReach ReachOfChange(const Tree& before, const Tree& after);

class UserInterface;

// Runs the stages of the controller's steps up to `step` (1 skeleton, 2 skin, 3 leaves) on a
// tree whose parameters changed by `reach` since its model was made: from the skeleton
// for Skeleton; for Leaves only the leaves, on the skeleton and skin it holds (which the
// change leaves as they are), with the copy rules applied as the skeleton's stage applies
// them; nothing for less. The model is then the one the steps would make one after the
// other. Returns the step reached: lower when a stage refused the tree, 2 when the tree has
// no leaves (none are kept).
int RunStagesFrom(Tree& tree, ChangeReach reach, int step, UserInterface& ui);

}  // namespace grove
