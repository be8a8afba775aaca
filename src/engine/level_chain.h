// The chain of levels of detail for real-time engines, all drawn from the one grown model:
//   LOD0 the full tree (or the tree within the user's triangle budget),
//   LOD1, LOD2, LOD3 a quarter, a sixteenth and a sixty-fourth of LOD0's triangles,
//   LOD4 an impostor.
// Level k is first shown when the tree's height covers 1 / 2^k of the screen's height; each
// step halves the tree's size on screen and so quarters its pixels, and the triangles follow
// the pixels. Every level is built for the pixel size where it is first shown: twigs thinner
// than a pixel are dropped whole, the bark simplified within a pixel, the leaves turned into
// cards, thinned (the kept cards grown to make up for part of those left out) and, where
// fewer than a third of them would be left, gathered into cluster cards with pictures of
// their own leaves.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine_mesh.h"
#include "engine/gpu_order.h"
#include "engine/impostor.h"
#include "engine/render_port.h"
#include "model/tree.h"

namespace grove {

inline constexpr int MeshLevels = 4;  // LOD0..LOD3; the impostor is LOD4
// The screen's height in pixels that the switch points are reckoned on.
inline constexpr double ReferenceScreenHeight = 1080;

// The share of the screen's height the tree covers where level k is first shown (1 for
// LOD0; 0.5, 0.25, 0.125 and, for the impostor, 0.0625).
double SwitchCoverage(int level);

enum class FoliageForm { None, Fans, Cards, Clusters };

// How the level's leaves and bark are drawn: the pictures a material shows.
struct EngineMaterials {
  Picture Bark;  // empty: the plain colour
  std::array<float, 4> BarkColour{1, 1, 1, 1};
  Picture Leaf;          // the fans' texture; empty: the plain colour
  bool LeafCut = false;  // the fans' texture cuts out by alpha
  std::array<float, 4> LeafColour{1, 1, 1, 1};
  Picture Card;  // the leaf cards' picture (alpha always cuts)
};

struct EngineLevel {
  EngineMesh Bark;
  EngineMesh Foliage;
  FoliageForm Form = FoliageForm::None;
  std::vector<std::vector<int32_t>> Clusters;  // Clusters: each cluster's leaves
  Picture ClusterAtlas;
  double Coverage = 1;
  double MinDiameter = 0;  // thinner branches left out (metres)
  double LeafKeep = 1;     // share of the leaves kept as cards
  GpuOrderStats BarkOrder, FoliageOrder;
  int64_t Triangles() const { return Bark.Triangles() + Foliage.Triangles(); }
};

struct LevelChain {
  std::array<EngineLevel, MeshLevels> Levels;
  Impostor Last;
  GpuOrderStats ImpostorOrder;
};

struct ChainRequest {
  int64_t Budget = 0;  // LOD0's most triangles; 0: the full tree
};

// Builds every level and orders every mesh for the graphics processor. False with a reason
// when the renderer fails. `meanwhile`, when given, is called on the calling thread with
// LOD0..LOD3 finished and ordered while the impostor is still being drawn (chain.Last is not
// yet to be read); what it throws is thrown again once the drawing has ended.
bool BuildLevelChain(const Tree& tree, const EngineMaterials& materials,
                     const ChainRequest& request, ViewRenderer& renderer, LevelChain& chain,
                     std::string& error,
                     const std::function<void(const LevelChain&)>& meanwhile = {});

// The meshes of a level as the renderer draws them.
std::vector<DrawMesh> LevelDrawList(const EngineLevel& level, const EngineMaterials& materials);
std::vector<DrawMesh> ImpostorDrawList(const Impostor& impostor, bool billboard);

}  // namespace grove
