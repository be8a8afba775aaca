// Speed as the user meets it, every figure in one run:
//
//   build/release/bench/user_speed_bench [--huge-only]
//
// 1. In-process, on bench/large.gtf: the three stages (skin, leaves, leaf meshes; the
//    skeleton is grown before them and timed apart) and the OBJ export, in wall time. "Cold"
//    is the first run in a fresh process (this program starts itself anew for it, memory not
//    touched before); "warm" is the best of the runs that follow in the same process. With
//    one thread and with one per core.
// 2. End to end: `grovecraft-cli bench/large.gtf --quiet --obj OUT` and the stages alone, from
//    process start to exit, the first run and the best of three, with the process's page
//    faults and peak resident size.
// 3. A tree of more than 20 million triangles (bench/huge.gtf, written by this program from
//    the large tree with one more growth level): grown and exported to OBJ by the command
//    line, with its peak resident size per generated vertex against 1.5 x sizeof(MeshVertex).
//
// The machine's load (from /proc/loadavg) is printed with each part, and the processor time of
// each command-line run beside its wall time: the figures of a shared machine are only as good
// as its quiet.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "export/obj_export.h"
#include "generation/leaves.h"
#include "generation/skeleton.h"
#include "generation/skin.h"
#include "model/iteration_edits.h"
#include "model/tree.h"
#include "model/work_threads.h"
#include "support/large_tree.h"
#include "support/null_ui.h"
#include "treefile/tree_file.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using grove::Tree;

constexpr int WarmRuns = 4;

double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::string Load() {
  std::ifstream in("/proc/loadavg");
  std::string a, b, c;
  in >> a >> b >> c;
  return "load " + a + " " + b + " " + c;
}

long long GeneratedVertices(const Tree& tree) {
  long long n = 0;
  for (const grove::SkelBranch& b : tree.Branches) n += static_cast<long long>(b.Vertices.size());
  for (const grove::Leaf& leaf : tree.Leaves) n += static_cast<long long>(leaf.Vertices.size());
  return n;
}

long long Triangles(const Tree& tree) {
  long long n = 0;
  for (const grove::SkelBranch& b : tree.Branches)
    if (b.RingCount > 1) n += 2LL * b.Sides * (b.RingCount - 1);
  for (const grove::Leaf& leaf : tree.Leaves) n += std::max(leaf.LastVertex - 1, 0);
  return n;
}

// One process's part: the stages and the export, first run (cold) then warm runs.
int InProcess(int threads, const std::string& treeFile, const std::string& objPath) {
  grove::SetWorkThreads(threads);
  grove::bench::NullUi ui;
  Tree parameters;
  if (!grove::OpenTreeFile(parameters, ui, treeFile)) {
    std::fprintf(stderr, "cannot read %s\n", treeFile.c_str());
    return 1;
  }
  struct Times {
    double skeleton = 0, skin = 0, leaves = 0, meshes = 0, obj = 0;
    double Stages() const { return skin + leaves + meshes; }
  };
  Times cold, warm{1e300, 1e300, 1e300, 1e300, 1e300};
  long long vertices = 0, triangles = 0;
  Tree tree;
  for (int run = 0; run <= WarmRuns; ++run) {
    tree = parameters;
    Times t;
    double t0 = Now();
    grove::CreateSkeleton(tree, ui);
    double t1 = Now();
    t.skeleton = t1 - t0;
    grove::SkinBranches(tree, ui);
    t0 = Now();
    t.skin = t0 - t1;
    grove::GenerateLeaves(tree, ui);
    t1 = Now();
    t.leaves = t1 - t0;
    grove::BuildLeafMeshes(tree, ui);
    t0 = Now();
    t.meshes = t0 - t1;
    if (run < 2) {  // the export is cold once and warm once: it writes hundreds of megabytes
      if (!grove::OutputOBJFileTo(tree, ui, objPath)) return 1;
      t.obj = Now() - t0;
    } else {
      t.obj = warm.obj;
    }
    if (run == 0) {
      cold = t;
      vertices = GeneratedVertices(tree);
      triangles = Triangles(tree);
      continue;
    }
    warm.skeleton = std::min(warm.skeleton, t.skeleton);
    warm.skin = std::min(warm.skin, t.skin);
    warm.leaves = std::min(warm.leaves, t.leaves);
    warm.meshes = std::min(warm.meshes, t.meshes);
    warm.obj = std::min(warm.obj, t.obj);
  }
  fs::remove(objPath);
  auto line = [&](const char* what, double c, double w, double count, const char* unit) {
    std::printf(
        "    %-22s cold %8.1f ms %7.2f M %s/s   warm %8.1f ms %7.2f M %s/s   cold/warm %.2f\n",
        what, c * 1e3, count / c / 1e6, unit, w * 1e3, count / w / 1e6, unit, c / w);
  };
  std::printf("  %d thread%s (%lld generated vertices, %lld triangles; %s):\n", threads,
              threads == 1 ? "" : "s", vertices, triangles, Load().c_str());
  line("skeleton", cold.skeleton, warm.skeleton, static_cast<double>(tree.BranchCount()),
       "branches");
  long long branchVertices = 0;
  for (const grove::SkelBranch& b : tree.Branches)
    branchVertices += static_cast<long long>(b.Vertices.size());
  line("skin", cold.skin, warm.skin, static_cast<double>(branchVertices), "vertices");
  line("leaves", cold.leaves, warm.leaves, static_cast<double>(tree.LeafCount()), "leaves");
  line("leaf meshes", cold.meshes, warm.meshes, static_cast<double>(vertices - branchVertices),
       "vertices");
  line("three stages", cold.Stages(), warm.Stages(), static_cast<double>(vertices), "vertices");
  line("OBJ export", cold.obj, warm.obj, static_cast<double>(triangles), "triangles");
  std::printf(
      "    target: three stages cold >= 10 M vertices/s: %s; cold within 1.5 x warm: %s\n",
      static_cast<double>(vertices) / cold.Stages() >= 10e6 ? "met" : "NOT met",
      cold.Stages() <= 1.5 * warm.Stages() && cold.obj <= 1.5 * warm.obj ? "met" : "NOT met");
  std::fflush(stdout);
  return 0;
}

