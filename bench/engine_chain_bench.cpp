// The level chain for real-time engines on the ready trees: per tree the triangles of each
// level, the average cache miss ratio of its meshes before and after they are ordered for the
// graphics processor, and each level's silhouette agreement with LOD0 (or, for a budgeted
// LOD0, with the full tree) where it is first shown (the .glb's size: the command line's
// --gltf-engine). Then the whole chain
// written as a .glb file (--speed): English_Oak grown (timed apart), then its chain exported
// cold (the first in the process, the renderer opened from nothing) beside warm (the best of
// three after it), in wall time, with the machine's load.
// With --pictures FOLDER, also saves per tree every level side by side, per level the two
// masks compared (reference above, level below, where they differ underneath) and the
// impostor's atlas.
//   engine_chain_bench --speed
//   engine_chain_bench [--budget N] [--no-agreement] [--pictures FOLDER] [NAME...]
//   (default: every ready tree)
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/bark_levels.h"
#include "engine/engine_materials.h"
#include "engine/impostor.h"
#include "engine/leaf_cards.h"
#include "engine/level_chain.h"
#include "engine/picture_files.h"
#include "engine/silhouette.h"
#include "export/gltf_export.h"
#include "generation/leaves.h"
#include "generation/skeleton.h"
#include "generation/skin.h"
#include "headless/headless_renderer.h"
#include "model/large_pages.h"
#include "model/templates.h"
#include "model/work_threads.h"
#include "support/null_ui.h"
#include "treefile/presets.h"
#include "treefile/tree_file.h"

namespace {

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

long MinorFaults() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return use.ru_minflt;
}

double CpuSeconds() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
         1e-6 * static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec);
}

