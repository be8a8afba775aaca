// The meshes a real-time engine draws: plain arrays in the file's space (metres, +Y up,
// right-handed, the model's Z mirrored), each vertex with position, unit normal and texture
// coordinate, triangles wound counter-clockwise seen from the side the normals point to.
// Every vertex remembers where in the grown model it came from, so that data computed on the
// model (such as wind weights) can be carried onto every level of detail.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/tree.h"

namespace grove {

struct EngineVertex {
  float Position[3] = {0, 0, 0};
  float Normal[3] = {0, 1, 0};
  float UV[2] = {0, 0};  // glTF's V runs downwards
};

// Where an engine vertex came from.
enum class SourceKind : uint8_t {
  Bark,      // Item: branch record index; Part: its vertex in the skin grid (ring × (Sides + 1) +
             // column)
  Leaf,      // Item: leaf record index; Part: outline vertex (a full leaf) or card corner 0..3
  Cluster,   // Item: cluster index of its level (EngineLevel::Clusters); Part: card corner
  Impostor,  // the whole tree; Part: card corner
};
struct VertexSource {
  SourceKind Kind = SourceKind::Bark;
  int32_t Item = 0;
  int32_t Part = 0;
};

struct EngineMesh {
  std::vector<EngineVertex> Vertices;
  std::vector<VertexSource> Sources;  // one per vertex
  std::vector<uint32_t> Indices;      // three per triangle
  int64_t Triangles() const { return static_cast<int64_t>(Indices.size() / 3); }
  bool Empty() const { return Indices.empty(); }
};

// Skeleton units to metres: TreeHeight over the model's height.
double FileScale(const Tree& tree);

// Model space to file space.
std::array<float, 3> FilePoint(const Vector3& p, double scale);
std::array<float, 3> FileDirection(const Vector3& d);

// The smallest box around every position of the meshes; false when they are all empty.
struct FileBox {
  std::array<float, 3> Min{0, 0, 0};
  std::array<float, 3> Max{0, 0, 0};
  bool Empty = true;
  void Add(const float p[3]);
};
FileBox BoxOf(const EngineMesh& mesh);

}  // namespace grove
