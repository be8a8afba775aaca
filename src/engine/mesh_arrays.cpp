/*
 * Fills the flat engine arrays from the model. BuildModelArrays lays out the bark levels and
 * numbers the leaves, then sizes each MeshArrays once from those totals. FillBark and FillLeaves
 * find each item's first vertex and triangle in a serial pass, so the parallel runs that follow
 * write disjoint ranges and need no shared counter. Points and directions pass through the engine
 * frame conversion at the tree's engine scale.
 */
#include "engine/mesh_arrays.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/engine_frame.h"
#include "export/mesh_walk.h"
#include "model/work_threads.h"

namespace grove {

namespace {

// Runs fill(from, to) over 0..count-1 in about equal runs on the work threads.
template <class Fill>
void InRuns(std::size_t count, const Fill& fill) {
  // Returning here keeps RunParts from being asked for zero runs and the division below from
  // dividing by zero.
  if (count == 0) return;
  // At most four runs per work thread and never more runs than items, so no run is empty: 10 items
  // on 4 threads give 10 runs of one.
  const std::size_t runs =
      std::min<std::size_t>(count, static_cast<std::size_t>(WorkThreads()) * 4);
  RunParts(static_cast<int>(runs), [&](int part) {
    const std::size_t p = static_cast<std::size_t>(part);
    // The integer bounds tile 0..count-1 with no gap or overlap: 10 items in 3 runs are [0,3),
    // [3,6) and [6,10).
    fill(count * p / runs, count * (p + 1) / runs);
  });
}

void Size(MeshArrays& mesh, int64_t vertices, int64_t triangles) {
  // Checked before allocating, since indices are stored as uint32_t and a larger count would wrap.
  if (vertices > int64_t{std::numeric_limits<uint32_t>::max()})
    throw std::length_error("the mesh has more vertices than 32-bit indices can number");
  const auto n = static_cast<std::size_t>(vertices);
  // The storage is not cleared, so the fills must write every element.
  mesh.Positions.Allocate(3 * n);
  mesh.Normals.Allocate(3 * n);
  mesh.UVs.Allocate(2 * n);
  mesh.Indices.Allocate(3 * static_cast<std::size_t>(triangles));
}

void PutVertex(MeshArrays& mesh, int64_t k, const float p[3], const float n[3],
               const MeshVertex& v) {
  const auto i = static_cast<std::size_t>(k);
  std::copy(p, p + 3, mesh.Positions.data() + 3 * i);
  std::copy(n, n + 3, mesh.Normals.data() + 3 * i);
  mesh.UVs.data()[2 * i] = v.U;
  mesh.UVs.data()[2 * i + 1] = v.V;
}

void PutTriangle(MeshArrays& mesh, int64_t t, int64_t a, int64_t b, int64_t c) {
  uint32_t* out = mesh.Indices.data() + 3 * static_cast<std::size_t>(t);
  out[0] = static_cast<uint32_t>(a);
  out[1] = static_cast<uint32_t>(b);
  out[2] = static_cast<uint32_t>(c);
}

// One bark branch with where its vertices and triangles start in the arrays.
struct PlacedBranch {
  const SkelBranch* Branch;
  int64_t Vertex;    // of the branch's first vertex
  int64_t Triangle;  // of its first triangle
};

void FillBark(Tree& tree, ModelArrays& arrays) {
  std::vector<PlacedBranch> branches;
  int64_t base = 0, triangle = 0;
  // A branch's FirstVertex counts from its level's start, and base is the running vertex total of
  // the levels before, so base + FirstVertex is its place in the shared array; triangles run on
  // across levels.
  for (const BarkLevel& level : arrays.BarkLevels) {
    for (const SkelBranch& branch : tree.Branches) {
      if (branch.IterationIndex != level.Level) continue;
      // The fill walks Sides + 1 vertices per ring for RingCount rings, so the skin must hold
      // exactly that many.
      if (branch.Vertices.size() !=
          static_cast<std::size_t>(branch.Sides + 1) * static_cast<std::size_t>(branch.RingCount))
        throw std::logic_error("a branch's skin does not match its ring counts");
      branches.push_back({&branch, base + branch.FirstVertex, triangle});
      // Two triangles for each of the Sides quads in each of QuadRows(branch) rows.
      triangle += int64_t{2} * branch.Sides * QuadRows(branch);
    }
    base = level.Vertices;
  }
  const double scale = EngineScale(tree);
  MeshArrays& bark = arrays.Bark;
  InRuns(branches.size(), [&](std::size_t from, std::size_t to) {
    for (std::size_t b = from; b < to; ++b) {
      const SkelBranch& branch = *branches[b].Branch;
      int64_t k = branches[b].Vertex;
      const MeshVertex* v = branch.Vertices.data();
      for (int r = 0; r < branch.RingCount; ++r) {
        for (int c = 0; c <= branch.Sides; ++c, ++v, ++k) {
          float p[3], n[3];
          EnginePoint(v->Position, scale, p);
          EngineDirection(OutwardBarkNormal(branch, r, *v), n);
          PutVertex(bark, k, p, n, *v);
        }
      }
      // The skin's quads as the other exports write them, turned over: after the mirror they
      // run counter-clockwise seen from outside.
      const int64_t shift = branches[b].Vertex - branch.FirstVertex;
      int64_t t = branches[b].Triangle;
      for (int r = 0; r < QuadRows(branch); ++r) {
        for (int c = 0; c < branch.Sides; ++c) {
          const QuadCorners q = QuadAt(branch, r, c);
          PutTriangle(bark, t++, shift + q.A, shift + q.D, shift + q.B);
          PutTriangle(bark, t++, shift + q.A, shift + q.B, shift + q.A + 1);
        }
      }
    }
  });
}

void FillLeaves(Tree& tree, MeshArrays& leaves) {
  // Running triangle totals by record: firstTriangle[k] is the number of triangles before leaf k +
  // 1, and entry 0 is the zero start.
  std::vector<int64_t> firstTriangle(static_cast<std::size_t>(tree.LeafCount()) + 1, 0);
  for (int i = 1; i <= tree.LeafCount(); ++i) {
    const Leaf& leaf = tree.Leaves[i];
    // The fill reads vertices 0..LastVertex, so a meshed leaf must hold exactly LastVertex + 1 of
    // them; a leaf without a mesh is allowed and is skipped.
    if (!leaf.Vertices.empty() &&
        leaf.Vertices.size() != static_cast<std::size_t>(leaf.LastVertex) + 1)
      throw std::logic_error("a leaf's mesh does not match its vertex count");
    firstTriangle[static_cast<std::size_t>(i)] =
        firstTriangle[static_cast<std::size_t>(i - 1)] + LeafTriangles(leaf);
  }
  const double scale = EngineScale(tree);
  InRuns(static_cast<std::size_t>(tree.LeafCount()), [&](std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k) {
      const Leaf& leaf = tree.Leaves[static_cast<int>(k) + 1];
      if (leaf.Vertices.empty()) continue;
      // One normal for the whole leaf, taken from its plane and shared by every vertex.
      const Vector3 normal = LeafPlaneNormal(leaf, scale);
      const float n[3] = {static_cast<float>(normal.X), static_cast<float>(normal.Y),
                          static_cast<float>(normal.Z)};
      for (int j = 0; j <= leaf.LastVertex; ++j) {
        const MeshVertex& v = leaf.Vertices[static_cast<std::size_t>(j)];
        float p[3];
        EnginePoint(v.Position, scale, p);
        PutVertex(leaves, leaf.FirstVertex + j, p, n, v);
      }
      int64_t t = firstTriangle[k];
      const int64_t first = leaf.FirstVertex;
      // A fan about the leaf's first vertex: triangle l joins vertices 0, l and l + 1, so 3
      // triangles use vertices 0..4.
      for (int l = 1; l <= LeafTriangles(leaf); ++l)
        PutTriangle(leaves, t++, first, first + l, first + l + 1);
    }
  });
}

}  // namespace

ModelArrays BuildModelArrays(Tree& tree) {
  ModelArrays arrays;
  arrays.BarkLevels = LayOutBark(tree);
  // A skeleton without a skin lays out no levels and leaves the bark empty; the last level's
  // running totals cover the whole bark.
  if (!arrays.BarkLevels.empty()) {
    Size(arrays.Bark, arrays.BarkLevels.back().Vertices, arrays.BarkLevels.back().Triangles);
    FillBark(tree, arrays);
  }
  const LeafStats leaves = NumberLeaves(tree);
  // The leaf arrays are sized and filled only when there is at least one leaf triangle.
  if (leaves.NFL > 0) {
    Size(arrays.Leaves, leaves.NVL, leaves.NFL);
    FillLeaves(tree, arrays.Leaves);
  }
  return arrays;
}

}  // namespace grove
