// How long the wind data of a grown ready tree takes, as the glTF export computes it: the
// branches' measure, then every ring of the bark and every vertex of the leaves. Beside it,
// the whole glTF export of the same tree (with its wind data), for the share the wind adds.
// The first run in the process (cold) beside the best of the following runs (warm), in
// wall-clock and CPU seconds of the whole process (the machine is shared; the export runs
// on the work threads).
//   wind_data_bench [READY_TREE] [PRESETS_FOLDER] [WARM_RUNS]   (default English_Oak, 10)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/wind_data.h"
#include "export/gltf_export.h"
#include "generation/leaves.h"
#include "generation/skeleton.h"
#include "generation/skin.h"
#include "model/templates.h"
#include "support/null_ui.h"
#include "treefile/presets.h"
#include "treefile/tree_file.h"

namespace {

struct Seconds {
  double Wall = 0, Cpu = 0;
};

Seconds Now() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  const auto wall = std::chrono::steady_clock::now().time_since_epoch();
  return {std::chrono::duration<double>(wall).count(),
          static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9};
}

// The first run and the best of `warm` further runs.
struct Timing {
  Seconds Cold, Warm{1e9, 1e9};
};

Timing Measure(int warm, const std::function<void()>& run) {
  Timing t;
  for (int i = 0; i <= warm; ++i) {
    const Seconds start = Now();
    run();
    const Seconds end = Now();
    const Seconds took{end.Wall - start.Wall, end.Cpu - start.Cpu};
    if (i == 0) {
      t.Cold = took;
    } else {
      t.Warm.Wall = std::min(t.Warm.Wall, took.Wall);
      t.Warm.Cpu = std::min(t.Warm.Cpu, took.Cpu);
    }
  }
  return t;
}

void Print(const char* what, const Timing& t) {
  std::printf("%-28s cold %8.2f ms (cpu %8.2f)   warm %8.2f ms (cpu %8.2f)\n", what,
              t.Cold.Wall * 1e3, t.Cold.Cpu * 1e3, t.Warm.Wall * 1e3, t.Warm.Cpu * 1e3);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace grove;
  const std::string name = argc > 1 ? argv[1] : "English_Oak";
  const std::string folder = argc > 2 ? argv[2] : PresetFolder(RunningProgramFolder());
  const int warm = argc > 3 ? std::max(1, std::atoi(argv[3])) : 10;

  bench::LoudUi ui;
  Tree tree;
  BuildDefaultTree(tree);
  if (!OpenTreeFile(tree, ui, PresetPath(folder, name)) || !CreateSkeleton(tree, ui)) return 1;
  SkinBranches(tree, ui);
  GenerateLeaves(tree, ui);
  BuildLeafMeshes(tree, ui);

  long long barkVertices = 0, leafVertices = 0;
  for (int k = 1; k <= tree.BranchCount(); ++k)
    barkVertices += static_cast<long long>(tree.Branches[k].Vertices.size());
  for (int i = 1; i <= tree.LeafCount(); ++i)
    leafVertices += static_cast<long long>(tree.Leaves[i].Vertices.size());
  std::printf("%s: %d branches, %lld bark vertices, %d leaves, %lld leaf vertices\n", name.c_str(),
              tree.BranchCount(), barkVertices, tree.LeafCount(), leafVertices);

  // A sum of every weight keeps the work from being optimised away and shows it is the same
  // on every run.
  double sum = 0;
  const Timing wind = Measure(warm, [&] {
    sum = 0;
    const TreeWind w = MeasureTreeWind(tree);
    for (int k = 1; k <= tree.BranchCount(); ++k) {
      const SkelBranch& b = tree.Branches[k];
      for (int r = 0; r < b.RingCount; ++r) {
        const WindVertex v = RingWind(tree, w, k, r);
        sum += (v.MainBend + v.BranchSway + v.BranchPhase) * (b.Sides + 1);
      }
    }
    for (int i = 1; i <= tree.LeafCount(); ++i) {
      const Leaf& leaf = tree.Leaves[i];
      if (leaf.Vertices.empty()) continue;
      const LeafWindFrame frame = MeasureLeafWind(tree, w, i);
      for (int j = 0; j <= leaf.LastVertex; ++j) sum += LeafVertexWind(frame, leaf, j).Flutter;
    }
  });
  Print("wind data", wind);
  std::printf("  (sum of weights %.6g)\n", sum);

  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("wind_data_bench_" + std::to_string(getpid()) + ".glb");
  bool written = true;
  const Timing gltf = Measure(warm, [&] { written &= OutputGLTFFileTo(tree, ui, file.string()); });
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
  if (!written) return 1;
  Print("glTF export (with wind)", gltf);
  std::printf("wind data / glTF export, warm: %.1f %% of the wall time, %.1f %% of the CPU time\n",
              100 * wind.Warm.Wall / gltf.Warm.Wall, 100 * wind.Warm.Cpu / gltf.Warm.Cpu);
  return 0;
}
