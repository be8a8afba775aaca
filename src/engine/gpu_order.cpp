/*
 * Reorders a mesh with meshoptimizer in three passes. Triangles are first ordered for the vertex
 * cache, then for overdraw at a small cache cost. Vertices are then ordered by first use, and the
 * index list is rewritten to match.
 */
#include "engine/gpu_order.h"

#include <meshoptimizer.h>

namespace grove {

namespace {
constexpr unsigned CacheSize = 16;
}

double CacheMissRatio(const EngineMesh& mesh) {
  // An empty mesh reports a ratio of zero.
  if (mesh.Indices.empty()) return 0;
  return meshopt_analyzeVertexCache(mesh.Indices.data(), mesh.Indices.size(), mesh.Vertices.size(),
                                    CacheSize, 0, 0)
      .acmr;
}

GpuOrderStats OrderForGpu(EngineMesh& mesh) {
  GpuOrderStats stats;
  if (mesh.Indices.empty()) {
    // No triangle uses these vertices, so all of them are dropped.
    mesh.Vertices.clear();
    mesh.Sources.clear();
    return stats;
  }
  stats.AcmrBefore = CacheMissRatio(mesh);
  const std::size_t n = mesh.Indices.size(), vertices = mesh.Vertices.size();
  std::vector<uint32_t> cache(n);
  // The cache pass writes into cache, and the overdraw pass reads it back into Indices.
  meshopt_optimizeVertexCache(cache.data(), mesh.Indices.data(), n, vertices);
  // Overdraw may cost up to 5 % more cache misses.
  meshopt_optimizeOverdraw(mesh.Indices.data(), cache.data(), n, mesh.Vertices[0].Position,
                           vertices, sizeof(EngineVertex), 1.05f);
  std::vector<uint32_t> remap(vertices);
  // kept counts the vertices the triangles use; Sources go through the same remap table, so each
  // stays with its vertex.
  const std::size_t kept =
      meshopt_optimizeVertexFetchRemap(remap.data(), mesh.Indices.data(), n, vertices);
  meshopt_remapIndexBuffer(mesh.Indices.data(), mesh.Indices.data(), n, remap.data());
  std::vector<EngineVertex> v(kept);
  meshopt_remapVertexBuffer(v.data(), mesh.Vertices.data(), vertices, sizeof(EngineVertex),
                            remap.data());
  std::vector<VertexSource> s(kept);
  meshopt_remapVertexBuffer(s.data(), mesh.Sources.data(), vertices, sizeof(VertexSource),
                            remap.data());
  mesh.Vertices = std::move(v);
  mesh.Sources = std::move(s);
  stats.AcmrAfter = CacheMissRatio(mesh);
  return stats;
}

}  // namespace grove
