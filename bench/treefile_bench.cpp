// Writing and reading a 20-iteration tree file, and the number writers the files and exports
// use.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "generation/skeleton.h"
#include "model/iteration_edits.h"
#include "model/number_format.h"
#include "model/templates.h"
#include "support/large_tree.h"
#include "support/null_ui.h"
#include "treefile/file_access.h"
#include "treefile/tree_file.h"

namespace {

using QuietUi = grove::bench::NullUi;

grove::Tree TwentyIterationTree() {
  grove::Tree tree;
  grove::BuildDefaultTree(tree);
  while (tree.IterationCount < 20) grove::AddIteration(tree);
  grove::ResetRadii(tree);
  return tree;
}

void BM_WriteTreeFile20(benchmark::State& state) {
  const grove::Tree tree = TwentyIterationTree();
  std::size_t bytes = 0;
  for (auto _ : state) {
    // A fixed save date keeps the text the same on every pass and in every run.
    std::string text = grove::TreeFileText(tree, {1, 1, 2026});
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  // Bytes per pass times passes, so the report gives a write speed in bytes per second.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteTreeFile20)->Unit(benchmark::kMicrosecond);

void BM_ReadTreeFile20(benchmark::State& state) {
  const grove::Tree source = TwentyIterationTree();
  const std::string text = grove::TreeFileText(source, {1, 1, 2026});
  // Each pass loads the same text over this one tree, which starts as a copy of the tree the text
  // came from.
  grove::Tree tree = source;
  QuietUi ui;
  std::string refusal;
  for (auto _ : state) {
    // A refusal marks the run as skipped with an error instead of timing it as a good read.
    if (!grove::LoadTreeFileText(tree, ui, text, "bench.gtf", refusal))
      state.SkipWithError("refused");
    benchmark::DoNotOptimize(tree.IterationCount);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadTreeFile20)->Unit(benchmark::kMicrosecond);

// Cuts out the line that starts at the save-date marker, through its newline, so texts saved on
// different days compare equal: for "a\n# File saved on: X\nb" it returns "a\nb".
std::string WithoutDate(const std::string& text) {
  const std::size_t at = text.find("# File saved on: ");
  if (at == std::string::npos) return text;
  return text.substr(0, at) + text.substr(text.find('\n', at) + 1);
}

// Empty when the two trees grow the same skeleton (the same seed and parameters), else how
// they differ. Two trees whose files read alike can still differ where a file cannot hold a
// value exactly, as a seed once could not.
std::string SkeletonDifference(grove::Tree a, grove::Tree b) {
  QuietUi ui;
  // The seed is compared first: different seeds already mean different skeletons, so neither
  // skeleton needs growing.
  if (a.TreeSeed != b.TreeSeed) return "the seeds differ";
  if (!grove::CreateSkeleton(a, ui) || !grove::CreateSkeleton(b, ui)) return "a skeleton refused";
  auto nodes = [](const grove::Tree& t) {
    long long n = 0;
    for (const grove::SkelBranch& branch : t.Branches) n += branch.NodeCount();
    return n;
  };
  // Branch count, total node count and MaxY, compared exactly, stand for the skeleton as a whole.
  if (a.BranchCount() != b.BranchCount() || nodes(a) != nodes(b) || a.MaxY != b.MaxY)
    return "the skeletons differ";
  return {};
}

// bench/large.gtf, the large benchmark tree as a file for the command line: checked against
// BuildLargeBenchmarkTree (the texts, and the skeletons both grow), then read.
void BM_ReadLargeTreeFile(benchmark::State& state) {
  // Found beside this source file through __FILE__, so the benchmark reads it wherever it is
  // built.
  const std::string path = (std::filesystem::path(__FILE__).parent_path() / "large.gtf").string();
  std::string text, error;
  if (!grove::ReadWholeFile(path, grove::TreeFileSizeLimit, text, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  grove::Tree large;
  grove::bench::BuildLargeBenchmarkTree(large);
  // The texts must match once the date lines are dropped, else the file is stale and the benchmark
  // stops.
  if (WithoutDate(text) != WithoutDate(grove::TreeFileText(large, {1, 1, 2026}))) {
    state.SkipWithError("bench/large.gtf differs from BuildLargeBenchmarkTree: write it anew");
    return;
  }
  grove::Tree fromFile = large;
  QuietUi checkUi;
  std::string why;
  if (!grove::LoadTreeFileText(fromFile, checkUi, text, path, why) ||
      !(why = SkeletonDifference(large, fromFile)).empty()) {
    why = "bench/large.gtf does not grow BuildLargeBenchmarkTree's tree: " + why;
    state.SkipWithError(why.c_str());
    return;
  }
  // The timed loop reads the file over one tree, copied from large once before it.
  grove::Tree tree = large;
  QuietUi ui;
  std::string refusal;
  for (auto _ : state) {
    if (!grove::LoadTreeFileText(tree, ui, text, path, refusal)) state.SkipWithError("refused");
    benchmark::DoNotOptimize(tree.IterationCount);
  }
}
BENCHMARK(BM_ReadLargeTreeFile)->Unit(benchmark::kMicrosecond);

// Seed 3 gives the same 65,536 values in [-20, 20) on every run, so the number writers are
// compared on the same input.
std::vector<double> Coordinates() {
  std::mt19937_64 gen(3);
  std::uniform_real_distribution<double> d(-20, 20);
  std::vector<double> v(1 << 16);
  for (double& x : v) x = d(gen);
  return v;
}

void BM_AppendPovRoundedDown(benchmark::State& state) {
  const std::vector<double> values = Coordinates();
  std::string out;
  for (auto _ : state) {
    out.clear();
    for (double v : values) {
      grove::AppendPovRoundedDown(out, v, 4);
      out.push_back(',');
    }
    benchmark::DoNotOptimize(out.data());
  }
  // Values written per pass times passes gives values per second.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * values.size()));
}
BENCHMARK(BM_AppendPovRoundedDown);

void BM_AppendBlankSigned(benchmark::State& state) {
  const std::vector<double> values = Coordinates();
  std::string out;
  for (auto _ : state) {
    out.clear();
    for (double v : values) grove::AppendBlankSigned(out, v);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * values.size()));
}
BENCHMARK(BM_AppendBlankSigned);

void BM_AppendInteger(benchmark::State& state) {
  std::string out;
  for (auto _ : state) {
    out.clear();
    for (int i = 0; i < 65536; ++i) {
      // i * 37 runs from 0 to 65,535 * 37 = 2,424,795, so the integers have from one to seven
      // digits.
      grove::AppendInteger(out, i * 37);
      out.push_back(',');
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 65536));
}
BENCHMARK(BM_AppendInteger);

}  // namespace

BENCHMARK_MAIN();
