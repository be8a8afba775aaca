// The second preview renderer's model: the tree as chunks of pre-lit vertices (colours
// computed once when the model is built, no textures, no lighting at draw time), and its
// camera. Plain data and rules; prelit_renderer draws it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/tree.h"
#include "model/user_interface.h"
#include "preview/preview_camera.h"

namespace grove {

struct PrelitVertex {
  float X = 0, Y = 0, Z = 0;
  float Red = 0, Green = 0, Blue = 0, Alpha = 1;
  float U = 0, V = 0;  // copied from the model; no frame uses them
};

struct ChunkRange {
  int First = 0;  // 0: no chunks
  int Last = 0;
};

// A chunk holds whole primitives: a new one starts before a primitive once the current one
// holds more than this many vertices.
inline constexpr std::size_t PrelitChunkLimit = 2000;

struct PrelitModel {
  std::vector<std::vector<PrelitVertex>> Chunks;  // chunk k (1-based) at index k - 1
  std::vector<ChunkRange> Ranges;  // 0: the leaves; 1..N: the mesh of iteration i; N + 1
  bool MeshBuilt = false;
  int MeshChunkCount = 0;

  int ChunkCount() const { return static_cast<int>(Chunks.size()); }
  const std::vector<PrelitVertex>& Chunk(int k) const {
    return Chunks[static_cast<std::size_t>(k - 1)];
  }
};

// The skeleton line colour of iteration i: by (i - 1) mod 10 + 1 red, yellow, light blue,
// green, magenta, orange, green, blue, violet, black.
std::array<float, 3> PrelitLineColour(int i);

// The built-in shading: light from (2, 2, 0).
float MeshShade(const Vector3& normal);
float LeafShade(const Vector3& normal);

// The builds. silhouette: the window's Silhouette box when the model is built (black
// vertices). Each reports an unexpected error with its own name and leaves the model empty.
void BuildDirectXSkeleton(const Tree& tree, UserInterface& ui, bool silhouette, PrelitModel& m);
void InitGeometry(const Tree& tree, UserInterface& ui, bool silhouette, PrelitModel& m);
void InitLeafGeometry(const Tree& tree, UserInterface& ui, bool silhouette, PrelitModel& m);
void InitLRLeafGeometry(const Tree& tree, UserInterface& ui, PrelitModel& m);
// Empties the chunks and ranges (ranges for iterations 0..N + 1).
void ResetPrelitModel(PrelitModel& m, int iterationCount);

// The chunks a frame draws, and whether they are lines (skeleton) or triangles.
struct PrelitFrameChunks {
  bool Lines = false;
  std::vector<int> Chunks;
};
PrelitFrameChunks ChunksForFrame(const PrelitModel& m, bool fast, int fastDraw, int iterationCount);

// The camera of this renderer: eye, look-at point and the depth planes.
struct PrelitView {
  Vector3 Eye;
  Vector3 LookAt;
  double Near = 0;
  double Far = 0;
};
PrelitView PrelitViewOf(const PreviewCamera& camera);

// The eye depth at which the depth-buffer value d (0 at near, 1 at far) is reached; the fog
// runs from depth value 0.5 to 0.8.
double EyeDepthOfDepthValue(const PrelitView& view, double d);

// The device kind from the "DirectX" setting text: its leading number (0 when it does not
// start with one). 0 draws nothing.
int DeviceKindOf(const std::string& setting);

// The two line sets drawn over the model: grid (17 lines each way) and axes.
std::vector<PrelitVertex> PrelitGrid();
std::vector<PrelitVertex> PrelitAxes();

}  // namespace grove
