// The number of work threads never changes the result: the generated model and every file
// the command line writes are the same, bit for bit, with one thread and with several (three
// here, more than this machine's cores, so that the work is also cut unevenly).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "generation/leaves.h"
#include "generation/skeleton.h"
#include "generation/skin.h"
#include "model/random.h"
#include "model/templates.h"
#include "model/work_threads.h"
#include "support/cli_run.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"
#include "treefile/tree_file.h"

#if defined(__SANITIZE_ADDRESS__)
#define GROVE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GROVE_SANITIZED 1
#endif
#endif

namespace grove {
namespace {

namespace fs = std::filesystem;
using test::RunCli;
using test::TempFolder;

const fs::path LargeTreeFile = fs::path(GROVECRAFT_TEST_DATA) / ".." / ".." / "bench" / "large.gtf";

#ifdef GROVE_SANITIZED
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif

class ThreadCount : public ::testing::Test {
 protected:
  void TearDown() override { SetWorkThreads(1); }
};

struct Grown {
  OneBased<SkelBranch> branches;
  OneBased<Leaf> leaves;
  OneBased<Iteration> iterations;
  float chainAfterSkin = 0;
};

// Grows the tree through the three stages with `threads` work threads.
Grown Grow(const Tree& parameters, int threads) {
  SetWorkThreads(threads);
  Tree tree = parameters;
  test::RecordingUi ui;
  EXPECT_TRUE(CreateSkeleton(tree, ui));
  SkinBranches(tree, ui);
  const float chain = RandomChainValue();
  GenerateLeaves(tree, ui);
  BuildLeafMeshes(tree, ui);
  return {tree.Branches, tree.Leaves, tree.Iterations, chain};
}

TEST_F(ThreadCount, ModelIsTheSameForEveryThreadCount) {
  struct Case {
    std::string name;
    Tree tree;
  };
  std::vector<Case> cases;
  for (float seed : {1.0f, 7.0f, 31337.0f, 0.25f}) {
    Case c{"default tree, seed ", {}};
    c.name += std::to_string(seed);
    BuildDefaultTree(c.tree);
    c.tree.TreeSeed = seed;
    cases.push_back(std::move(c));
  }
  {
    Case c{"bench/large.gtf", {}};
    test::RecordingUi ui;
    ASSERT_TRUE(OpenTreeFile(c.tree, ui, LargeTreeFile.string()));
    // Under the sanitizers the large tree grows one level fewer (a fifth of its size).
    if (Sanitized) c.tree.IterationCount -= 1;
    cases.push_back(std::move(c));
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Grown one = Grow(c.tree, 1);
    ASSERT_GT(one.leaves.size(), 0);
    for (int threads : {2, 3}) {
      SCOPED_TRACE(threads);
      const Grown many = Grow(c.tree, threads);
      EXPECT_TRUE(many.branches == one.branches);
      EXPECT_TRUE(many.leaves == one.leaves);
      EXPECT_TRUE(many.iterations == one.iterations);
      EXPECT_EQ(many.chainAfterSkin, one.chainAfterSkin);
    }
  }
}

// Every regular file under `folder`: its path relative to the folder and its size.
std::map<std::string, std::uintmax_t> FilesUnder(const fs::path& folder) {
  std::map<std::string, std::uintmax_t> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), folder).string()] = entry.file_size();
  }
  return files;
}

// True when the two files hold the same bytes (read in blocks: the files run to hundreds of
// megabytes).
bool SameBytes(const fs::path& a, const fs::path& b) {
  std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
  std::vector<char> ba(1 << 20), bb(1 << 20);
  while (fa && fb) {
    fa.read(ba.data(), static_cast<std::streamsize>(ba.size()));
    fb.read(bb.data(), static_cast<std::streamsize>(bb.size()));
    if (fa.gcount() != fb.gcount() || !std::equal(ba.begin(), ba.begin() + fa.gcount(), bb.begin()))
      return false;
  }
  return !fa && !fb;
}

// Runs the command line with `threads` and every export into the folder threadsN of `io`;
// returns that folder.
fs::path ExportWith(const TempFolder& io, const std::string& tree, int threads) {
  std::string name = "threads";
  name += std::to_string(threads);
  const fs::path out = fs::path(io.Path()) / name;
  fs::create_directories(out / "library");
  const std::string args = tree + " --quiet --threads " + std::to_string(threads) + " --save '" +
                           (out / "tree.gtf").string() + "' --obj '" + (out / "tree.obj").string() +
                           "' --x '" + (out / "tree.x").string() + "' --gltf '" +
                           (out / "tree.glb").string() + "' --gltf-lod --pov '" +
                           (out / "library").string() + "'";
  const test::RunResult r = RunCli(io.Path(), args);
  EXPECT_EQ(r.status, 0) << r.err;
  return out;
}

TEST_F(ThreadCount, EveryExportIsByteIdenticalFromTheCommandLine) {
  std::vector<std::string> trees = {"", "--seed 7", "--seed 31337"};
  // The large tree writes about 900 MB per run: only in the optimised build.
  if (!Sanitized) trees.push_back(std::string("'").append(LargeTreeFile.string()).append("'"));
  for (const std::string& tree : trees) {
    SCOPED_TRACE(tree);
    TempFolder io;
    const fs::path oneFolder = ExportWith(io, tree, 1);
    const fs::path threeFolder = ExportWith(io, tree, 3);
    const std::map<std::string, std::uintmax_t> one = FilesUnder(oneFolder);
    // tree file, OBJ, DirectX, glTF, mesh include, tree include, object library
    ASSERT_GE(one.size(), 7u);
    EXPECT_EQ(FilesUnder(threeFolder), one);
    for (const auto& [name, size] : one) {
      SCOPED_TRACE(name);
      EXPECT_GT(size, 0u);
      EXPECT_TRUE(SameBytes(oneFolder / name, threeFolder / name));
    }
  }
}

TEST_F(ThreadCount, CommandLineRefusesABadThreadCount) {
  TempFolder io;
  for (const char* args : {"--threads", "--threads 0", "--threads 65", "--threads two",
                           "--threads=", "--threads 1.5", "--threads -2"}) {
    SCOPED_TRACE(args);
    const test::RunResult r = RunCli(io.Path(), std::string(args) + " --stages 0");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("grovecraft-cli: --threads needs", 0), 0u) << r.err;
  }
  const test::RunResult help = RunCli(io.Path(), "--help");
  EXPECT_NE(help.out.find("--threads N"), std::string::npos);
}

}  // namespace
}  // namespace grove
