// How long each ready tree takes to load and grow through all three stages. The first run in
// the process (cold: nothing of the tree's size allocated yet) beside the best of five later
// runs (warm), both in thread CPU time since the machine is shared; the target is well under
// a second each.
//   presets_bench [PRESETS_FOLDER]
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>

#include "generation/leaves.h"
#include "generation/skeleton.h"
#include "generation/skin.h"
#include "model/templates.h"
#include "model/tree.h"
#include "support/null_ui.h"
#include "treefile/presets.h"
#include "treefile/tree_file.h"

namespace {

double CpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Loads the preset and runs the three stages; the seconds taken, or a negative number when
// a step refused.
double GrowOnce(const std::string& path, int& leaves) {
  grove::bench::NullUi ui;
  grove::Tree tree;
  grove::BuildDefaultTree(tree);
  const double start = CpuSeconds();
  if (!grove::OpenTreeFile(tree, ui, path) || !grove::CreateSkeleton(tree, ui)) return -1;
  grove::SkinBranches(tree, ui);
  grove::GenerateLeaves(tree, ui);
  grove::BuildLeafMeshes(tree, ui);
  const double seconds = CpuSeconds() - start;
  leaves = tree.LeafCount();
  return leaves > 0 ? seconds : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder =
      argc > 1 ? argv[1] : grove::PresetFolder(grove::RunningProgramFolder());
  const auto names = grove::PresetNames(folder);
  if (names.empty()) {
    std::fprintf(stderr, "no ready trees in \"%s\"\n", folder.c_str());
    return 1;
  }
  std::printf("%-18s %8s %10s %10s\n", "ready tree", "leaves", "cold (s)", "warm (s)");
  int slow = 0;
  for (const std::string& name : names) {
    const std::string path = grove::PresetPath(folder, name);
    int leaves = 0;
    const double cold = GrowOnce(path, leaves);
    double warm = 1e9;
    for (int i = 0; i < 5; ++i) warm = std::min(warm, GrowOnce(path, leaves));
    std::printf("%-18s %8d %10.3f %10.3f\n", name.c_str(), leaves, cold, warm);
    if (cold < 0 || cold >= 1 || warm >= 1) ++slow;
  }
  return slow == 0 ? 0 : 2;
}
