/*
 * Numbers every level but totals only the levels that export a mesh with triangles, so each entry
 * holds a running sum: for example, kept levels of 100 and 40 vertices give 100, then 140.
 */
#include "engine/bark_layout.h"

#include "export/mesh_walk.h"

namespace grove {

std::vector<BarkLevel> LayOutBark(Tree& tree) {
  std::vector<BarkLevel> levels;
  BarkLevel total;
  for (int level = 1; level <= tree.IterationCount; ++level) {
    const LevelStats stats = NumberLevel(tree, level);
    if (!tree.It(level).ExportMesh || stats.NF == 0) continue;
    total.Level = level;
    total.Vertices += stats.NV;
    total.Triangles += stats.NF;
    levels.push_back(total);
  }
  return levels;
}

}  // namespace grove
