// The checks the skeleton stage makes before it grows anything: parameter sets that only a
// hand-edited tree file can hold, and trees too large for this computer.
#pragma once

#include <string>

#include "model/tree.h"

namespace grove {

// The iteration count against the iterations held. Empty when the tree can be grown,
// otherwise the message that refuses it.
std::string CheckIterationCount(const Tree& tree);

// The parameters the growth reads (after the copy rules): branch definitions present, every
// number finite, a tree height above 0. Empty when fine, otherwise the message.
std::string CheckGrowthParameters(const Tree& tree);

// The exact number of branches the growth will store; a saturated large figure when it is
// astronomically high. Spec 1 counts at least one copy, SkipIterations at least 1.
double CountBranches(const Tree& tree);

// The most branches this computer takes in a skeleton.
std::int64_t MaxSkeletonBranches();

// Whole numbers for messages; above 1E15, "more than 1000000000000000".
std::string FormatCount(double count);

}  // namespace grove
