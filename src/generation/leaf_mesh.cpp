// Leaf meshes: the outline of the leaf's iteration laid into the leaf's frame, its edges bent
// back by the curvature, as a fan from outline node 0.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "generation/generation_limits.h"
#include "generation/leaves.h"
#include "generation/model_memory.h"
#include "generation/world_scale.h"
#include "model/geometry.h"
#include "model/large_pages.h"
#include "model/number_format.h"
#include "model/user_interface.h"
#include "model/work_threads.h"

namespace grove {
namespace {

// The outline in the leaf's own frame: per node the offset and the normal as coefficients of
// (LengthAxis, FaceAxis, WidthAxis), and its texture coordinates. Every leaf of an iteration
// shares it.
struct OutlineFrame {
  std::vector<Vector3> Offset;
  std::vector<Vector3> Normal;
  std::vector<float> U, V;
  int LastNode() const { return static_cast<int>(Offset.size()) - 1; }
};

OutlineFrame MakeOutlineFrame(const Iteration& it) {
  OutlineFrame f;
  const std::vector<LeafNode>& nodes = it.LeafNodes;
  const double curvature = std::isfinite(it.LeafCurvature) ? it.LeafCurvature : 0;
  f.Offset.reserve(nodes.size());
  f.Normal.reserve(nodes.size());
  f.U.reserve(nodes.size());
  f.V.reserve(nodes.size());
  for (std::size_t j = 0; j < nodes.size(); ++j) {
    Vector3 d{nodes[j].X - nodes[0].X, nodes[j].Y - nodes[0].Y, nodes[j].Z - nodes[0].Z};
    if (j > 0) {
      const double ax = std::abs(d.X);
      d.Y = -10 * curvature * (ax * ax * ax);  // the edges bend back
    }
    Vector3 nv = Normalize(Add(d, Vector3{0, 1.5, 0.3}));
    // The outline's Z runs along the length axis, its X across the width axis.
    std::swap(d.X, d.Z);
    std::swap(nv.X, nv.Z);
    f.Offset.push_back(d);
    f.Normal.push_back(nv);
    f.U.push_back(static_cast<float>(nodes[j].X));
    f.V.push_back(static_cast<float>(nodes[j].Z));
  }
  return f;
}

// The iteration whose outline a leaf takes: its own, or iteration 1 when its index is not in
// use (only a hand-edited model can hold that).
int OutlineIteration(const Tree& tree, const Leaf& leaf) {
  const int n = std::min<int>(tree.IterationCount, tree.Iterations.size());
  if (leaf.IterationIndex >= 1 && leaf.IterationIndex <= n) return leaf.IterationIndex;
  return n >= 1 ? 1 : 0;
}

// An empty mesh with room for exactly m + 1 vertices; a mesh of that room is reused.
void ReserveMesh(Leaf& leaf, int m) {
  const std::size_t room = static_cast<std::size_t>(std::max(m + 1, 0));
  if (leaf.Vertices.capacity() == room) {
    leaf.Vertices.clear();
    return;
  }
  std::vector<MeshVertex>().swap(leaf.Vertices);
  leaf.Vertices.reserve(room);
}

void BuildMesh(Leaf& leaf, const OutlineFrame& f, double unitsPerMillimetre) {
  const int m = f.LastNode();
  leaf.LastVertex = m;
  ReserveMesh(leaf, m);
  double s = leaf.Size * unitsPerMillimetre;
  if (!std::isfinite(s)) s = 0;
  for (int j = 0; j <= m; ++j) {
    const std::size_t u = static_cast<std::size_t>(j);
    leaf.Vertices.push_back(MeshVertex{
        Add(leaf.Position,
            Scale(Combine(f.Offset[u], leaf.LengthAxis, leaf.FaceAxis, leaf.WidthAxis), s)),
        Combine(f.Normal[u], leaf.LengthAxis, leaf.FaceAxis, leaf.WidthAxis), f.U[u], f.V[u], j});
  }
}

std::string LogNumber(int64_t n) {
  std::string s;
  AppendInteger(s, n);
  return s;
}

}  // namespace

void BuildLeafMesh(Tree& tree, int i) {
  Leaf& leaf = tree.Leaves[i];
  const int a = OutlineIteration(tree, leaf);
  const OutlineFrame f = a >= 1 ? MakeOutlineFrame(tree.It(a)) : OutlineFrame{};
  BuildMesh(leaf, f, SkeletonUnitsPerMetre(tree) / 1000);
}

void BuildLeafMeshes(Tree& tree, UserInterface& ui) {
  ui.SetProgress(0, "Generating Leaf Mesh...");
  const int iterationCount = std::min<int>(tree.IterationCount, tree.Iterations.size());
  const int leafCount = tree.LeafCount();

  // Count first: the model with the leaf meshes must fit in memory and the vertex total in
  // int32.
  uint64_t vertices = 0, meshBytes = 0;
  uint64_t bytes =
      SkeletonBytes(tree) + BranchMeshBytes(tree) + tree.Leaves.capacity() * sizeof(Leaf);
  for (const Leaf& leaf : tree.Leaves) {
    const int a = OutlineIteration(tree, leaf);
    const uint64_t n = a >= 1 ? tree.It(a).LeafNodes.size() : 0;
    vertices += n;
    meshBytes += n * sizeof(MeshVertex) + AllocationOverhead;
  }
  bytes += meshBytes;
  const std::string refusal = TooLargeReason("Leaf Vertices", vertices, bytes);
  if (!refusal.empty()) {
    ui.SetProgress(-1, "");
    ui.NewMessage(refusal, true);
    return;
  }

  PrepareHeapForModel(meshBytes);
  std::vector<OutlineFrame> frames(static_cast<std::size_t>(iterationCount) + 1);
  for (int a = 1; a <= iterationCount; ++a)
    frames[static_cast<std::size_t>(a)] = MakeOutlineFrame(tree.It(a));
  const double unitsPerMillimetre = SkeletonUnitsPerMetre(tree) / 1000;
  int64_t vertexTotal = 0, faceTotal = 0;
  auto build = [&](int i) {
    Leaf& leaf = tree.Leaves[i];
    BuildMesh(leaf, frames[static_cast<std::size_t>(OutlineIteration(tree, leaf))],
              unitsPerMillimetre);
  };
  const int threads = WorkThreads();
  if (threads == 1) {
    for (int i = 1; i <= leafCount; ++i) {
      if (i % 100 == 0) {
        ui.SetProgress(static_cast<float>(static_cast<double>(i) * 100 / leafCount), "");
      }
      build(i);
    }
  } else {
    // The meshes are allocated here, on this thread, so that every run takes them from the
    // same memory; the threads then fill them, a block of leaves at a time.
    for (int i = 1; i <= leafCount; ++i) {
      Leaf& leaf = tree.Leaves[i];
      ReserveMesh(leaf, frames[static_cast<std::size_t>(OutlineIteration(tree, leaf))].LastNode());
    }
    const int block = std::max(leafCount / 20, 4096);
    const int piece = std::max(block / (4 * threads), 256);
    for (int first = 1; first <= leafCount; first += block) {
      ui.SetProgress(static_cast<float>(static_cast<double>(first) * 100 / leafCount), "");
      const int last = std::min(first + block - 1, leafCount);
      RunParts((last - first) / piece + 1, [&](int part) {
        const int from = first + part * piece;
        const int to = std::min(from + piece - 1, last);
        for (int i = from; i <= to; ++i) build(i);
      });
    }
  }
  for (int i = 1; i <= leafCount; ++i) {
    const Leaf& leaf = tree.Leaves[i];
    vertexTotal += leaf.LastVertex + 1;
    faceTotal += std::max(leaf.LastVertex - 1, 0);  // the fan (0, j, j + 1), j = 1..m-1
  }

  if (iterationCount >= 1) {
    Iteration& first = tree.It(1);
    first.LeafTotal = leafCount;
    first.LeafVertexTotal = static_cast<int32_t>(vertexTotal);
    first.LeafFaceTotal = static_cast<int32_t>(faceTotal);
  }
  ui.NewMessage("Leaf Count: " + LogNumber(leafCount) + ", Vertices: " + LogNumber(vertexTotal) +
                    ", Faces: " + LogNumber(faceTotal),
                true);
  ui.SetProgress(-1, "");
}

}  // namespace grove
