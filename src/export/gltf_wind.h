// The wind data as both glTF exports write it (the plain tree and the engine levels): the
// bytes of one vertex's record and the attributes that read them.
#pragma once

#include <cstddef>

#include "engine/wind_data.h"

namespace tinygltf {
class Model;
struct Primitive;
}  // namespace tinygltf

namespace grove {

// The record's layout from its start: the colour (flutter, phase and sway as unsigned
// normalised bytes, and a byte of padding), the pivot in file space (three floats), the unit
// direction (three signed normalised bytes and a byte of padding), the main bend (a float),
// and where the leaf phase is written, the leaf phase (a float).
inline constexpr std::size_t GltfWindColourOffset = 0;
inline constexpr std::size_t GltfWindPivotOffset = 4;
inline constexpr std::size_t GltfWindDirectionOffset = 16;
inline constexpr std::size_t GltfWindMainBendOffset = 20;
inline constexpr std::size_t GltfWindLeafPhaseOffset = 24;
inline constexpr std::size_t GltfBarkWindBytes = 24;
inline constexpr std::size_t GltfLeafWindBytes = 28;

// Writes GltfLeafWindBytes bytes at `at`; `scale` takes the pivot from skeleton units to
// metres.
void PutGltfWind(char* at, const WindVertex& w, double scale);

// The flutter alone (the colour's red byte) of a record at `at`.
void PutGltfFlutter(char* at, float flutter);

// Adds the attributes COLOR_0, _WIND_PIVOT, _WIND_DIR, _WIND_MAIN_BEND and, with
// `leafPhase`, _WIND_LEAF_PHASE to `p`: `count` records in buffer view `view`, the first at
// byte `offset`.
void AddGltfWindAttributes(tinygltf::Model& model, tinygltf::Primitive& p, int view,
                           std::size_t offset, std::size_t count, bool leafPhase);

}  // namespace grove
