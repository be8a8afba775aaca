// Export speed on the large benchmark tree: the OBJ and POV-Ray exports in megabytes per
// second, beside a plain loop that formats as many numbers with std::to_chars into a buffer
// and writes it (the exports should reach at least half its speed); and the whole road of
// the command line, three stages and the OBJ export with normals and texture coordinates,
// in triangles per second.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "export/mesh_walk.h"
#include "export/obj_export.h"
#include "export/pov_export.h"
#include "generation/leaves.h"
#include "generation/skeleton.h"
#include "generation/skin.h"
#include "model/tree.h"
#include "model/user_interface.h"
#include "support/large_tree.h"
#include "support/null_ui.h"

namespace {

namespace fs = std::filesystem;

fs::path WorkFolder() {
  const fs::path p = fs::temp_directory_path() / "grovecraft_export_bench";
  fs::create_directories(p / "library");
  return p;
}

// The generated large tree, built once; every branch exports normals and texture coordinates.
grove::Tree& LargeTree() {
  static grove::Tree tree = [] {
    grove::Tree t;
    grove::bench::LoudUi ui;
    grove::bench::BuildLargeBenchmarkTree(t);
    for (int i = 1; i <= t.IterationCount; ++i) {
      t.It(i).ExportNormals = t.It(i).ExportUV = true;
    }
    grove::CreateSkeleton(t, ui);
    grove::SkinBranches(t, ui);
    grove::GenerateLeaves(t, ui);
    grove::BuildLeafMeshes(t, ui);
    return t;
  }();
  return tree;
}

// Numbers in a text file: runs of digits, signs, points and exponents between separators.
int64_t CountNumbers(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> buf(1 << 20);
  int64_t count = 0;
  bool inNumber = false;
  bool comment = false;
  while (in) {
    in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
    for (std::streamsize i = 0; i < in.gcount(); ++i) {
      const char c = buf[static_cast<std::size_t>(i)];
      if (c == '#') comment = true;
      if (c == '\r' || c == '\n') comment = false;
      const bool part = !comment && ((c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'E');
      if (part && !inNumber) ++count;
      inNumber = part;
    }
  }
  return count;
}

void BM_ObjExport(benchmark::State& state) {
  grove::Tree& tree = LargeTree();
  grove::bench::LoudUi ui;
  const std::string path = (WorkFolder() / "large.obj").string();
  int64_t bytes = 0;
  for (auto _ : state) {
    grove::OutputOBJFileTo(tree, ui, path);
    bytes += static_cast<int64_t>(fs::file_size(path));
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ObjExport)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PovExport(benchmark::State& state) {
  grove::Tree& tree = LargeTree();
  grove::bench::LoudUi ui;
  const fs::path library = WorkFolder() / "library";
  int64_t bytes = 0;
  for (auto _ : state) {
    grove::OutputPOVFileTo(tree, ui, library.string());
    for (const auto& e : fs::directory_iterator(library / "trees" / tree.TreeName)) {
      bytes += static_cast<int64_t>(e.file_size());
    }
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_PovExport)->Unit(benchmark::kMillisecond)->UseRealTime();

// The plain loop: as many numbers as the OBJ file holds (the tree's vertex coordinates, over
// and over), each formatted with std::to_chars into a 1 MiB buffer, written when full.
void BM_ToCharsBaseline(benchmark::State& state) {
  grove::Tree& tree = LargeTree();
  grove::bench::LoudUi ui;
  const fs::path obj = WorkFolder() / "large.obj";
  if (!fs::exists(obj)) grove::OutputOBJFileTo(tree, ui, obj.string());
  const int64_t numbers = CountNumbers(obj);
  // the exported coordinates, already cut to five decimals, so that the texts are as long
  // as the file's
  const double scale = grove::ExportScale(tree);
  std::vector<double> values;
  for (const grove::SkelBranch& b : tree.Branches) {
    for (const grove::MeshVertex& v : b.Vertices) {
      for (double c : {v.Position.X, v.Position.Y, v.Position.Z}) {
        values.push_back(std::floor(scale * c * 1e5) / 1e5);
      }
    }
  }
  if (values.empty()) values.push_back(0.123);
  const std::string path = (WorkFolder() / "baseline.txt").string();
  std::vector<char> buffer(1 << 20);
  int64_t bytes = 0;
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::size_t used = 0;
    std::size_t k = 0;
    for (int64_t n = 0; n < numbers; ++n) {
      if (buffer.size() - used < 40) {
        std::fwrite(buffer.data(), 1, used, f);
        bytes += static_cast<int64_t>(used);
        used = 0;
      }
      char* end = std::to_chars(buffer.data() + used, buffer.data() + buffer.size(), values[k]).ptr;
      *end++ = ' ';
      used = static_cast<std::size_t>(end - buffer.data());
      if (++k == values.size()) k = 0;
    }
    std::fwrite(buffer.data(), 1, used, f);
    bytes += static_cast<int64_t>(used);
    std::fclose(f);
  }
  state.SetBytesProcessed(bytes);
  state.counters["numbers"] = static_cast<double>(numbers);
}
BENCHMARK(BM_ToCharsBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

// Three stages and the OBJ export (normals and texture coordinates on), as the command line
// runs them on the large tree.
void BM_StagesAndObjExport(benchmark::State& state) {
  grove::bench::LoudUi ui;
  const std::string path = (WorkFolder() / "large_e2e.obj").string();
  int64_t triangles = 0;
  for (auto _ : state) {
    grove::Tree t;
    grove::bench::BuildLargeBenchmarkTree(t);
    for (int i = 1; i <= t.IterationCount; ++i) t.It(i).ExportNormals = t.It(i).ExportUV = true;
    grove::CreateSkeleton(t, ui);
    grove::SkinBranches(t, ui);
    grove::GenerateLeaves(t, ui);
    grove::BuildLeafMeshes(t, ui);
    grove::OutputOBJFileTo(t, ui, path);
    triangles += t.It(1).LeafFaceTotal;
    for (int i = 1; i <= t.IterationCount; ++i) triangles += t.It(i).PolygonTotal;
  }
  state.counters["triangles_per_second"] =
      benchmark::Counter(static_cast<double>(triangles), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StagesAndObjExport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
