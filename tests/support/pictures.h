// Small real pictures for tests that name texture files: three different ones, so that a
// copy can be told from the others by its bytes.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_folder.h"

namespace grove::test {

// "bark.jpg" (8 x 6 pixels), "leaf.jpg" (5 x 5, grey) or "leaf.png" (5 x 4, with alpha).
inline std::string PictureBytes(const std::string& name) {
  return ReadAll(std::filesystem::path(GROVECRAFT_TEST_DATA) / "pictures" / name);
}

// Writes the picture `name` to `path`.
inline void WritePicture(const std::filesystem::path& path, const std::string& name) {
  std::ofstream(path, std::ios::binary) << PictureBytes(name);
}

}  // namespace grove::test
