#include "generation/leaf_slots.h"

#include <cmath>

namespace grove {
namespace {

// More positions than any memory holds; the size check refuses such a tree.
constexpr int64_t PositionCap = int64_t{1} << 32;

double Finite(double x) {
  return std::isfinite(x) ? x : 0;
}

// How many of t = start + i * step (i = 0, 1, ...) lie at or below limit.
int64_t CountPositions(double start, double step, double limit) {
  if (!(start <= limit)) return 0;
  if (!(step > 0) || !std::isfinite(step)) return 1;
  const double estimate = std::floor((limit - start) / step) + 1;
  if (!(estimate < static_cast<double>(PositionCap))) return PositionCap;
  int64_t n = static_cast<int64_t>(estimate);
  while (n > 1 && start + static_cast<double>(n - 1) * step > limit) --n;
  while (n < PositionCap && start + static_cast<double>(n) * step <= limit) ++n;
  return n;
}

}  // namespace

BranchSlots PlanBranchSlots(const Tree& tree, const SkelBranch& branch) {
  BranchSlots slots;
  const int a = branch.IterationIndex;
  if (a < 1 || a > tree.IterationCount || a > tree.Iterations.size()) return slots;
  if (branch.NodeCount() < 2) return slots;
  const Iteration& it = tree.It(a);
  const double startPos = Finite(it.LeafStartPos);

  // Side positions: LeafSideCount per 10 m of branch over the part from LeafStartPos.
  double o = 0;
  if (it.LeafSideCount >= 1) {
    double lw = (branch.Nodes[branch.NodeCount()].ArcLength - branch.Nodes[1].ArcLength) *
                tree.TreeHeight / tree.MaxY;
    if (!std::isfinite(lw)) lw = 0;  // a tree without height (hand-edited) has no length
    o = std::nearbyint(1 + it.LeafSideCount / 10.0 * lw * (1 - startPos));
  }
  // Side leaves leave the tip to the tip leaves.
  const double limit = it.LeafTipCount < 1 ? 1.01 : 0.99;
  slots.Offset = it.LeafSideOffset;
  if (o >= 1) {
    if (o == 1) {
      slots.First = {1, 1, CountPositions(1, 1, limit)};
    } else {
      const double step = (1 - startPos) / (o - 1);
      slots.First = {startPos, step, CountPositions(startPos, step, limit)};
      if (slots.Offset) {
        if (o == 2) {
          slots.Second = {1, 1, 1};
        } else {
          const double start = startPos + step / 2;
          slots.Second = {start, step, CountPositions(start, step, 1.0)};
        }
      }
    }
  }

  // The tip fan runs symmetrically from -hs to hs around the branch's direction; with
  // LeafDirection 90 (hs 0) all tip leaves point along the branch.
  if (it.LeafTipCount > 0) {
    slots.TipCount = it.LeafTipCount;
    if (slots.TipCount > 1) {
      const double hs = Finite(90 - it.LeafDirection);
      slots.TipStart = -hs;
      slots.TipStep = 2 * hs / static_cast<double>(slots.TipCount - 1);
    }
  }
  return slots;
}

}  // namespace grove
