// What the preview's display lists hold: which branches and leaves go into which list, in
// which order their vertices come, with which colour and texture state, and when progress is
// reported. The walks below drive a sink; the renderer's sink turns the calls into OpenGL
// commands, a test's sink records them. Nothing here touches OpenGL.
#pragma once

#include <algorithm>
#include <array>
#include <vector>

#include "model/tree.h"

namespace grove {

// Red, green, blue of the skeleton lines of iteration i: the trunk iteration (1) yellow,
// iteration 2 light blue, iteration 3 green, repeating every eight.
std::array<float, 3> IterationLineColour(int i);

// The number of iteration lists in a list block built from this tree (list 0 of a block is
// the set-up list, lists 1..N belong to iteration slots 1..N).
int PreviewIterationLists(const Tree& tree);

// The list (1..n) that leaf k (1-based) is dealt to: leaves go round the lists in turn, so
// the first few lists show an even sample of the whole foliage.
inline int LeafListOf(int leaf, int n) {
  return ((leaf - 1) % n) + 1;
}

// The leaves of every list: element i - 1 holds the leaves of list i in drawing order.
std::vector<std::vector<int>> DealLeaves(int leafCount, int n);

// Which lists of the two blocks a frame replays. A block's size counts its names (the set-up
// list included); 0 means no block. A fast frame replays the set-up list and the first
// fastDraw iteration lists of the branches, and of the leaves the set-up list and lists
// 2..fastDraw; a full frame replays everything. Only lists inside a block are named.
struct FrameLists {
  std::vector<int> Branch;
  std::vector<int> Leaf;
};
FrameLists ListsForFrame(bool fast, int fastDraw, int branchBlockSize, int leafBlockSize,
                         bool leavesShown);

// Progress of the branch builds at branch j of B while compiling list i of n.
inline float BranchBuildProgress(int i, int j, int branchCount, int n) {
  return static_cast<float>(100.0 * (i - 1 + static_cast<double>(j) / branchCount) / n);
}
// Progress of the leaf build at offset e (1, 1 + n, ...) of list i of n, L leaves.
inline float LeafBuildProgress(int i, int e, int leafCount, int n) {
  return static_cast<float>(100.0 * (static_cast<double>(e) / leafCount + i - 1) / n);
}

enum class PrimitiveKind { LineStrip, TriangleStrip, TriangleFan };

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

// Sink: BeginList(i), EndList(), Progress(value), Texture(on), Colour(rgb),
// Begin(kind), End(), Vertex(u, v, normal, position) for textured and lit vertices,
// Point(position) for line vertices.

// Skeleton: list i holds one line strip per branch of iteration i through its nodes, in the
// iteration's line colour; an iteration without a mesh export stays empty.
template <class Sink>
void WalkSkeletonLists(const Tree& tree, Sink& sink) {
  const int n = PreviewIterationLists(tree);
  const int b = tree.BranchCount();
  for (int i = 1; i <= n; ++i) {
    sink.BeginList(i);
    if (tree.It(i).ExportMesh) {
      const std::array<float, 3> colour = IterationLineColour(i);
      for (int j = 1; j <= b; ++j) {
        if (j % 50 == 1) sink.Progress(BranchBuildProgress(i, j, b, n));
        const SkelBranch& branch = tree.Branches[j];
        if (branch.IterationIndex != i) continue;
        sink.Colour(colour);
        sink.Begin(PrimitiveKind::LineStrip);
        for (const SkelNode& node : branch.Nodes) sink.Point(node.Position);
        sink.End();
      }
    }
    sink.EndList();
  }
}

// Mesh: list i holds the skin of the branches of iteration i, one triangle strip between
// each pair of neighbouring rings, textured with the bark (repeating twice as often as the
// mesh coordinates) when the iteration exports texture coordinates and a bark image is
// loaded, otherwise in the trunk's plain colour.
template <class Sink>
void WalkMeshLists(const Tree& tree, bool barkLoaded, Sink& sink) {
  const int n = PreviewIterationLists(tree);
  const int b = tree.BranchCount();
  const std::array<float, 3> plain = PreviewMaterialColour(tree, TrunkSlot);
  for (int i = 1; i <= n; ++i) {
    sink.BeginList(i);
    if (tree.It(i).ExportMesh) {
      const bool textured = tree.It(i).ExportUV && barkLoaded;
      sink.Texture(textured);
      sink.Colour(textured ? std::array<float, 3>{1, 1, 1} : plain);
      for (int j = 1; j <= b; ++j) {
        if (j % 50 == 1) sink.Progress(BranchBuildProgress(i, j, b, n));
        const SkelBranch& branch = tree.Branches[j];
        if (branch.IterationIndex != i || !HasSkin(branch)) continue;
        for (int r = 0; r + 1 < branch.RingCount; ++r) {
          sink.Begin(PrimitiveKind::TriangleStrip);
          for (int s = 0; s <= branch.Sides; ++s) {
            for (const MeshVertex* v : {&branch.Vertex(r, s), &branch.Vertex(r + 1, s)}) {
              sink.Vertex(2 * v->U, 2 * v->V, v->Normal, v->Position);
            }
          }
          sink.End();
        }
      }
    }
    sink.EndList();
  }
}

// Leaves: dealt over the lists in turn (list i holds leaves i, i + n, ...), each one
// triangle fan around its vertex 0.
template <class Sink>
void WalkLeafLists(const Tree& tree, Sink& sink) {
  const int n = PreviewIterationLists(tree);
  const int leafCount = tree.LeafCount();
  for (int i = 1; i <= n; ++i) {
    sink.BeginList(i);
    for (int e = 1; e + i - 1 <= leafCount; e += n) {
      if (e % 100 < n) sink.Progress(LeafBuildProgress(i, e, leafCount, n));
      const Leaf& leaf = tree.Leaves[e + i - 1];
      const int last = std::min<int>(leaf.LastVertex, static_cast<int>(leaf.Vertices.size()) - 1);
      if (last < 0) continue;
      sink.Begin(PrimitiveKind::TriangleFan);
      for (int k = 0; k <= last; ++k) {
        const MeshVertex& v = leaf.Vertices[static_cast<std::size_t>(k)];
        sink.Vertex(v.U, v.V, v.Normal, v.Position);
      }
      sink.End();
    }
    sink.EndList();
  }
}

}  // namespace grove
