// The three "copy from previous iteration" switches: what each box and its group of
// controls show for an iteration, and what a click on a box does to the tree.
#pragma once

#include <string_view>

#include "model/tree.h"

namespace grove::growth {

enum class CopyGroup { Branches, LeafDistribution, Fractal };

struct CopySwitchState {
  bool Checked = false;
  bool BoxEnabled = false;
  bool GroupEnabled = true;
  bool operator==(const CopySwitchState&) const = default;
};

// The group a copy box key switches ("fmcopypreviousbranch", ...); false for other keys.
bool CopyGroupOf(std::string_view key, CopyGroup& group);

// The box and its group as shown on iteration `iteration` of `count`: iteration 1 has
// nothing to copy from; the tip has no branches of its own to edit.
CopySwitchState ShownCopySwitch(CopyGroup group, int iteration, int count, bool flag);

// A click that leaves the box ticked or cleared: iteration 1 undoes it; elsewhere the flag
// is stored and, when ticked, the group's copy rule runs over the whole tree at once.
CopySwitchState StoreCopySwitch(Tree& tree, CopyGroup group, int iteration, bool ticked);

}  // namespace grove::growth
