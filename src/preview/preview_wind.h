// The wind in the preview: the wind data (engine/wind_data.h) of every vertex of a preview
// part, in the part's vertex order, as the preview's vertex program reads it, and the motion
// the Wind controls ask for. No OpenGL here.
#pragma once

#include <vector>

#include "engine/wind_motion.h"
#include "model/tree.h"
#include "preview/preview_geometry.h"

namespace grove {

// One vertex's wind data as the vertex program reads it (model units and axes).
struct PreviewWind {
  float Weights[4] = {0, 0, 0, 0};  // main bend, branch sway, branch phase, flutter
  float Pivot[4] = {0, 0, 0, 0};    // pivot, then the leaf phase
  float Direction[3] = {0, 1, 0};
};

// The wind data of the vertices of a part of kind `kind` with `vertices` vertices, in their
// order: the skin's by ring, the leaves' by vertex. Lines (the skeleton) and empty parts get
// none. The part must have been filled from this tree as it stands; when the counts do not
// agree (the tree changed since), the result is empty and the part does not move.
std::vector<PreviewWind> FillPreviewWind(const Tree& tree, PreviewPartKind kind,
                                         std::size_t vertices);

// The Wind controls: the switch, the strength (0..100, 50 a fresh breeze) and the direction
// the wind blows toward (degrees round the tree, 0 along the model's +X axis, 90 along +Z).
struct PreviewWindSettings {
  bool On = false;
  int Strength = 50;
  int Direction = 0;
  bool operator==(const PreviewWindSettings&) const = default;
};
inline constexpr int WindStrengthMax = 100;

// The motion in model units for a tree `unitsPerMetre` skeleton units to the metre and
// `height` units tall: at strength 50 the farthest tips lean 3 % of the height, branch tips
// swing 0.15 radians and leaf tips flutter 2 cm, as the README's shader does.
WindMotion PreviewWindMotion(const PreviewWindSettings& settings, double unitsPerMetre,
                             double height);

}  // namespace grove
