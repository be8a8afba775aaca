// How well a level of detail keeps the tree's outline: both drawn by the same renderer from
// 8 directions around the tree, the tree as many pixels tall as where the level is first
// shown and seen from as high as a person standing there sees it, and the alpha masks
// compared as intersection over union.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/render_port.h"

namespace grove {

inline constexpr int SilhouetteDirections = 8;

// The elevation in degrees at which a person's eye (1.7 m above the ground) sees the middle
// of a tree `treeMetres` tall covering `coverage` of the screen's height, with a vertical
// field of view of 60 degrees.
double SwitchElevation(double treeMetres, double coverage);

// A view looking at `centre` from `towards` (a unit vector), its up the world's up made
// square to the view, showing ± half across and along.
DrawView ViewToward(const std::array<float, 3>& centre, const std::array<float, 3>& towards,
                    float half);

// The directions: every 45 degrees around the tree, starting at 11.25 degrees (between two
// impostor views), `elevation` degrees above the horizon.
std::array<float, 3> SilhouetteDirection(int k, double elevation);

// Intersection over union of the alpha masks of `level` and `reference`, summed over the
// directions: 1 the same outline. A pixel is in a mask when at least half of it is covered
// (drawn 2 to 8 times as large, at least 1024 pixels a side, and shrunk), so that leaves
// smaller than a pixel count with the share they cover.
// The frame is the reference's; `pixelsTall` the reference's height in pixels. -1 with a
// reason when the renderer fails. `masks`, when given, receives both drawings (reference
// above, level below) for looking at.
double SilhouetteAgreement(const std::vector<DrawMesh>& reference,
                           const std::vector<DrawMesh>& level, int pixelsTall, double elevation,
                           ViewRenderer& renderer, std::string& error, Picture* masks = nullptr);

// The same for a level whose meshes depend on the direction (a camera-facing card): `level`
// gives the meshes for direction k.
using DirectionalMeshes = std::function<std::vector<DrawMesh>(int direction)>;
double SilhouetteAgreement(const std::vector<DrawMesh>& reference, const DirectionalMeshes& level,
                           int pixelsTall, double elevation, ViewRenderer& renderer,
                           std::string& error, Picture* masks = nullptr);

// The azimuth of direction k in degrees, turning from +Z toward +X.
double SilhouetteAzimuth(int k);

}  // namespace grove
