// The binary part of a glTF export: where the bark and leaf meshes sit in the file's one
// buffer, and the writer that streams them from the model into the file (no copy of the mesh
// is held). Positions are in metres (TreeHeight is the model's height), +Y up and
// right-handed (the model's Z is mirrored), triangles wound counter-clockwise seen from the
// side their normals point to. Each mesh's vertices are interleaved (position, normal,
// texture coordinate, wind data), then come its triangle indices. The bark's levels are laid out
// lowest first, so that a level of detail that drops the top levels is a prefix of both bark
// arrays.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/wind_data.h"
#include "export/export_file.h"
#include "export/gltf_wind.h"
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

// The wind record (export/gltf_wind.h) follows the texture coordinate (or the normal,
// without one) in every vertex; the bark's stops before the leaf phase.
// One mesh's arrays in the buffer: the interleaved vertices (three floats of position, three
// of normal, two of texture coordinate when the mesh has them, then the wind data), then the
// triangle indices (32-bit when the mesh has more than 65,535 vertices), padded to four bytes.
struct GltfMeshLayout {
  int64_t Vertices = 0;
  int64_t Triangles = 0;
  bool HasUV = false;
  bool HasLeafPhase = false;  // the leaves' wind data carries the leaf phase
  bool WideIndices = false;
  std::size_t VertexData = 0, Indices = 0;  // byte offsets
  std::size_t End = 0;                      // first byte after the mesh
  GltfBounds Bounds;                        // of all its positions
  std::size_t WindOffset() const { return HasUV ? 32 : 24; }
  std::size_t WindBytes() const { return HasLeafPhase ? GltfLeafWindBytes : GltfBarkWindBytes; }
  std::size_t Stride() const { return WindOffset() + WindBytes(); }
  std::size_t IndexBytes() const { return WideIndices ? 4 : 2; }
};

// Where the normal and the texture coordinate sit within a vertex.
inline constexpr std::size_t GltfNormalOffset = 12;
inline constexpr std::size_t GltfUVOffset = 24;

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
  TreeWind Wind;         // the branches' share of the wind data
};

// Numbers the exported levels and the leaves, measures the branches' wind data and places
// every array from byte `start` on (a multiple of 4). Levels without ExportMesh or without
// triangles are left out.
GltfGeometry PlanGltfGeometry(Tree& tree, std::size_t start);

// The bounds of the bark's prefixes and of the leaves, as the file's positions will hold
// them: the file's header needs them before the first vertex is written.
void MeasureGltfBounds(Tree& tree, GltfGeometry& plan);

// Writes the plan's Size bytes into the file: every array in order, formatted on the work
// threads in pieces where there are several. Bark normals are unit length and point away
// from the branch's axis: a normal that is degenerate or points inward is replaced by the
// direction from the ring's skeleton node to the vertex. A leaf's normal is its plane's normal.
// The wind data is that of engine/wind_data.h, the pivot and direction in file space.
void WriteGltfGeometry(Tree& tree, UserInterface& ui, const GltfGeometry& plan, ExportFile& f);

}  // namespace grove
