// The binary part of a glTF export: where the bark and leaf meshes sit in the one buffer and
// the single pass that fills it. Positions are in metres (TreeHeight is the model's height),
// +Y up and right-handed (the model's Z is mirrored), triangles wound counter-clockwise seen
// from the side their normals point to. The bark's levels are laid out lowest first, so that
// a level of detail that drops the top levels is a prefix of every bark array.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/tree.h"
#include "model/user_interface.h"

namespace grove {

struct GltfBounds {
  std::array<float, 3> Min{0, 0, 0};
  std::array<float, 3> Max{0, 0, 0};
  bool Empty = true;
  void Add(const float p[3]);
  void Add(const GltfBounds& other);
};

// One mesh's arrays in the buffer: positions, normals and (optionally) texture coordinates as
// floats, then the triangle indices (32-bit when the mesh has more than 65,535 vertices).
struct GltfMeshLayout {
  int64_t Vertices = 0;
  int64_t Triangles = 0;
  bool HasUV = false;
  bool WideIndices = false;
  std::size_t Positions = 0, Normals = 0, UVs = 0, Indices = 0;  // byte offsets
  std::size_t End = 0;                                           // first byte after the mesh
  GltfBounds Bounds;                                             // of all its positions
  std::size_t IndexBytes() const { return WideIndices ? 4 : 2; }
};

// The bark up to and including one level: the vertex and triangle counts of the prefix.
struct GltfBarkPrefix {
  int Level = 0;
  int64_t Vertices = 0;
  int64_t Triangles = 0;
  GltfBounds Bounds;
};

struct GltfGeometry {
  double Scale = 1;  // skeleton units to metres
  GltfMeshLayout Bark;
  std::vector<GltfBarkPrefix> BarkLevels;  // the written levels, lowest first
  GltfMeshLayout Leaves;
  std::size_t Size = 0;  // bytes of the geometry, a multiple of 4
};

// Numbers the exported levels and the leaves and places every array from byte `start` on
// (a multiple of 4). Levels without ExportMesh or without triangles are left out.
GltfGeometry PlanGltfGeometry(Tree& tree, std::size_t start);

// Writes every array of the plan into `data` (the whole buffer) in one pass over the model
// and records the bounds. Bark normals are unit length and point away from the branch's
// axis: a normal that is degenerate or points inward is replaced by the direction from the
// ring's skeleton node to the vertex. A leaf's normal is its plane's normal.
void FillGltfGeometry(Tree& tree, UserInterface& ui, GltfGeometry& plan, unsigned char* data);

}  // namespace grove
