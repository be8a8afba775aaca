/*
 * Numbers each level's skin vertices and the leaves' vertices, derives the export scale, and
 * formats the progress, size and failure messages that every export shares.
 */
#include "export/mesh_walk.h"

#include <algorithm>

#include "model/number_format.h"

namespace grove {

double ExportScale(const Tree& tree) {
  // A MaxY of 2 with a TreeHeight of 12 gives 12 / 20 = 0.6.
  return tree.TreeHeight / (10 * tree.MaxY);
}

LevelStats NumberLevel(Tree& tree, int level) {
  LevelStats stats;
  for (SkelBranch& branch : tree.Branches) {
    if (branch.IterationIndex != level) continue;
    // Numbering restarts at 0 for every level: a branch with Sides 6 and RingCount 4 takes 7 × 4 =
    // 28 vertices and 6 × 3 × 2 = 36 triangles.
    branch.FirstVertex = static_cast<int32_t>(stats.NV);
    stats.NV += static_cast<int64_t>(branch.Sides + 1) * branch.RingCount;
    stats.NF += static_cast<int64_t>(branch.Sides) * QuadRows(branch) * 2;
    stats.MaxRadius = std::max(stats.MaxRadius, branch.Radius);
  }
  return stats;
}

LeafStats NumberLeaves(Tree& tree) {
  LeafStats stats;
  for (Leaf& leaf : tree.Leaves) {
    leaf.FirstVertex = static_cast<int32_t>(stats.NVL);
    // LastVertex counts from 0, so a leaf with LastVertex 5 has 6 vertices and 4 fan triangles.
    stats.NVL += leaf.LastVertex + 1;
    stats.NFL += LeafTriangles(leaf);
  }
  return stats;
}

std::string LevelProgressText(int level, std::string_view what) {
  std::string text = "Exporting Iteration ";
  text += FormatTwoDigits(level);
  text += what;
  return text;
}

void StartLevelSection(UserInterface& ui, int level, std::string_view what) {
  ui.SetProgress(0, LevelProgressText(level, what));
}

void ReportBranchProgress(const Tree& tree, UserInterface& ui, int branchIndex) {
  ui.SetProgress(static_cast<float>(branchIndex * 100.0 / tree.BranchCount()), "");
  ui.ProcessPendingEvents();
}

void ReportExportSize(UserInterface& ui, std::uintmax_t bytes) {
  ui.Beep();
  std::string text = "Tree Mesh File Size: ";
  // 2,048,000 bytes reads as 2 Mb.
  text += FormatPlain(static_cast<double>(bytes) / 1024 / 1000);
  text += "Mb";
  ui.NewMessage(text, true);
}

void ReportExportFailure(UserInterface& ui, std::string_view moduleName, const std::string& path,
                         const std::string& description, int number) {
  ui.SetProgress(-1, "");
  std::string module(moduleName);
  module += "\rFile: ";
  module += path;
  ui.ReportError(module, description, number);
}

}  // namespace grove
