/*
 * Fills a tinygltf accessor from the arguments and copies the bounds' Min and Max into its
 * minValues and maxValues only when bounds is given. It then appends the accessor to
 * model.accessors and returns its index, the new last position.
 */
#include "export/gltf_accessor.h"

#include <tiny_gltf.h>

#include "export/gltf_geometry.h"

namespace grove {

int AddGltfAccessor(tinygltf::Model& model, int view, std::size_t offset, int component, int type,
                    std::size_t count, bool normalized, const GltfBounds* bounds) {
  tinygltf::Accessor a;
  a.bufferView = view;
  a.byteOffset = offset;
  a.componentType = component;
  a.normalized = normalized;
  a.type = type;
  a.count = count;
  if (bounds != nullptr) {
    a.minValues.assign(bounds->Min.begin(), bounds->Min.end());
    a.maxValues.assign(bounds->Max.begin(), bounds->Max.end());
  }
  model.accessors.push_back(a);
  return static_cast<int>(model.accessors.size()) - 1;
}

}  // namespace grove
