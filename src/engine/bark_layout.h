// The bark as engines lay it out: the iterations whose branches are exported as a mesh and
// have triangles, lowest first, so that a level of detail that drops the top iterations is a
// prefix of the bark's vertices and of its triangles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/tree.h"

namespace grove {

// One laid-out level with the running totals of the bark up to and including it.
struct BarkLevel {
  int Level = 0;
  int64_t Vertices = 0;
  int64_t Triangles = 0;
};

// Numbers every level's vertices (FirstVertex of its branches, from 0 within the level) and
// lists the levels the bark is made of.
std::vector<BarkLevel> LayOutBark(Tree& tree);

// The lower levels of detail of a bark laid out in `levels` (lowest first; anything with a
// `Level`): level of detail k = 1, 2, ... drops the top k iterations, as the POV-Ray export's
// levels do; one without triangles, or the same as the one before, is left out. Each entry is
// the index into `levels` of the last level that level of detail keeps.
template <class Levels>
std::vector<std::size_t> LowerDetailLevels(int iterationCount, const Levels& levels) {
  std::vector<std::size_t> lods;
  if (levels.empty()) return lods;
  std::size_t previous = levels.size() - 1;
  for (int k = 1; k < iterationCount; ++k) {
    std::size_t chosen = levels.size();
    for (std::size_t i = 0; i < levels.size(); ++i)
      if (levels[i].Level <= iterationCount - k) chosen = i;
    if (chosen == levels.size()) break;
    if (chosen == previous) continue;
    lods.push_back(chosen);
    previous = chosen;
  }
  return lods;
}

}  // namespace grove
