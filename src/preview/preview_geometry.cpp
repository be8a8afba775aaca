/*
 * Fills the preview's three indexed parts from the tree: skeleton lines, skin triangles and leaf
 * triangles. Each fill clears the part to one list per iteration slot plus the set-up entry, then
 * records each list's first index and index count as it appends. The branch fills walk iterations
 * and branches in order; the leaf fill counts every list's size first, sizes the arrays once and
 * then fills the lists in parallel, each into its own stretch.
 */
#include "preview/preview_geometry.h"

#include <algorithm>

#include "model/work_threads.h"
#include "preview/preview_lists.h"

namespace grove {
namespace {

// The texture coordinates are multiplied by uScale: 2 for bark, 1 for leaves.
PreviewVertex VertexOf(const MeshVertex& v, float uScale) {
  PreviewVertex p;
  p.X = static_cast<float>(v.Position.X);
  p.Y = static_cast<float>(v.Position.Y);
  p.Z = static_cast<float>(v.Position.Z);
  p.NX = static_cast<float>(v.Normal.X);
  p.NY = static_cast<float>(v.Normal.Y);
  p.NZ = static_cast<float>(v.Normal.Z);
  p.U = uScale * v.U;
  p.V = uScale * v.V;
  return p;
}

uint32_t Size(const std::vector<uint32_t>& indices) {
  return static_cast<uint32_t>(indices.size());
}

}  // namespace

void PreviewPart::Clear(PreviewPartKind kind, int lists) {
  Kind = kind;
  Vertices.clear();
  Indices.clear();
  // Lists gets lists + 1 entries, entry 0 being the set-up; a negative count leaves only that
  // entry.
  Lists.assign(static_cast<std::size_t>(std::max(lists, 0)) + 1, PreviewList{});
  LeafCount = 0;
}

void FillSkeletonPart(const Tree& tree, PreviewPart& part, const FillProgress& progress) {
  const int n = PreviewIterationLists(tree);
  const int b = tree.BranchCount();
  part.Clear(PreviewPartKind::Lines, n);
  for (int i = 1; i <= n; ++i) {
    PreviewList& list = part.Lists[static_cast<std::size_t>(i)];
    list.First = Size(part.Indices);
    if (tree.It(i).ExportMesh) {
      for (int j = 1; j <= b; ++j) {
        // Progress is reported at branches 1, 51, 101 and so on of every iteration.
        if (j % 50 == 1 && progress) progress(BranchBuildProgress(i, j, b, n));
        const SkelBranch& branch = tree.Branches[j];
        if (branch.IterationIndex != i) continue;
        // Only an iteration with at least one branch sets its line colour.
        list.SetsState = true;
        list.Colour = IterationLineColour(i);
        const auto first = static_cast<uint32_t>(part.Vertices.size());
        for (const SkelNode& node : branch.Nodes) {
          PreviewVertex v;
          v.X = static_cast<float>(node.Position.X);
          v.Y = static_cast<float>(node.Position.Y);
          v.Z = static_cast<float>(node.Position.Z);
          part.Vertices.push_back(v);
        }
        // One segment between each pair of neighbouring nodes: the branch's line.
        for (uint32_t k = first + 1; k < part.Vertices.size(); ++k) {
          // A branch of four nodes at vertices 10..13 adds the pairs (10, 11), (11, 12), (12, 13);
          // one with fewer than two nodes adds none.
          part.Indices.push_back(k - 1);
          part.Indices.push_back(k);
        }
      }
    }
    list.Count = Size(part.Indices) - list.First;
  }
}

void FillMeshPart(const Tree& tree, PreviewPart& part, const FillProgress& progress) {
  const int n = PreviewIterationLists(tree);
  const int b = tree.BranchCount();
  part.Clear(PreviewPartKind::Mesh, n);
  for (int i = 1; i <= n; ++i) {
    PreviewList& list = part.Lists[static_cast<std::size_t>(i)];
    list.First = Size(part.Indices);
    if (tree.It(i).ExportMesh) {
      // Unlike the skeleton, the state is set even when no branch of the iteration has a skin.
      list.SetsState = true;
      list.UsesBark = tree.It(i).ExportUV;
      for (int j = 1; j <= b; ++j) {
        if (j % 50 == 1 && progress) progress(BranchBuildProgress(i, j, b, n));
        const SkelBranch& branch = tree.Branches[j];
        // HasSkin guarantees RingCount * (Sides + 1) vertices, so every strip index below stays
        // inside this branch's vertices.
        if (branch.IterationIndex != i || !HasSkin(branch)) continue;
        // The grid once; the bark repeats twice as often as the mesh coordinates say.
        const auto first = static_cast<uint32_t>(part.Vertices.size());
        for (const MeshVertex& v : branch.Vertices) part.Vertices.push_back(VertexOf(v, 2));
        // Vertex (r, s) sits at first + r * columns + s.
        const auto columns = static_cast<uint32_t>(branch.Sides + 1);
        // Between rings r and r + 1 one strip through (r, s), (r + 1, s) for s = 0..Sides,
        // taken apart into its triangles in the strip's order and turning.
        for (uint32_t r = 0; r + 1 < static_cast<uint32_t>(branch.RingCount); ++r) {
          const auto strip = [&](uint32_t k) { return first + (r + (k & 1)) * columns + (k >> 1); };
          const uint32_t length = 2 * columns;
          for (uint32_t k = 0; k + 2 < length; ++k) {
            // With Sides 2 and first 0 the strip runs 0, 3, 1, 4, 2, 5 and gives (0, 3, 1), (1, 3,
            // 4), (1, 4, 2), (2, 4, 5): 2 * Sides triangles per ring pair, the odd ones with their
            // first two swapped so all keep one turning.
            if (k % 2 == 0) {
              part.Indices.insert(part.Indices.end(), {strip(k), strip(k + 1), strip(k + 2)});
            } else {
              part.Indices.insert(part.Indices.end(), {strip(k + 1), strip(k), strip(k + 2)});
            }
          }
        }
      }
    }
    list.Count = Size(part.Indices) - list.First;
  }
}

void FillLeafPart(const Tree& tree, PreviewPart& part, const FillProgress& progress) {
  const int n = PreviewIterationLists(tree);
  const int leafCount = tree.LeafCount();
  part.Clear(PreviewPartKind::Leaves, n);
  const auto lastCorner = [](const Leaf& leaf) {
    // A negative result, from no vertices or a negative LastVertex, makes the leaf skipped.
    return std::min<int>(leaf.LastVertex, static_cast<int>(leaf.Vertices.size()) - 1);
  };
  // Where each list begins, in the lists' order (with the progress reports); then the lists,
  // each into its own stretch of the arrays, on the work threads.
  std::vector<uint32_t> firstVertex(static_cast<std::size_t>(n) + 1, 0);
  uint32_t vertices = 0;
  uint32_t indices = 0;
  for (int i = 1; i <= n; ++i) {
    PreviewList& list = part.Lists[static_cast<std::size_t>(i)];
    list.First = indices;
    firstVertex[static_cast<std::size_t>(i)] = vertices;
    for (int e = 1; e + i - 1 <= leafCount; e += n) {
      if (e % 100 < n && progress) progress(LeafBuildProgress(i, e, leafCount, n));
      const int last = lastCorner(tree.Leaves[e + i - 1]);
      if (last < 0) continue;
      vertices += static_cast<uint32_t>(last + 1);
      // Corners 0..last give last - 1 fan triangles, none below three corners: a quad (last 3)
      // adds 4 vertices and 6 indices.
      indices += 3 * static_cast<uint32_t>(std::max(last - 1, 0));
    }
    list.Count = indices - list.First;
  }
  // Sized once, so the parallel pass writes through raw pointers into storage that does not move;
  // it must visit the same leaves with the same lastCorner as the count above, or the stretches
  // would not match.
  part.Vertices.resize(vertices);
  part.Indices.resize(indices);
  RunParts(n, [&](int k) {
    const int i = k + 1;
    // Each part writes only list i's vertices and indices, starting at the offsets counted above,
    // so no two parts overlap.
    PreviewVertex* v = part.Vertices.data() + firstVertex[static_cast<std::size_t>(i)];
    uint32_t* index = part.Indices.data() + part.Lists[static_cast<std::size_t>(i)].First;
    auto first = firstVertex[static_cast<std::size_t>(i)];
    for (int e = 1; e + i - 1 <= leafCount; e += n) {
      const Leaf& leaf = tree.Leaves[e + i - 1];
      const int last = lastCorner(leaf);
      if (last < 0) continue;
      for (int c = 0; c <= last; ++c)
        *v++ = VertexOf(leaf.Vertices[static_cast<std::size_t>(c)], 1);
      // The fan around vertex 0.
      for (uint32_t c = 1; c + 1 <= static_cast<uint32_t>(last); ++c) {
        *index++ = first;
        *index++ = first + c;
        *index++ = first + c + 1;
      }
      // Indices are absolute, so the fan base moves on by the leaf's vertex count.
      first += static_cast<uint32_t>(last + 1);
    }
  });
  part.LeafCount = leafCount;
}

}  // namespace grove
