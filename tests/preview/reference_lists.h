// The walks of the preview's old display lists: which branches and leaves went into which
// list, in which order their vertices came, with which colour and texture state, and when
// progress was reported. The reference renderer compiles them into display lists; the
// geometry tests hold the renderer's vertex buffers against them. Nothing here touches
// OpenGL.
#pragma once

#include <algorithm>
#include <array>

#include "model/tree.h"
#include "preview/preview_lists.h"

namespace grove::test {

enum class PrimitiveKind { LineStrip, TriangleStrip, TriangleFan };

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

}  // namespace grove::test
