/*
 * Packs one vertex's wind values into the byte record whose offsets export/gltf_wind.h fixes, and
 * declares the accessors that let a glTF reader find each field. PutGltfWind fills a record field
 * by field, quantising the weights and the direction to bytes and copying the floats as they are.
 * AddGltfWindAttributes then points one accessor per field into the same interleaved buffer view,
 * so the writer and the accessors must agree on those offsets.
 */
#include "export/gltf_wind.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/engine_frame.h"
#include "export/gltf_accessor.h"

namespace grove {
namespace {

// A weight or phase in 0..1 as a normalised unsigned byte.
unsigned char WindByte(float value) {
  // Clamping first pins out-of-range weights to the ends: 1.3 gives 255, and 0.5 gives
  // lround(127.5) = 128.
  return static_cast<unsigned char>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}
// A unit vector's component as a normalised signed byte.
signed char DirectionByte(float value) {
  // Scaled by 127 so that +1 and -1 become 127 and -127: 0.5 gives lround(63.5) = 64.
  return static_cast<signed char>(std::lround(std::clamp(value, -1.0f, 1.0f) * 127.0f));
}

}  // namespace

void PutGltfFlutter(char* at, float flutter) {
  at[GltfWindColourOffset] = static_cast<char>(WindByte(flutter));
}

// The padding bytes at offsets 3 and 19 are not written here.
void PutGltfWind(char* at, const WindVertex& w, double scale) {
  PutGltfFlutter(at, w.Flutter);
  at[GltfWindColourOffset + 1] = static_cast<char>(WindByte(w.BranchPhase));
  at[GltfWindColourOffset + 2] = static_cast<char>(WindByte(w.BranchSway));
  float pivot[3], direction[3];
  EnginePoint(w.Pivot, scale, pivot);
  EngineDirection(w.Direction, direction);
  std::memcpy(at + GltfWindPivotOffset, pivot, sizeof pivot);
  for (int i = 0; i < 3; ++i)
    at[GltfWindDirectionOffset + i] = static_cast<char>(DirectionByte(direction[i]));
  std::memcpy(at + GltfWindMainBendOffset, &w.MainBend, sizeof(float));
  std::memcpy(at + GltfWindLeafPhaseOffset, &w.LeafPhase, sizeof(float));
}

void AddGltfWindAttributes(tinygltf::Model& model, tinygltf::Primitive& p, int view,
                           std::size_t offset, std::size_t count, bool leafPhase) {
  p.attributes["COLOR_0"] =
      AddGltfAccessor(model, view, offset + GltfWindColourOffset,
                      TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_TYPE_VEC3, count, true);
  p.attributes["_WIND_PIVOT"] =
      AddGltfAccessor(model, view, offset + GltfWindPivotOffset, TINYGLTF_COMPONENT_TYPE_FLOAT,
                      TINYGLTF_TYPE_VEC3, count, false);
  p.attributes["_WIND_DIR"] =
      AddGltfAccessor(model, view, offset + GltfWindDirectionOffset, TINYGLTF_COMPONENT_TYPE_BYTE,
                      TINYGLTF_TYPE_VEC3, count, true);
  p.attributes["_WIND_MAIN_BEND"] =
      AddGltfAccessor(model, view, offset + GltfWindMainBendOffset, TINYGLTF_COMPONENT_TYPE_FLOAT,
                      TINYGLTF_TYPE_SCALAR, count, false);
  // The leaf-phase accessor is added only for records long enough to hold that float.
  if (leafPhase) {
    p.attributes["_WIND_LEAF_PHASE"] =
        AddGltfAccessor(model, view, offset + GltfWindLeafPhaseOffset,
                        TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_SCALAR, count, false);
  }
}

}  // namespace grove
