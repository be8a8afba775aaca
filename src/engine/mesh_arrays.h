// The generated model as flat arrays, for engines and scripts: the bark and the leaves each
// as positions, normals, texture coordinates and triangles, in the engine frame (metres, +Y
// up, right-handed; see engine_frame.h). The vertices and triangles are those of the glTF
// export, in its order: the bark's levels lowest first (branches in record order), then the
// leaves in record order.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/bark_levels.h"
#include "model/tree.h"

namespace grove {

struct MeshArrays {
  std::vector<float> Positions;   // x, y, z per vertex
  std::vector<float> Normals;     // x, y, z per vertex, unit length
  std::vector<float> UVs;         // u, v per vertex: the model's own, v running upwards
  std::vector<uint32_t> Indices;  // three per triangle, counter-clockwise seen from outside
  int64_t VertexCount() const { return static_cast<int64_t>(Positions.size() / 3); }
  int64_t TriangleCount() const { return static_cast<int64_t>(Indices.size() / 3); }
};

struct ModelArrays {
  MeshArrays Bark;
  MeshArrays Leaves;
  // The bark's levels with their running totals: each level of detail is a prefix.
  std::vector<BarkLevel> BarkLevels;
};

// Builds the arrays from the generated model (whatever stages have run: a skeleton alone
// gives empty arrays, a skin without leaves no leaves), on the work threads. Every bark
// vertex carries its texture coordinate, also in iterations that export none. Throws
// std::length_error when a mesh has more vertices than 32-bit indices can number.
ModelArrays BuildModelArrays(Tree& tree);

}  // namespace grove