struct ProcessRun {
  int status = -1;
  double wall = 0;
  long maxResidentKiB = 0;
  long minorFaults = 0;
  double cpu = 0;  // user and system time of the process
  std::string out;
};

// Runs a program from start to exit; its standard output goes to a file and is read back.
ProcessRun RunProcess(std::vector<std::string> args, const fs::path& outFile) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  ProcessRun r;
  const double t0 = Now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) return r;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  r.wall = Now() - t0;
  posix_spawn_file_actions_destroy(&actions);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.maxResidentKiB = usage.ru_maxrss;
  r.minorFaults = usage.ru_minflt;
  r.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
          static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  std::ifstream in(outFile);
  std::stringstream s;
  s << in.rdbuf();
  r.out = s.str();
  return r;
}

// The number just before `key` in the log text.
long long NumberBefore(const std::string& text, const std::string& key) {
  std::size_t at = text.find(key);
  if (at == std::string::npos) return 0;
  while (at > 0 && text[at - 1] >= '0' && text[at - 1] <= '9') --at;
  return std::atoll(text.c_str() + at);
}

// The number after `key` in the log text.
long long NumberAfter(const std::string& text, const std::string& key) {
  const std::size_t at = text.find(key);
  return at == std::string::npos ? 0 : std::atoll(text.c_str() + at + key.size());
}

