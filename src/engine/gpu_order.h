// Meshes ordered for the graphics processor: triangles for the post-transform vertex cache,
// then for less overdraw, then vertices in the order the triangles first use them.
#pragma once

#include "engine/engine_mesh.h"

namespace grove {

// The average cache miss ratio (vertex shader runs per triangle, a 16-entry cache) before
// and after the ordering.
struct GpuOrderStats {
  double AcmrBefore = 0;
  double AcmrAfter = 0;
};

// Average cache miss ratio of a mesh as it stands.
double CacheMissRatio(const EngineMesh& mesh);

// Reorders the triangles and vertices (sources follow their vertices); vertices no triangle
// uses are dropped. The triangles stay the same set, each wound as before.
GpuOrderStats OrderForGpu(EngineMesh& mesh);

}  // namespace grove
