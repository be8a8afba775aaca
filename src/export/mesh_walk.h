// How every export walks the generated meshes: levels from the highest iteration down, each
// level's vertices numbered from 0 through the branches' FirstVertex, two triangles per quad
// of the skin grid, one fan per leaf, the export scale and the progress reports.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "export/export_file.h"
#include "model/tree.h"
#include "model/user_interface.h"

namespace grove {

class ExportFile;

inline constexpr std::string_view ExportVersionText = "1.2 (BETA)";

// The header lines naming the maker, shared by the exports.
inline constexpr std::string_view ExportCreditText = "Verdanix Grovecraft - trees for 3-D scenes";
inline constexpr std::string_view ExportWebText = "Web: https://grovecraft.verdanix.example";
inline constexpr std::string_view ExportMailText = "E-mail: grovecraft@verdanix.example";

struct LevelStats {
  int64_t NV = 0;        // vertices of the level's skins
  int64_t NF = 0;        // triangles
  double MaxRadius = 0;  // largest branch Radius of the level; 0 without branches
};

struct LeafStats {
  int64_t NVL = 0;
  int64_t NFL = 0;
};

// Exported positions are Position × ExportScale: TreeHeight / (10 × MaxY).
double ExportScale(const Tree& tree);

// Numbers the vertices of one level (FirstVertex of its branches, from 0) and sums its
// totals. Runs for every level, written or not.
LevelStats NumberLevel(Tree& tree, int level);

// Numbers the leaf vertices (FirstVertex of every leaf) and sums the leaf totals.
LeafStats NumberLeaves(Tree& tree);

// Triangles of a leaf fan: LastVertex - 1, none for a degenerate outline.
inline int LeafTriangles(const Leaf& leaf) {
  return leaf.LastVertex > 1 ? leaf.LastVertex - 1 : 0;
}

// "Exporting Iteration 03 Vertices..." and the like; what is " Vertices...", " Normals...",
// " UV Coords..." or " Faces Indices...".
std::string LevelProgressText(int level, std::string_view what);
void StartLevelSection(UserInterface& ui, int level, std::string_view what);

// A branch of the level starts: its record index × 100 / BranchCount, then pending events.
void ReportBranchProgress(const Tree& tree, UserInterface& ui, int branchIndex);
// Leaf index: every hundredth leaf (remainder 1) reports index × 100 / LeafCount.
inline void ReportLeafProgress(const Tree& tree, UserInterface& ui, int leafIndex) {
  if (leafIndex % 100 == 1) {
    ui.SetProgress(static_cast<float>(leafIndex * 100.0 / tree.LeafCount()), "");
    ui.ProcessPendingEvents();
  }
}

// Visits the branches of one level in record order, reporting progress as each starts.
template <class F>
void ForEachLevelBranch(Tree& tree, UserInterface& ui, int level, F&& visit) {
  const int count = tree.BranchCount();
  for (int i = 1; i <= count; ++i) {
    SkelBranch& branch = tree.Branches[i];
    if (branch.IterationIndex != level) continue;
    ReportBranchProgress(tree, ui, i);
    visit(branch, i);
  }
}

// Visits every leaf in record order with the per-hundred-leaves progress.
template <class F>
void ForEachLeaf(Tree& tree, UserInterface& ui, F&& visit) {
  const int count = tree.LeafCount();
  for (int i = 1; i <= count; ++i) {
    ReportLeafProgress(tree, ui, i);
    visit(tree.Leaves[i], i);
  }
}

// The corners of quad (ring r, column c) of a branch: triangles (a, b, d) and (a, a + 1, b),
// numbered within the level.
struct QuadCorners {
  int64_t A, B, D;
};
inline QuadCorners QuadAt(const SkelBranch& branch, int ring, int column) {
  const int64_t w = branch.Sides + 1;
  const int64_t a = branch.FirstVertex + ring * w + column;
  return {a, branch.FirstVertex + (ring + 1) * w + column + 1,
          branch.FirstVertex + (ring + 1) * w + column};
}
// Rings that carry quads: RingCount - 1 (none for a branch without a skin).
inline int QuadRows(const SkelBranch& branch) {
  return branch.RingCount > 1 && branch.Sides > 0 ? branch.RingCount - 1 : 0;
}

// The closing of every export: progress hidden, beep, and the size of the main file as
// "Tree Mesh File Size: " and megabytes (bytes ÷ 1024 ÷ 1000).
void ReportExportSize(UserInterface& ui, std::uintmax_t bytes);

// Reports a failed export: the module name, a carriage return, "File: " and the file's path,
// with the system's error number where there is one.
void ReportExportFailure(UserInterface& ui, std::string_view moduleName, const std::string& path,
                         const std::string& description, int number = 0);

// Runs an export's writing, which returns true once every file is complete. A failure is
// reported as above, naming the file it happened in (for a failure that does not name one,
// `path` as it stands then), and the export counts as not written.
template <class Write>
bool WriteReportingFailures(UserInterface& ui, std::string_view moduleName, const std::string& path,
                            Write&& write) {
  try {
    return write();
  } catch (const ExportError& e) {
    ReportExportFailure(ui, moduleName, e.Path(), e.what(), e.Number());
  } catch (const std::exception& e) {
    ReportExportFailure(ui, moduleName, path, e.what());
  }
  return false;
}

}  // namespace grove
