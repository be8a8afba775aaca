// The one way the glTF writers describe an array of their buffer: an accessor over a part of
// a buffer view, appended to the document.
#pragma once

#include <cstddef>

namespace tinygltf {
class Model;
}

namespace grove {

struct GltfBounds;

// Appends an accessor of `count` elements (`type` of `component`) at `offset` in `view`,
// with the bounds as its minimum and maximum when given; returns its index.
int AddGltfAccessor(tinygltf::Model& model, int view, std::size_t offset, int component, int type,
                    std::size_t count, bool normalized = false, const GltfBounds* bounds = nullptr);

}  // namespace grove
