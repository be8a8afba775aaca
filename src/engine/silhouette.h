// How well a level of detail keeps the tree's outline where it is first shown.
//
// The level and its reference (LOD0, or the full tree for a budgeted LOD0) are drawn by the
// same renderer, orthographically, from 8 directions: every 45 degrees round the tree,
// starting half-way between two impostor views (the impostor's worst azimuth), at the
// elevation from which a person's eye, 1.7 m above the ground, sees the tree's middle at the
// switch distance (a vertical field of view of 60 degrees; the tree covering its share of
// the screen's height). The tree is drawn as many pixels tall as it is shown there
// (ReferenceScreenHeight × SwitchCoverage(k): 540 for LOD1, 270, 135, and 67.5 for the
// impostor). Each displayed pixel's coverage comes from 4 × 4 samples (the picture drawn four
// times as large and shrunk; cut-out textures cut on their full-size alpha, so that a leaf
// smaller than a pixel covers its true share); a pixel belongs to the mask when at least
// half of its samples are covered. The agreement is the intersection over union of the two
// masks, counted over the 8 directions together.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/level_chain.h"
#include "engine/render_port.h"

namespace grove {

inline constexpr int SilhouetteDirections = 8;
inline constexpr int SilhouetteSamples = 4;  // samples along each side of a displayed pixel

// The elevation in degrees (negative: seen from below) at which a person's eye 1.7 m above
// the ground sees the middle of a tree `treeMetres` tall covering `coverage` of the screen's
// height through a vertical field of view of 60 degrees.
double SwitchElevation(double treeMetres, double coverage);

// The azimuth of direction k in degrees, turning from +Z toward +X: 45 k plus half an
// impostor step.
double SilhouetteAzimuth(int k);

// The unit vector toward the camera of direction k seen from `elevation` degrees.
std::array<float, 3> SilhouetteDirection(int k, double elevation);

// A view looking at `centre` from `towards` (a unit vector), its up the world's up made
// square to the view, showing ± half across and along.
DrawView ViewToward(const std::array<float, 3>& centre, const std::array<float, 3>& towards,
                    float half);

// The meshes a level shows toward direction k (a camera-facing card changes with it).
using DirectionalMeshes = std::function<std::vector<DrawMesh>(int direction)>;

// Intersection over union of the masks of `level` and `reference` where a level covering
// `coverage` of the screen's height is first shown, for a tree `treeMetres` tall; 1 the same
// outline. The frame and the pixel count are the reference's. -1 with a reason when the
// renderer fails. `masks`, when given, receives the reference's coverage above the level's
// and, below both, where they differ (grey both, red only the reference, blue only the level).
double SilhouetteAgreement(const std::vector<DrawMesh>& reference, const DirectionalMeshes& level,
                           double coverage, double treeMetres, ViewRenderer& renderer,
                           std::string& error, Picture* masks = nullptr);

// Every level of the chain against `reference`: [0] LOD0 (where it is first shown, at full
// height; 1 when LOD0 is the reference itself), [1..3] LOD1 to LOD3, [4] the impostor's
// camera-facing card. False with a reason when the renderer fails. `masks`, when given,
// receives the five mask pictures (empty where nothing was measured).
struct ChainAgreement {
  std::array<double, MeshLevels + 1> Level{1, 1, 1, 1, 1};
  double Crossed = 1;  // the impostor's crossed cards, where the impostor is first shown
};
bool MeasureChain(const std::vector<DrawMesh>& reference, bool referenceIsLod0,
                  const LevelChain& chain, const EngineMaterials& materials, double treeMetres,
                  ViewRenderer& renderer, ChainAgreement& out, std::string& error,
                  std::vector<Picture>* masks = nullptr);

}  // namespace grove
