// Speed and memory of the three generation stages on the large benchmark tree.
//
// For each stage: the best of several runs in thread CPU time (the machine is shared, so
// wall time would count other programs), as generated vertices (or leaves) per second. For
// memory: the bytes the branch meshes hold (capacity of every vertex grid plus the
// allocator's header per grid) per vertex, against sizeof(MeshVertex), and the growth of the
// process's peak resident size over the first skin run per vertex. A plain loop that
// computes ring vertices gives the machine's scale.
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#include "generation/leaves.h"
#include "generation/model_memory.h"
#include "generation/skeleton.h"
#include "generation/skin.h"
#include "model/tree.h"
#include "support/large_tree.h"
#include "support/null_ui.h"

namespace {

using grove::MeshVertex;
using grove::Tree;

double CpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

long PeakResidentKiB() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

long long BranchVertices(const Tree& tree) {
  long long n = 0;
  for (const grove::SkelBranch& b : tree.Branches) n += static_cast<long long>(b.Vertices.size());
  return n;
}

long long LeafVertices(const Tree& tree) {
  long long n = 0;
  for (const grove::Leaf& leaf : tree.Leaves) n += static_cast<long long>(leaf.Vertices.size());
  return n;
}

// The machine's scale: ring vertices from a sin/cos table, written into a grid.
double PlainRingVerticesPerSecond() {
  const int sides = 8, rings = 200000;
  std::vector<double> s(sides + 1), c(sides + 1);
  for (int j = 0; j <= sides; ++j) {
    s[static_cast<std::size_t>(j)] = std::sin(j * 2 * 3.14159265358979 / sides);
    c[static_cast<std::size_t>(j)] = std::cos(j * 2 * 3.14159265358979 / sides);
  }
  double best = 1e300;
  for (int rep = 0; rep < 5; ++rep) {
    std::vector<MeshVertex> grid(static_cast<std::size_t>(rings) * (sides + 1));
    const double t0 = CpuSeconds();
    std::size_t k = 0;
    for (int r = 0; r < rings; ++r) {
      const double y = r * 0.001, radius = 0.01 + r * 1e-8;
      for (int j = 0; j <= sides; ++j, ++k) {
        grid[k].Position = {radius * s[static_cast<std::size_t>(j)], y,
                            radius * c[static_cast<std::size_t>(j)]};
        grid[k].Normal = {s[static_cast<std::size_t>(j)], 0, c[static_cast<std::size_t>(j)]};
        grid[k].U = static_cast<float>(j) / sides;
        grid[k].V = static_cast<float>(y);
      }
    }
    best = std::min(best, CpuSeconds() - t0);
    if (grid[k / 2].U < 0) std::puts("");  // keep the grid alive
  }
  return static_cast<double>(rings) * (sides + 1) / best;
}

}  // namespace

int main() {
  constexpr int Runs = 5;
  grove::bench::NullUi ui;
  Tree tree;
  grove::bench::BuildLargeBenchmarkTree(tree);
  if (!grove::CreateSkeleton(tree, ui)) {
    std::fprintf(stderr, "the skeleton stage refused the large tree\n");
    return 1;
  }
  const Tree skeleton = tree;

  // First skin run: the peak resident size grows by what the meshes take.
  const long peakBefore = PeakResidentKiB();
  double skinBest = 1e300;
  {
    const double t0 = CpuSeconds();
    grove::SkinBranches(tree, ui);
    skinBest = CpuSeconds() - t0;
  }
  const long peakAfter = PeakResidentKiB();
  const long long branchVertices = BranchVertices(tree);
  if (branchVertices == 0) {
    std::fprintf(stderr, "the skin stage made no vertices\n");
    return 1;
  }
  const double heldPerVertex =
      static_cast<double>(grove::BranchMeshBytes(tree)) / static_cast<double>(branchVertices);
  const double peakPerVertex =
      static_cast<double>(peakAfter - peakBefore) * 1024 / static_cast<double>(branchVertices);

  for (int rep = 1; rep < Runs; ++rep) {
    tree = skeleton;
    const double t0 = CpuSeconds();
    grove::SkinBranches(tree, ui);
    skinBest = std::min(skinBest, CpuSeconds() - t0);
  }

  double leavesBest = 1e300, meshBest = 1e300;
  for (int rep = 0; rep < Runs; ++rep) {
    const double t0 = CpuSeconds();
    grove::GenerateLeaves(tree, ui);
    const double t1 = CpuSeconds();
    grove::BuildLeafMeshes(tree, ui);
    const double t2 = CpuSeconds();
    leavesBest = std::min(leavesBest, t1 - t0);
    meshBest = std::min(meshBest, t2 - t1);
  }
  const long long leaves = tree.LeafCount();
  const long long leafVertices = LeafVertices(tree);

  double skeletonBest = 1e300;
  for (int rep = 0; rep < Runs; ++rep) {
    Tree fresh;
    grove::bench::BuildLargeBenchmarkTree(fresh);
    const double t0 = CpuSeconds();
    grove::CreateSkeleton(fresh, ui);
    skeletonBest = std::min(skeletonBest, CpuSeconds() - t0);
  }

  const double plain = PlainRingVerticesPerSecond();
  const double allVertices = static_cast<double>(branchVertices + leafVertices);
  const double threeStages = skinBest + leavesBest + meshBest;
  std::printf(
      "Large benchmark tree: %d branches, %lld branch-mesh vertices, %lld leaves, %lld "
      "leaf vertices\n",
      tree.BranchCount(), branchVertices, leaves, leafVertices);
  std::printf("(best of %d runs, thread CPU time, one core)\n", Runs);
  std::printf("  skeleton            %8.1f ms  %8.2f M branches/s\n", skeletonBest * 1e3,
              tree.BranchCount() / skeletonBest / 1e6);
  std::printf("  skin                %8.1f ms  %8.2f M branch-mesh vertices/s   (target >= 20)\n",
              skinBest * 1e3, static_cast<double>(branchVertices) / skinBest / 1e6);
  std::printf("  leaves (placement)  %8.1f ms  %8.2f M leaves/s\n", leavesBest * 1e3,
              static_cast<double>(leaves) / leavesBest / 1e6);
  std::printf("  leaf meshes         %8.1f ms  %8.2f M leaves/s, %.2f M leaf vertices/s\n",
              meshBest * 1e3, static_cast<double>(leaves) / meshBest / 1e6,
              static_cast<double>(leafVertices) / meshBest / 1e6);
  std::printf(
      "  skin + leaves + leaf meshes: %.2f M vertices/s (all %lld vertices)   "
      "(target >= 10)\n",
      allVertices / threeStages / 1e6, static_cast<long long>(allVertices));
  std::printf("  skeleton + skin + leaves + leaf meshes: %.2f M vertices/s\n",
              allVertices / (skeletonBest + threeStages) / 1e6);
  std::printf(
      "Memory per branch-mesh vertex: held %.1f bytes, peak resident growth %.1f bytes; "
      "sizeof(MeshVertex) %zu, limit 1.5 x = %.1f\n",
      heldPerVertex, peakPerVertex, sizeof(MeshVertex), 1.5 * sizeof(MeshVertex));
  std::printf("Scale: a plain loop writes %.1f M ring vertices/s on this machine now\n",
              plain / 1e6);
  return 0;
}
