/*
 * Small rules shared by the preview builds and frames; the only state is the shown variation, a
 * static that PreviewVariation reads back as 0 when it lies outside the variations in use.
 */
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
  // The double modulo keeps negative i in 0..7; iteration 1 gets entry 1 (yellow), 8 and 0 entry 0
  // (red).
  return colours[static_cast<std::size_t>(((i % 8) + 8) % 8)];
}

int PreviewIterationLists(const Tree& tree) {
  return std::clamp(tree.IterationCount, 0, tree.Iterations.size());
}

std::vector<std::vector<int>> DealLeaves(int leafCount, int n) {
  // For 7 leaves over 3 lists: {1, 4, 7}, {2, 5}, {3, 6}; n below 1 gives no lists.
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
  // Fast with fastDraw 3 and block sizes 5 gives branch lists 0..3 and leaf lists 0, 2, 3.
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

namespace {

int& ShownVariation() {
  static int variation = 0;
  return variation;
}

}  // namespace

void SetPreviewVariation(int variation) {
  ShownVariation() = variation;
}

int PreviewVariation(const Tree& tree) {
  const int v = ShownVariation();
  // The variations in use are those up to LastVariation, capped by how many exist.
  const int inUse = std::min(tree.LastVariation + 1, static_cast<int>(tree.Variations.size()));
  return v >= 0 && v < inUse ? v : 0;
}

const Material* PreviewMaterial(const Tree& tree, int slot) {
  if (tree.Variations.empty() || slot < 0 || slot >= MaterialSlotCount) return nullptr;
  return &tree.Variations[static_cast<std::size_t>(PreviewVariation(tree))]
              .Materials[static_cast<std::size_t>(slot)];
}

std::array<float, 3> PreviewMaterialColour(const Tree& tree, int slot) {
  const Material* m = PreviewMaterial(tree, slot);
  if (!m) return {1, 1, 1};
  const std::array<double, 3>& bgr = m->PlainColour;
  // PlainColour is stored blue, green, red, so it is read back to front.
  return {static_cast<float>(bgr[2]), static_cast<float>(bgr[1]), static_cast<float>(bgr[0])};
}

}  // namespace grove
