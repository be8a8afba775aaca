// The last level: the tree drawn from a ring of directions into an atlas (colour with alpha,
// and the surface normals in each view's frame), shown either on one card that a shader turns
// toward the camera, picking the view nearest the camera's direction, or on crossed upright
// cards that every engine shows without a shader of its own.
#pragma once

#include <string>
#include <vector>

#include "engine/engine_mesh.h"
#include "engine/render_port.h"

namespace grove {

inline constexpr int ImpostorViews = 64;   // a ring, every 5.625 degrees
inline constexpr int ImpostorColumns = 8;  // the atlas' tiles: 8 × 8
inline constexpr int ImpostorTile = 128;   // pixels a tile side

struct Impostor {
  EngineMesh Crossed;    // four upright planes through the trunk, two one-sided cards each
  EngineMesh Billboard;  // one card in the XY plane facing +Z, showing view 0
  Picture Colour, Normals;
  // The frame every view shares: the tree's reach from its axis and its height range.
  float Reach = 0, Bottom = 0, Top = 0;
};

// View k looks at the tree from azimuth k × 360 / ImpostorViews degrees, turning from +Z
// toward +X: its camera lies in direction (sin a, 0, cos a).
std::array<float, 3> ImpostorDirection(int view);

// The camera-facing card as an impostor shader shows it to a camera at `azimuthDegrees`
// (turning from +Z toward +X): upright, square to the camera, with the nearest view's tile.
EngineMesh FacingCard(const Impostor& impostor, float azimuthDegrees);

// Draws the meshes (the level the impostor stands for) into the atlas and builds both cards.
bool BuildImpostor(const std::vector<DrawMesh>& meshes, ViewRenderer& renderer, Impostor& out,
                   std::string& error);

}  // namespace grove
