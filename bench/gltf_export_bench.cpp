// The glTF export of bench/large.gtf beside the OBJ export of the same model and beside a
// plain write() of a buffer as large as the glTF file, in one process: the first run of each
// (cold, into a new file), the best of the following runs into a new file (warm) and the best
// of the runs that replace the file of the run before (warm, replacing: the exports put a
// complete new file in place of the old one, the plain write truncates and rewrites it). Prints
// triangles per second, bytes per second, the ratios to the targets (glTF at least 4 times the
// OBJ export's triangles per second and 60 % of the plain write's bytes per second) and the
// memory the glTF export held at its peak beyond the model, beside the file's size.
// Usage: gltf_export_bench [TREE.gtf] [WARM_RUNS]   (default bench/large.gtf, 3)
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "export/gltf_export.h"
#include "export/obj_export.h"
#include "generation/leaves.h"
#include "generation/skeleton.h"
#include "generation/skin.h"
#include "model/templates.h"
#include "support/null_ui.h"
#include "treefile/tree_file.h"

namespace {

namespace fs = std::filesystem;

// Resident and peak resident memory of this process in bytes, from /proc/self/status.
long long StatusBytes(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::stoll(line.substr(std::strlen(key))) * 1024;
  return -1;
}
void ResetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

double Seconds(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Timing {
  double cold = 0;
  double warm = 1e300;     // into a new file
  double replace = 1e300;  // over the file of the run before
};

// The first run into a new file, then warm runs into a new file (the old one removed before
// the clock starts) and warm runs over the file of the run before.
Timing Measure(int warmRuns, const std::string& path, const std::function<void()>& run) {
  Timing t;
  fs::remove(path);
  t.cold = Seconds(run);
  for (int i = 0; i < warmRuns; ++i) {
    fs::remove(path);
    t.warm = std::min(t.warm, Seconds(run));
  }
  for (int i = 0; i < warmRuns; ++i) t.replace = std::min(t.replace, Seconds(run));
  if (warmRuns == 0) t.warm = t.replace = t.cold;
  return t;
}

std::string Load() {
  std::ifstream in("/proc/loadavg");
  std::string a, b, c;
  in >> a >> b >> c;
  return a + " " + b + " " + c;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string treeFile = argc > 1 ? argv[1] : GROVECRAFT_LARGE_TREE;
  const int warmRuns = argc > 2 ? std::max(0, std::atoi(argv[2])) : 3;
  grove::bench::LoudUi ui;
  grove::Tree tree;
  grove::BuildDefaultTree(tree);
  if (!grove::OpenTreeFile(tree, ui, treeFile)) return 2;
  if (!grove::CreateSkeleton(tree, ui)) return 2;
  grove::SkinBranches(tree, ui);
  grove::GenerateLeaves(tree, ui);
  grove::BuildLeafMeshes(tree, ui);
  long long triangles = tree.It(1).LeafFaceTotal;
  for (int i = 1; i <= tree.IterationCount; ++i)
    if (tree.It(i).ExportMesh) triangles += tree.It(i).PolygonTotal;

  const fs::path work =
      fs::temp_directory_path() / ("grovecraft_gltf_bench_" + std::to_string(::getpid()));
  fs::create_directories(work);
  const std::string glb = (work / "large.glb").string();
  const std::string obj = (work / "large.obj").string();
  const std::string plain = (work / "plain.bin").string();
  std::printf("tree %s: %lld triangles; load before: %s\n", treeFile.c_str(), triangles,
              Load().c_str());

  // The glTF export first, in a fresh process, with the peak memory it reaches.
  const long long before = StatusBytes("VmRSS:");
  ResetPeak();
  bool ok = true;
  const double glbCold = Seconds([&] { ok &= grove::OutputGLTFFileTo(tree, ui, glb); });
  const long long peak = StatusBytes("VmHWM:");
  // again, with the library's code already paged in
  const long long beforeWarm = StatusBytes("VmRSS:");
  ResetPeak();
  ok &= grove::OutputGLTFFileTo(tree, ui, glb);
  const long long peakWarm = StatusBytes("VmHWM:");
  fs::remove(glb);
  Timing gltf = Measure(warmRuns, glb, [&] { ok &= grove::OutputGLTFFileTo(tree, ui, glb); });
  gltf.cold = glbCold;
  const auto size = static_cast<std::size_t>(fs::file_size(glb));

  const Timing objTime =
      Measure(warmRuns, obj, [&] { ok &= grove::OutputOBJFileTo(tree, ui, obj); });
  const auto objSize = static_cast<double>(fs::file_size(obj));

  // write() of a buffer as large as the glTF file, in 1 MiB pieces as the exports write.
  std::unique_ptr<char[]> buffer(new char[size]);
  std::memset(buffer.get(), 0x5a, size);
  const Timing plainTime = Measure(warmRuns, plain, [&] {
    const int fd = ::open(plain.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::size_t done = 0;
    while (fd >= 0 && done < size) {
      const ssize_t n =
          ::write(fd, buffer.get() + done, std::min<std::size_t>(size - done, 1 << 20));
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ok &= fd >= 0 && done == size;
    if (fd >= 0) ::close(fd);
  });
  fs::remove_all(work);
  if (!ok) {
    std::fprintf(stderr, "an export or the plain write failed\n");
    return 3;
  }

  const double mb = 1e6;
  auto row = [&](const char* name, const Timing& t, double bytes) {
    std::printf("%-12s", name);
    for (const double seconds : {t.cold, t.warm, t.replace})
      std::printf(" | %7.3f s %6.2f M tri/s %7.1f MB/s", seconds, triangles / seconds / 1e6,
                  bytes / seconds / mb);
    std::printf("\n");
  };
  std::printf("%-12s | %-37s | %-37s | %s\n", "", "cold (first run, new file)", "warm, new file",
              "warm, replacing the file");
  row("glTF (.glb)", gltf, static_cast<double>(size));
  row("OBJ", objTime, objSize);
  row("plain write", plainTime, static_cast<double>(size));
  std::printf("glTF file %.1f MB, OBJ file %.1f MB\n", size / mb, objSize / mb);
  std::printf(
      "glTF / OBJ triangles per second: cold %.2f, warm new file %.2f, warm replacing %.2f "
      "(target at least 4)\n",
      objTime.cold / gltf.cold, objTime.warm / gltf.warm, objTime.replace / gltf.replace);
  std::printf(
      "glTF / plain write bytes per second: cold %.0f %%, warm new file %.0f %%, warm "
      "replacing %.0f %% (target at least 60 %%)\n",
      100 * plainTime.cold / gltf.cold, 100 * plainTime.warm / gltf.warm,
      100 * plainTime.replace / gltf.replace);
  std::printf(
      "glTF export peak memory beyond the model: first run %.2f MB (with the glTF library's "
      "code paged in), second run %.2f MB; file %.2f MB (target at most the file)\n",
      (peak - before) / mb, (peakWarm - beforeWarm) / mb, size / mb);
  std::printf("load after: %s\n", Load().c_str());
  return 0;
}
