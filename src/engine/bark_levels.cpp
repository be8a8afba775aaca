/*
 * Builds the bark mesh for an engine level of detail from the branches' skin grids. BuildBark adds
 * each skinned branch that is thick enough to one of two meshes: the first-iteration stems or the
 * rest. When a triangle target is set, meshoptimizer simplifies both meshes by the same share,
 * with the stems' borders locked. Compact then drops the vertices no triangle uses. Finally the
 * rest is appended after the stems.
 */
#include "engine/bark_levels.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <cmath>

#include "engine/surface_normals.h"
#include "model/geometry.h"

namespace grove {
namespace {

// Appends one branch's skin grid: vertices as the other exports number them, two triangles
// per quad, wound counter-clockwise from outside after the mirror.
void AppendBranch(const SkelBranch& branch, int record, double scale, EngineMesh& mesh) {
  // This branch's indices start after the vertices already in the mesh.
  const uint32_t first = static_cast<uint32_t>(mesh.Vertices.size());
  const MeshVertex* v = branch.Vertices.data();
  int part = 0;
  for (int r = 0; r < branch.RingCount; ++r) {
    for (int c = 0; c <= branch.Sides; ++c, ++v, ++part) {
      EngineVertex e;
      const std::array<float, 3> p = FilePoint(v->Position, scale);
      const std::array<float, 3> n = FileDirection(OutwardBarkNormal(branch, r, *v));
      std::copy(p.begin(), p.end(), e.Position);
      std::copy(n.begin(), n.end(), e.Normal);
      e.UV[0] = v->U;
      // V is flipped because glTF's V runs downwards.
      e.UV[1] = 1.0f - v->V;
      mesh.Vertices.push_back(e);
      mesh.Sources.push_back({SourceKind::Bark, record, part});
    }
  }
  const uint32_t w = static_cast<uint32_t>(branch.Sides + 1);
  for (int r = 0; r + 1 < branch.RingCount; ++r) {
    for (int c = 0; c < branch.Sides; ++c) {
      const uint32_t a = first + static_cast<uint32_t>(r) * w + static_cast<uint32_t>(c);
      const uint32_t d = a + w, b = a + w + 1;
      // Two triangles per quad. For example, with Sides 4 (w = 5), first 0 and r = c = 0, this
      // gives (0, 5, 6) and (0, 6, 1).
      mesh.Indices.insert(mesh.Indices.end(), {a, d, b, a, b, a + 1});
    }
  }
}

// A skin needs two rings, one side and enough vertices for the whole grid, so AppendBranch never
// reads past the array.
bool HasSkin(const SkelBranch& b) {
  return b.RingCount > 1 && b.Sides > 0 &&
         b.Vertices.size() >= static_cast<std::size_t>(b.RingCount) * (b.Sides + 1);
}

// Keeps only the vertices the triangles use, in their old order.
void Compact(EngineMesh& mesh) {
  // UINT32_MAX marks a vertex not yet reached, so kept vertices are renumbered in the order the
  // index list first reaches them.
  std::vector<uint32_t> remap(mesh.Vertices.size(), UINT32_MAX);
  EngineMesh out;
  for (uint32_t& i : mesh.Indices) {
    if (remap[i] == UINT32_MAX) {
      remap[i] = static_cast<uint32_t>(out.Vertices.size());
      out.Vertices.push_back(mesh.Vertices[i]);
      out.Sources.push_back(mesh.Sources[i]);
    }
    i = remap[i];
  }
  mesh.Vertices = std::move(out.Vertices);
  mesh.Sources = std::move(out.Sources);
}

void Simplify(EngineMesh& mesh, int64_t target, double maxError, bool lockBorder) {
  // Nothing is done for an empty mesh or for one already at or under the target.
  if (mesh.Indices.empty() || target >= mesh.Triangles()) return;
  const float* positions = mesh.Vertices[0].Position;
  const float scale = meshopt_simplifyScale(positions, mesh.Vertices.size(), sizeof(EngineVertex));
  // meshopt_simplify takes its error relative to the mesh's extent, so the metres are divided by
  // the scale meshoptimizer reports; a zero scale allows no error.
  const float error = scale > 0 ? static_cast<float>(maxError) / scale : 0.0f;
  std::vector<uint32_t> out(mesh.Indices.size());
  // The target is counted in indices, three per triangle, and is at least one triangle;
  // simplification can stop above it when the error bound is reached.
  const std::size_t n = meshopt_simplify(
      out.data(), mesh.Indices.data(), mesh.Indices.size(), positions, mesh.Vertices.size(),
      sizeof(EngineVertex), static_cast<std::size_t>(std::max<int64_t>(target, 1)) * 3, error,
      lockBorder ? meshopt_SimplifyLockBorder : 0, nullptr);
  out.resize(n);
  mesh.Indices = std::move(out);
  Compact(mesh);
}

void Append(EngineMesh& to, const EngineMesh& from) {
  const uint32_t base = static_cast<uint32_t>(to.Vertices.size());
  to.Vertices.insert(to.Vertices.end(), from.Vertices.begin(), from.Vertices.end());
  to.Sources.insert(to.Sources.end(), from.Sources.begin(), from.Sources.end());
  for (uint32_t i : from.Indices) to.Indices.push_back(base + i);
}

}  // namespace

double BranchDiameter(const SkelBranch& branch, double scale) {
  // Gives zero for a branch without a skin or nodes, so such a branch falls below any positive
  // MinDiameter.
  if (!HasSkin(branch) || branch.NodeCount() < 1) return 0;
  double radius = 0;
  // The radius is the largest distance from a first-ring vertex to node 1; it is then doubled and
  // scaled to metres.
  for (int c = 0; c < branch.Sides; ++c)
    radius =
        std::max(radius, Length(Subtract(branch.Vertex(0, c).Position, branch.Nodes[1].Position)));
  return 2 * radius * scale;
}

EngineMesh FullBark(const Tree& tree) {
  return BuildBark(tree, {});
}

EngineMesh BuildBark(const Tree& tree, const BarkDetail& detail) {
  const double scale = FileScale(tree);
  // Stems keep their base: they are simplified apart, with their open ends locked.
  EngineMesh stems, rest;
  for (int i = 1; i <= tree.BranchCount(); ++i) {
    const SkelBranch& b = tree.Branches[i];
    if (!HasSkin(b)) continue;
    // A MinDiameter of 0 or less keeps every skinned branch.
    if (detail.MinDiameter > 0 && BranchDiameter(b, scale) < detail.MinDiameter) continue;
    AppendBranch(b, i, scale, b.IterationIndex == 1 ? stems : rest);
  }
  if (detail.TargetTriangles >= 0) {
    const int64_t total = stems.Triangles() + rest.Triangles();
    if (detail.TargetTriangles < total) {
      // Each part keeps the same share of its triangles: with a target of 3000 out of 10000, stems
      // of 2000 and rest of 8000 become 600 and 2400.
      const double share = static_cast<double>(detail.TargetTriangles) / static_cast<double>(total);
      Simplify(stems, static_cast<int64_t>(share * static_cast<double>(stems.Triangles())),
               detail.MaxError, true);
      Simplify(rest, static_cast<int64_t>(share * static_cast<double>(rest.Triangles())),
               detail.MaxError, false);
    }
  }
  // Stem vertices and triangles come first in the result.
  Append(stems, rest);
  return stems;
}

}  // namespace grove