// The 20 M triangle tree: the large tree with one more growth level, and side leaves on its
// outer levels as before.
void BuildHugeTree(Tree& tree) {
  grove::bench::BuildLargeBenchmarkTree(tree);
  grove::AddIteration(tree);
  grove::CopyBranchSpecsDown(tree);
  tree.It(tree.IterationCount).LeafSideCount = 200;
  for (int a = 1; a <= tree.IterationCount; ++a) tree.It(a).LeafTipCount = 0;
  tree.It(tree.IterationCount).LeafTipCount = 2;
  tree.It(tree.IterationCount - 2).LeafSideCount = 0;
  tree.It(tree.IterationCount - 2).CopyLeafDistribution = false;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path self = fs::canonical("/proc/self/exe");
  const fs::path tmp =
      fs::temp_directory_path() / ("grovecraft_user_speed_" + std::to_string(getpid()));
  if (argc == 5 && std::string(argv[1]) == "--in-process") {
    return InProcess(std::atoi(argv[2]), argv[3], argv[4]);
  }
  fs::create_directories(tmp);
  const std::string cli = GROVECRAFT_CLI;
  const std::string large = GROVECRAFT_BENCH_DIR "/large.gtf";
  const std::string cores = std::to_string(grove::MachineCores());
  std::printf("Speed as the user meets it (%s cores; %s)\n\n", cores.c_str(), Load().c_str());

  const bool hugeOnly = argc == 2 && std::string(argv[1]) == "--huge-only";
  if (!hugeOnly) {
    std::printf(
        "1. In-process on bench/large.gtf, wall time; cold = first run in a fresh process\n");
    for (const std::string& threads : {std::string("1"), cores}) {
      std::fflush(stdout);
      const ProcessRun r = RunProcess(
          {self.string(), "--in-process", threads, large, (tmp / "inprocess.obj").string()},
          tmp / "inprocess.txt");
      std::fputs(r.out.c_str(), stdout);
      if (r.status != 0) std::printf("  (the run failed)\n");
    }

    std::printf("\n2. End to end: grovecraft-cli from process start to exit (%s)\n",
                Load().c_str());
    const ProcessRun counts = RunProcess({cli, large}, tmp / "log.txt");
    const long long triangles =
        NumberAfter(counts.out, "Branch Vertices, ") + NumberAfter(counts.out, "Faces: ");
    const long long vertices =
        NumberBefore(counts.out, " Branch Vertices") + NumberAfter(counts.out, ", Vertices: ");
    for (const std::string& threads : {std::string("1"), cores}) {
      struct Job {
        const char* name;
        std::vector<std::string> extra;
      };
      for (const Job& job : {Job{"--stages 2", {"--stages", "2"}}, Job{"three stages", {}},
                             Job{"--obj OUT", {"--obj", (tmp / "cli.obj").string()}}}) {
        ProcessRun first, best;
        best.wall = 1e300;
        for (int run = 0; run < 3; ++run) {
          std::vector<std::string> args = {cli, large, "--quiet", "--threads", threads};
          args.insert(args.end(), job.extra.begin(), job.extra.end());
          const ProcessRun r = RunProcess(args, tmp / "cli.txt");
          if (r.status != 0) std::printf("  (%s failed)\n", job.name);
          if (run == 0) first = r;
          if (r.wall < best.wall) best = r;
          fs::remove(tmp / "cli.obj");
        }
        std::printf(
            "  threads %-2s %-13s first %6.3f s  best %6.3f s  %6.2f M triangles/s "
            "(first)  cpu %5.2f s  %6ld page faults  peak %4ld MiB\n",
            threads.c_str(), job.name, first.wall, best.wall,
            static_cast<double>(triangles) / first.wall / 1e6, first.cpu, first.minorFaults,
            first.maxResidentKiB / 1024);
      }
    }
    std::printf("  (%lld triangles, %lld generated vertices; target: --obj >= 6 M triangles/s)\n",
                triangles, vertices);
  }
  std::printf("\n3. A tree of more than 20 M triangles: bench/huge.gtf (%s)\n", Load().c_str());
  {
    grove::bench::NullUi ui;
    Tree huge;
    BuildHugeTree(huge);
    const std::string hugeFile = GROVECRAFT_BENCH_DIR "/huge.gtf";
    if (!fs::exists(hugeFile)) grove::SaveTreeFileAs(huge, ui, hugeFile);
    const ProcessRun log = RunProcess({cli, hugeFile, "--threads", cores}, tmp / "huge.txt");
    const long long hugeTriangles =
        NumberAfter(log.out, "Branch Vertices, ") + NumberAfter(log.out, "Faces: ");
    const long long hugeVertices =
        NumberBefore(log.out, " Branch Vertices") + NumberAfter(log.out, ", Vertices: ");
    const ProcessRun r = RunProcess(
        {cli, hugeFile, "--quiet", "--threads", cores, "--obj", (tmp / "huge.obj").string()},
        tmp / "huge.txt");
    const double objMiB = fs::exists(tmp / "huge.obj")
                              ? static_cast<double>(fs::file_size(tmp / "huge.obj")) / 1048576
                              : 0;
    fs::remove(tmp / "huge.obj");
    const double perVertex = static_cast<double>(r.maxResidentKiB) * 1024 /
                             static_cast<double>(std::max(hugeVertices, 1LL));
    std::printf(
        "  %lld triangles, %lld generated vertices; grown and exported (%.0f MiB OBJ) "
        "in %.2f s end to end, %.2f M triangles/s%s\n",
        hugeTriangles, hugeVertices, objMiB, r.wall,
        static_cast<double>(hugeTriangles) / r.wall / 1e6, r.status == 0 ? "" : " (FAILED)");
    std::printf(
        "  peak resident %ld MiB = %.1f bytes per generated vertex; limit 1.5 x "
        "sizeof(MeshVertex) = %.1f: %s\n",
        r.maxResidentKiB / 1024, perVertex, 1.5 * sizeof(grove::MeshVertex),
        perVertex <= 1.5 * sizeof(grove::MeshVertex) ? "met" : "NOT met");
  }
  fs::remove_all(tmp);
  return 0;
}
