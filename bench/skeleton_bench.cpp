// The three generation stages on large trees: skeleton, skin, leaves. Reports branch-mesh
// vertices per second over all three stages.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "generation/leaves.h"
#include "generation/skeleton.h"
#include "generation/skin.h"
#include "model/iteration_edits.h"
#include "model/templates.h"
#include "support/null_ui.h"

namespace grove {
namespace {

// The default tree grown to `iterations` levels: 3^(iterations-1) tips.
Tree LargeTree(int iterations) {
  Tree t;
  BuildDefaultTree(t);
  // A fixed seed makes each call grow the same tree, so every pass of both benchmarks times the
  // same work.
  t.TreeSeed = 1;
  while (t.IterationCount < iterations) AddIteration(t);
  ResetRadii(t);
  return t;
}

// Counts branch-mesh vertices only; leaf vertices are not added in.
int64_t MeshVertices(const Tree& t) {
  int64_t n = 0;
  for (const SkelBranch& b : t.Branches) n += static_cast<int64_t>(b.Vertices.size());
  return n;
}

// The tree is built once, outside the timed loop, and each pass regrows its skeleton in place. The
// node count of the last pass is kept, and kIsIterationInvariantRate multiplies it by the pass
// count and divides by the total time to give nodes per second.
void BM_Skeleton(benchmark::State& state) {
  Tree t = LargeTree(static_cast<int>(state.range(0)));
  bench::NullUi ui;
  int64_t nodes = 0;
  for (auto _ : state) {
    CreateSkeleton(t, ui);
    nodes = 0;
    for (const SkelBranch& b : t.Branches) nodes += b.NodeCount();
  }
  state.counters["branches"] = t.BranchCount();
  state.counters["nodes/s"] =
      benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsIterationInvariantRate);
}
// Two sizes, 9 and 11 growth levels, reported in milliseconds.
BENCHMARK(BM_Skeleton)->Arg(9)->Arg(11)->Unit(benchmark::kMillisecond);

void BM_AllStages(benchmark::State& state) {
  Tree t = LargeTree(static_cast<int>(state.range(0)));
  bench::NullUi ui;
  int64_t vertices = 0;
  for (auto _ : state) {
    CreateSkeleton(t, ui);
    SkinBranches(t, ui);
    GenerateLeaves(t, ui);
    BuildLeafMeshes(t, ui);
    // Taken after the leaf meshes are built; vertices/s divides these branch-mesh vertices by the
    // time of all four calls.
    vertices = MeshVertices(t);
  }
  state.counters["branches"] = t.BranchCount();
  state.counters["mesh vertices"] = static_cast<double>(vertices);
  state.counters["vertices/s"] = benchmark::Counter(static_cast<double>(vertices),
                                                    benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_AllStages)->Arg(9)->Arg(11)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace grove

BENCHMARK_MAIN();
