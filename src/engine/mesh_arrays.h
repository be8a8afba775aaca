// The generated model as flat arrays, for engines and scripts: the bark and the leaves each
// as positions, normals, texture coordinates and triangles, in the engine frame (metres, +Y
// up, right-handed; see engine_frame.h). The vertices and triangles are those of the glTF
// export, in its order: the bark's levels lowest first (branches in record order), then the
// leaves in record order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/bark_layout.h"
#include "model/large_pages.h"
#include "model/tree.h"

namespace grove {

// One flat array, written once element by element and never cleared first: a large one in a
// mapping of its own with large pages (a big model's arrays are memory the process has never
// touched, whose first write costs most in small pages), a small one on the heap.
template <class T>
class FlatArray {
 public:
  void Allocate(std::size_t count) {
    size_ = count;
    if (count * sizeof(T) >= LargeBytes)
      big_ = LargePageBuffer(count * sizeof(T));
    else if (count > 0)
      small_.reset(new T[count]);
  }
  T* data() { return big_.data() ? reinterpret_cast<T*>(big_.data()) : small_.get(); }
  const T* data() const {
    return big_.data() ? reinterpret_cast<const T*>(big_.data()) : small_.get();
  }
  std::size_t size() const { return size_; }

 private:
  static constexpr std::size_t LargeBytes = std::size_t{4} << 20;
  LargePageBuffer big_;
  std::unique_ptr<T[]> small_;
  std::size_t size_ = 0;
};

struct MeshArrays {
  FlatArray<float> Positions;   // x, y, z per vertex
  FlatArray<float> Normals;     // x, y, z per vertex, unit length
  FlatArray<float> UVs;         // u, v per vertex: the model's own, v running upwards
  FlatArray<uint32_t> Indices;  // three per triangle, counter-clockwise seen from outside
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
