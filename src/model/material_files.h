// The image files a material uses: none for a file that was not found when the tree file
// was loaded, whose path is kept only to be saved back.
#pragma once

#include <string>
#include <utility>

#include "model/tree.h"

namespace grove {

inline const std::string& UsedTexture(const Material& m) {
  static const std::string none;
  return m.TextureMissing ? none : m.TextureFile;
}
inline const std::string& UsedPNG(const Material& m) {
  static const std::string none;
  return m.PNGMissing ? none : m.PNGFile;
}

// The user picks (or, with an empty path, clears) a texture or its PNG companion.
inline void SetTextureFile(Material& m, std::string path) {
  m.TextureFile = std::move(path);
  m.TextureMissing = false;
}
inline void SetPNGFile(Material& m, std::string path) {
  m.PNGFile = std::move(path);
  m.PNGMissing = false;
}

}  // namespace grove
