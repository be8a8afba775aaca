#include "preview/preview_lists.h"

namespace grove {

std::array<float, 3> IterationLineColour(int i) {
  static constexpr std::array<std::array<float, 3>, 8> colours = {{
      {1, 0, 0},
      {1, 1, 0},
      {0.5f, 0.75f, 1},
      {0.2f, 1, 0.2f},
      {1, 0, 1},
      {1, 0.5f, 0},
      {0, 1, 0},
      {0, 0.5f, 1},
  }};
  return colours[static_cast<std::size_t>(((i % 8) + 8) % 8)];
}

int PreviewIterationLists(const Tree& tree) {
  return std::clamp(tree.IterationCount, 0, tree.Iterations.size());
}

std::vector<std::vector<int>> DealLeaves(int leafCount, int n) {
  std::vector<std::vector<int>> lists(static_cast<std::size_t>(std::max(n, 0)));
  if (n < 1) return lists;
  for (int k = 1; k <= leafCount; ++k) {
    lists[static_cast<std::size_t>(LeafListOf(k, n) - 1)].push_back(k);
  }
  return lists;
}

FrameLists ListsForFrame(bool fast, int fastDraw, int branchBlockSize, int leafBlockSize,
                         bool leavesShown) {
  FrameLists lists;
  const int branchLast = fast ? std::min(fastDraw, branchBlockSize - 1) : branchBlockSize - 1;
  for (int k = 0; k <= branchLast; ++k) lists.Branch.push_back(k);
  if (leavesShown && leafBlockSize > 0) {
    lists.Leaf.push_back(0);
    // A fast frame leaves out leaf list 1.
    const int leafLast = fast ? std::min(fastDraw, leafBlockSize - 1) : leafBlockSize - 1;
    for (int k = fast ? 2 : 1; k <= leafLast; ++k) lists.Leaf.push_back(k);
  }
  return lists;
}

std::array<float, 3> PreviewMaterialColour(const Tree& tree, int slot) {
  if (tree.Variations.empty()) return {1, 1, 1};
  const std::array<double, 3>& bgr =
      tree.Variations[0].Materials[static_cast<std::size_t>(slot)].PlainColour;
  return {static_cast<float>(bgr[2]), static_cast<float>(bgr[1]), static_cast<float>(bgr[0])};
}

}  // namespace grove
