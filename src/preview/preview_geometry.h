// What the preview draws, as indexed arrays filled straight from the generated model: the
// skeleton as line segments, the skin and the leaves as triangles, each with the index range
// and the colour and texture state of every list of a frame. List i (1..n) of the branches
// holds iteration slot i; list i of the leaves holds leaves i, i + n, i + 2n, ... so that the
// first few lists show an even sample of the foliage. The triangles and their order are those
// of one triangle strip between each pair of neighbouring rings and one fan per leaf. No
// OpenGL here: the renderer uploads the arrays as they are.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/tree.h"

namespace grove {

struct PreviewVertex {
  float X = 0, Y = 0, Z = 0;
  float NX = 0, NY = 0, NZ = 0;
  float U = 0, V = 0;
};

enum class PreviewPartKind : uint8_t { None, Lines, Mesh, Leaves };

// One list of a part: its indices, and whether it sets a colour (and a texture) before them:
// an iteration without a mesh export sets none. Lines set their iteration's colour; the
// skin of an iteration that exports texture coordinates is textured when a bark picture is
// loaded, otherwise plain.
struct PreviewList {
  uint32_t First = 0;  // first index
  uint32_t Count = 0;  // indices
  bool SetsState = false;
  bool UsesBark = false;
  std::array<float, 3> Colour{1, 1, 1};
};

struct PreviewPart {
  PreviewPartKind Kind = PreviewPartKind::None;
  std::vector<PreviewVertex> Vertices;
  std::vector<uint32_t> Indices;   // pairs for lines, triples for triangles
  std::vector<PreviewList> Lists;  // element 0 stands for the set-up; lists 1..n
  int LeafCount = 0;

  int ListCount() const { return Lists.empty() ? 0 : static_cast<int>(Lists.size()) - 1; }
  // Forgets the contents and keeps the arrays' memory for the next fill.
  void Clear(PreviewPartKind kind, int lists);
};

// Progress of a fill, in the values and order the builds report it.
using FillProgress = std::function<void(float)>;

// The skeleton: list i holds a line through the nodes of each branch of iteration i, in the
// iteration's line colour; an iteration without a mesh export stays empty.
void FillSkeletonPart(const Tree& tree, PreviewPart& part, const FillProgress& progress);
// The skin: list i holds the branches of iteration i, one strip between each pair of
// neighbouring rings; the bark repeats twice as often as the mesh coordinates say.
void FillMeshPart(const Tree& tree, PreviewPart& part, const FillProgress& progress);
// The leaves, dealt over the lists in turn, one fan each around its vertex 0.
void FillLeafPart(const Tree& tree, PreviewPart& part, const FillProgress& progress);

}  // namespace grove
