// The texture pictures an export copies or embeds, checked before it writes anything: a
// texture that is not a regular file, cannot be read, is too large or is no picture the
// program can decode is treated for the export as a missing one is, so the material is
// exported in its plain colour, and the log says why (once per file).
#pragma once

#include <utility>
#include <vector>

#include "model/tree.h"
#include "model/user_interface.h"

namespace grove {

class UsableTextures {
 public:
  // Checks the texture and PNG files of the variations first … last.
  UsableTextures(Tree& tree, UserInterface& ui, int firstVariation, int lastVariation);
  // The materials get back the marks they had.
  ~UsableTextures();
  UsableTextures(const UsableTextures&) = delete;
  UsableTextures& operator=(const UsableTextures&) = delete;

 private:
  std::vector<std::pair<bool*, bool>> marked_;  // a material's missing mark and its old value
};

}  // namespace grove
