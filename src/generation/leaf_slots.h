// Where the leaves of one branch go: the positions along its sides and the tip fan. Counting
// and placing share these rules so that the count taken before allocating is exact.
#pragma once

#include <cstdint>

#include "model/tree.h"

namespace grove {

// Positions t = Start + i * Step for i = 0..Count-1.
struct PositionRow {
  double Start = 0;
  double Step = 1;
  int64_t Count = 0;
  double At(int64_t i) const { return Start + static_cast<double>(i) * Step; }
};

struct BranchSlots {
  PositionRow First;   // one leaf on each side, or only on side -1 when offset
  PositionRow Second;  // side +1 between the first row's positions (offset leaves)
  bool Offset = false;
  int64_t TipCount = 0;
  double TipStart = 0;  // the tip fan's first angle offset and its step
  double TipStep = 0;
  int64_t LeafCount() const { return First.Count * (Offset ? 1 : 2) + Second.Count + TipCount; }
};

// The slots of branch k (no random draws). A branch without an iteration in use or with
// fewer than two nodes gets none.
BranchSlots PlanBranchSlots(const Tree& tree, const SkelBranch& branch);

}  // namespace grove
