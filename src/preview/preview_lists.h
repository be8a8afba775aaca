// The lists of the preview's model: which branches and leaves go into which list, which lists
// a frame draws, the colours the lists are drawn in, and the progress a build reports. List 0
// of the branches and of the leaves is the set-up (the state the lists draw in); lists 1..N
// belong to iteration slots 1..N. Nothing here touches OpenGL.
#pragma once

#include <algorithm>
#include <array>
#include <vector>

#include "model/tree.h"

namespace grove {

// Red, green, blue of the skeleton lines of iteration i: the trunk iteration (1) yellow,
// iteration 2 light blue, iteration 3 green, repeating every eight.
std::array<float, 3> IterationLineColour(int i);

// The number of iteration lists of a part built from this tree.
int PreviewIterationLists(const Tree& tree);

// The list (1..n) that leaf k (1-based) is dealt to: leaves go round the lists in turn, so
// the first few lists show an even sample of the whole foliage.
inline int LeafListOf(int leaf, int n) {
  return ((leaf - 1) % n) + 1;
}

// The leaves of every list: element i - 1 holds the leaves of list i in drawing order.
std::vector<std::vector<int>> DealLeaves(int leafCount, int n);

// Which lists of the two parts a frame draws. A part's block size counts its lists (the set-up
// included); 0 means no part. A fast frame draws the set-up and the first fastDraw iteration
// lists of the branches, and of the leaves the set-up and lists 2..fastDraw; a full frame
// draws everything. Only lists inside a part are named.
struct FrameLists {
  std::vector<int> Branch;
  std::vector<int> Leaf;
};
FrameLists ListsForFrame(bool fast, int fastDraw, int branchBlockSize, int leafBlockSize,
                         bool leavesShown);

// Progress of the branch builds at branch j of B while filling list i of n.
inline float BranchBuildProgress(int i, int j, int branchCount, int n) {
  return static_cast<float>(100.0 * (i - 1 + static_cast<double>(j) / branchCount) / n);
}
// Progress of the leaf build at offset e (1, 1 + n, ...) of list i of n, L leaves.
inline float LeafBuildProgress(int i, int e, int leafCount, int n) {
  return static_cast<float>(100.0 * (static_cast<double>(e) / leafCount + i - 1) / n);
}

// The colour variation the preview shows (the one the leaf and bark editor edits); 0 until
// set. A value beyond the tree's variations shows the first one.
void SetPreviewVariation(int variation);
int PreviewVariation(const Tree& tree);
// The material of a slot in the shown variation; null for a tree without variations.
const Material* PreviewMaterial(const Tree& tree, int slot);

// Colours of the materials the preview uses (the shown variation), as red, green, blue.
std::array<float, 3> PreviewMaterialColour(const Tree& tree, int slot);
inline constexpr int TrunkSlot = 0;
inline constexpr int LeafSlot = 4;

// A branch has a usable skin when its grid is complete.
inline bool HasSkin(const SkelBranch& b) {
  return b.RingCount >= 2 && b.Sides >= 1 &&
         b.Vertices.size() ==
             static_cast<std::size_t>(b.RingCount) * static_cast<std::size_t>(b.Sides + 1);
}

}  // namespace grove