std::string Load() {
  char text[128] = "?";
  if (FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (!std::fgets(text, sizeof text, f)) text[0] = 0;
    std::fclose(f);
  }
  std::string s = text;
  while (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

bool Grow(const std::string& folder, const std::string& name, grove::Tree& tree) {
  grove::bench::LoudUi ui;
  grove::BuildDefaultTree(tree);
  if (!grove::OpenTreeFile(tree, ui, grove::PresetPath(folder, name), true)) return false;
  if (!grove::CreateSkeleton(tree, ui)) return false;
  grove::SkinBranches(tree, ui);
  if (grove::TreeHasLeaves(tree)) {
    grove::GenerateLeaves(tree, ui);
    grove::BuildLeafMeshes(tree, ui);
  }
  return true;
}

double Acmr(const grove::GpuOrderStats& a, const grove::GpuOrderStats& b, int64_t ta, int64_t tb,
            bool after) {
  const double t = static_cast<double>(ta + tb);
  if (t == 0) return 0;
  return ((after ? a.AcmrAfter : a.AcmrBefore) * static_cast<double>(ta) +
          (after ? b.AcmrAfter : b.AcmrBefore) * static_cast<double>(tb)) /
         t;
}

void Save(const std::string& path, const grove::Picture& picture) {
  const std::string png = grove::EncodePng(picture);
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(png.data(), 1, png.size(), f);
    std::fclose(f);
  }
}

// Every level side by side at the same size, from the same direction (30 degrees round,
// 5 above the horizon), on a light grey ground: LOD0 .. LOD3 and the camera-facing impostor.
void SaveLevels(const std::string& path, const grove::LevelChain& chain,
                const grove::EngineMaterials& materials, grove::ViewRenderer& renderer) {
  constexpr int Side = 360;
  std::vector<grove::DrawMesh> meshes;
  std::vector<std::pair<int, int>> ranges;
  for (const grove::EngineLevel& level : chain.Levels) {
    const std::vector<grove::DrawMesh> list = grove::LevelDrawList(level, materials);
    ranges.emplace_back(static_cast<int>(meshes.size()), static_cast<int>(list.size()));
    meshes.insert(meshes.end(), list.begin(), list.end());
  }
  const grove::EngineMesh card = grove::FacingCard(chain.Last, 30);
  ranges.emplace_back(static_cast<int>(meshes.size()), 1);
  meshes.push_back({&card, &chain.Last.Colour, {1, 1, 1, 1}, true});
  const grove::FileBox box = grove::BoxOf(chain.Levels[0].Bark);
  const float half = std::max(box.Max[1] - box.Min[1], 2 * chain.Last.Reach) * 0.55f;
  std::vector<grove::DrawView> views;
  const double a = 30 * 3.14159265358979 / 180, e = 5 * 3.14159265358979 / 180;
  for (std::size_t k = 0; k < ranges.size(); ++k) {
    grove::DrawView v = grove::ViewToward(
        {0, (box.Min[1] + std::max(box.Max[1], chain.Last.Top)) / 2, 0},
        {static_cast<float>(std::sin(a) * std::cos(e)), static_cast<float>(std::sin(e)),
         static_cast<float>(std::cos(a) * std::cos(e))},
        half);
    v.X = static_cast<int>(k) * 2 * Side;
    v.Width = v.Height = 2 * Side;
    v.FirstMesh = ranges[k].first;
    v.MeshCount = ranges[k].second;
    views.push_back(v);
  }
  grove::DrawResult drawn;
  std::string error;
  if (!renderer.Draw(meshes, views, static_cast<int>(ranges.size()) * 2 * Side, 2 * Side, false,
                     drawn, error))
    return;
  grove::Picture p = grove::HalveDrawn(drawn.Colour);
  for (std::size_t i = 0; i < p.Rgba.size(); i += 4) {
    const int alpha = p.Rgba[i + 3];
    for (int c = 0; c < 3; ++c)
      p.Rgba[i + static_cast<std::size_t>(c)] = static_cast<uint8_t>(
          (p.Rgba[i + static_cast<std::size_t>(c)] * alpha + 225 * (255 - alpha)) / 255);
    p.Rgba[i + 3] = 255;
  }
  Save(path, p);
}

// The whole chain of English_Oak into a .glb file: cold, then the best of three warm. Every
// core works, as on the command line; the growth before it is timed apart.
int Speed(const std::string& folder) {
  grove::SetWorkThreads(grove::MachineCores());
  grove::Tree tree;
  const double growStart = Now();
  if (!Grow(folder, "English_Oak", tree)) return 1;
  const double growSeconds = Now() - growStart;
  const std::string path = "/tmp/engine_chain_bench_" + std::to_string(::getpid()) + ".glb";
  // Wall time and the processor time of every thread (which the machine's other work does
  // not stretch), in seconds.
  struct Run {
    double Wall = -1, Cpu = -1;
    long Faults = 0;  // first touches of memory (minor page faults)
  };
  auto once = [&] {
    grove::bench::LoudUi ui;
    const double start = Now(), cpuStart = CpuSeconds();
    const long faultsStart = MinorFaults();
    std::string error;
    grove::GltfOptions options;
    options.EngineLevels = true;
    options.Renderer = grove::HeadlessRenderer(error);
    if (options.Renderer == nullptr || !grove::OutputGLTFFileTo(tree, ui, path, options)) {
      std::fprintf(stderr, "the export failed: %s\n", error.c_str());
      return Run();
    }
    return Run{Now() - start, CpuSeconds() - cpuStart, MinorFaults() - faultsStart};
  };
  std::printf("load before: %s\n", Load().c_str());
  const Run cold = once();
  Run warm{1e9, 1e9};
  for (int i = 0; i < 3; ++i) {
    const Run r = once();
    if (r.Wall < 0) warm = r;
    if (warm.Wall >= 0 && r.Wall < warm.Wall) warm = r;
  }
  std::remove(path.c_str());
  std::printf("English_Oak grown in %.3f s; %d threads\n", growSeconds, grove::WorkThreads());
  std::printf(
      "English_Oak level chain into a .glb: cold %.3f s (processor %.3f s, %ld page faults), "
      "warm %.3f s (processor %.3f s, %ld page faults; best of 3)\n",
      cold.Wall, cold.Cpu, cold.Faults, warm.Wall, warm.Cpu, warm.Faults);
  std::printf("load after: %s\n", Load().c_str());
  return cold.Wall < 0 || warm.Wall < 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  grove::RestartWithLargePageHeaps(argv);  // as the command line does
  int64_t budget = 0;
  bool agreement = true;
  bool speed = false;
  std::string pictures;
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--budget") == 0 && i + 1 < argc)
      budget = std::atoll(argv[++i]);
    else if (std::strcmp(argv[i], "--pictures") == 0 && i + 1 < argc)
      pictures = argv[++i];
    else if (std::strcmp(argv[i], "--speed") == 0)
      speed = true;
    else if (std::strcmp(argv[i], "--no-agreement") == 0)
      agreement = false;
    else
      names.push_back(argv[i]);
  }
  const std::string folder = grove::PresetFolder(grove::RunningProgramFolder());
  if (speed) return Speed(folder);
  if (names.empty()) names = grove::PresetNames(folder);
  std::string error;
  const double openStart = Now();
  grove::ViewRenderer* renderer = grove::HeadlessRenderer(error);
  if (renderer == nullptr) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const double openSeconds = Now() - openStart;
  std::printf("load %s; renderer opened in %.3f s\n", Load().c_str(), openSeconds);
  std::printf("%-16s %5s %9s %12s %9s %9s\n", "tree", "level", "triangles", "ACMR", "agreement",
              "build s");
  for (const std::string& name : names) {
    grove::Tree tree;
    if (!Grow(folder, name, tree)) {
      std::fprintf(stderr, "%s: cannot grow\n", name.c_str());
      return 1;
    }
    std::string notes;
    const grove::EngineMaterials materials = grove::LoadEngineMaterials(tree, 0, notes);
    grove::LevelChain chain;
    const double start = Now();
    if (!grove::BuildLevelChain(tree, materials, {budget}, *renderer, chain, error)) {
      std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
      return 1;
    }
    const double seconds = Now() - start;
    if (!pictures.empty()) {
      Save(pictures + "/" + name + "_impostor_colour.png", chain.Last.Colour);
      Save(pictures + "/" + name + "_impostor_normals.png", chain.Last.Normals);
      SaveLevels(pictures + "/" + name + "_levels.png", chain, materials, *renderer);
    }
    // The reference: LOD0, or the full tree when LOD0 is budgeted.
    grove::EngineLevel full;
    full.Bark = grove::FullBark(tree);
    full.Foliage = grove::LeafFans(tree);
    full.Form = full.Foliage.Empty() ? grove::FoliageForm::None : grove::FoliageForm::Fans;
    const bool budgeted =
        chain.Levels[0].Form != full.Form || chain.Levels[0].Triangles() != full.Triangles();
    const std::vector<grove::DrawMesh> reference =
        grove::LevelDrawList(budgeted ? full : chain.Levels[0], materials);
    grove::ChainAgreement agreements;
    std::vector<grove::Picture> masks;
    const double measureStart = Now();
    if (agreement &&
        !grove::MeasureChain(reference, !budgeted, chain, materials, tree.TreeHeight, *renderer,
                             agreements, error, pictures.empty() ? nullptr : &masks)) {
      std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
      return 1;
    }
    const double measureSeconds = Now() - measureStart;
    for (std::size_t k = 0; k < masks.size(); ++k)
      if (masks[k].Width > 0)
        Save(pictures + "/" + name + "_mask_LOD" +
                 (k <= grove::MeshLevels ? std::to_string(k) : std::string("4_crossed")) + ".png",
             masks[k]);
    for (int k = 0; k <= grove::MeshLevels; ++k) {
      const bool impostor = k == grove::MeshLevels;
      const double agree =
          agreement && (k > 0 || budgeted) ? agreements.Level[static_cast<std::size_t>(k)] : -1;
      const double crossed = agreement && impostor ? agreements.Crossed : -1;
      int64_t triangles = 0;
      double before = 0, after = 0;
      if (impostor) {
        triangles = chain.Last.Crossed.Triangles();
        before = chain.ImpostorOrder.AcmrBefore;
        after = chain.ImpostorOrder.AcmrAfter;
      } else {
        const grove::EngineLevel& l = chain.Levels[static_cast<std::size_t>(k)];
        triangles = l.Triangles();
        before =
            Acmr(l.BarkOrder, l.FoliageOrder, l.Bark.Triangles(), l.Foliage.Triangles(), false);
        after = Acmr(l.BarkOrder, l.FoliageOrder, l.Bark.Triangles(), l.Foliage.Triangles(), true);
      }
      char acmr[32];
      std::snprintf(acmr, sizeof acmr, "%.3f>%.3f", before, after);
      std::printf("%-16s %5d %9lld %12s %9s %9s", k == 0 ? name.c_str() : "", k,
                  static_cast<long long>(triangles), acmr,
                  agree < 0 ? "-" : std::to_string(agree).substr(0, 5).c_str(),
                  k == 0 ? std::to_string(seconds).substr(0, 5).c_str() : "");
      if (crossed >= 0)
        std::printf("  (crossed cards %.3f; measured in %.1f s)", crossed, measureSeconds);
      std::printf("\n");
    }
    std::fflush(stdout);
  }
  return 0;
}
