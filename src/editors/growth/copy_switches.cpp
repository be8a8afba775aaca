/*
 * Maps the three copy box keys to their groups and works out how a box and its controls look for
 * an iteration. A click is stored into the iteration's flag, and a tick also runs the group's copy
 * over the tree.
 */
#include "editors/growth/copy_switches.h"

#include "model/iteration_edits.h"

namespace grove::growth {

namespace {

// Fractal leaves the switch so every path returns a reference.
bool& Flag(Iteration& it, CopyGroup group) {
  switch (group) {
    case CopyGroup::Branches:
      return it.CopySegment;
    case CopyGroup::LeafDistribution:
      return it.CopyLeafDistribution;
    case CopyGroup::Fractal:
      break;
  }
  return it.CopyFractal;
}

}  // namespace

bool CopyGroupOf(std::string_view key, CopyGroup& group) {
  if (key == "fmcopypreviousbranch") {
    group = CopyGroup::Branches;
  } else if (key == "fmcopypreviousleafdistribution") {
    group = CopyGroup::LeafDistribution;
  } else if (key == "fmcopypreviousfractal") {
    group = CopyGroup::Fractal;
  } else {
    return false;
  }
  return true;
}

// Iteration 3 of 5 with the flag set shows {checked, box enabled, group disabled}; Branches on the
// last iteration turns box and group off.
CopySwitchState ShownCopySwitch(CopyGroup group, int iteration, int count, bool flag) {
  if (iteration <= 1) return {false, false, true};
  if (iteration >= count && group == CopyGroup::Branches) return {false, false, false};
  return {flag, true, !flag};
}

// An out-of-range iteration is undone without writing, the last iteration's Branches box stores
// nothing, and clearing only stores the flag.
CopySwitchState StoreCopySwitch(Tree& tree, CopyGroup group, int iteration, bool ticked) {
  if (iteration <= 1 || iteration > tree.IterationCount) return {false, false, true};
  if (iteration == tree.IterationCount && group == CopyGroup::Branches) {
    return ShownCopySwitch(group, iteration, tree.IterationCount, false);
  }
  Flag(tree.It(iteration), group) = ticked;
  if (ticked) {
    switch (group) {
      case CopyGroup::Branches:
        CopyBranchSpecsDown(tree);
        break;
      case CopyGroup::LeafDistribution:
        CopyLeafDown(tree);
        break;
      case CopyGroup::Fractal:
        CopyFractalDown(tree);
        break;
    }
  }
  return {ticked, true, !ticked};
}

}  // namespace grove::growth
