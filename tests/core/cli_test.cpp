// The command-line program, run as a separate process.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "generation/leaves.h"
#include "model/iteration_edits.h"
#include "model/templates.h"
#include "support/cli_run.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"
#include "treefile/tree_file.h"

namespace grove {
namespace {

namespace fs = std::filesystem;

using test::ReadAll;
using test::RunResult;

// Each test gets a scratch folder of its own, named after the process id and the test, so runs of
// the binary in parallel and tests within one run never share files.
class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("grovecraft_cli_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clearing first removes anything left by an earlier run that stopped before TearDown, so each
    // test starts from an empty folder.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Callers wrap paths in single quotes before adding them to the argument text.
  RunResult Run(const std::string& args) { return test::RunCli(dir_, args); }

  // A tree file written by the program's own writer.
  std::string SaveTree(Tree& tree, const std::string& name) {
    test::RecordingUi ui;
    const std::string path = (dir_ / name).string();
    EXPECT_TRUE(SaveTreeFileAs(tree, ui, path));
    // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function that
    // returns a value. The path comes back already quoted, ready to paste into a Run argument
    // string.
    return "'" + path + "'";
  }

  // Counts '\n' characters, so a last line without a newline is not counted: "a\nb" gives 1, "a\n"
  // gives 1. The tests use it to demand exactly one newline-ended error line.
  static int LineCount(const std::string& s) {
    int n = 0;
    for (char c : s) n += c == '\n';
    return n;
  }

  fs::path dir_;
};

// With no arguments the program grows the default tree through all stages. Identical output for
// "--stages 3" and "--seed 1" proves those are the defaults.
TEST_F(CliTest, DefaultTreeRunsAllStagesAndRepeatsExactly) {
  const RunResult a = Run("");
  ASSERT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(a.err, "");  // no terminal: no progress bar
  // rfind(x, 0) == 0 is a starts-with test: the output must open with a rule of 48 dashes followed
  // by the totals line.
  EXPECT_EQ(a.out.rfind(std::string(48, '-') + "\nTotals: 121 Branches, ", 0), 0u) << a.out;
  EXPECT_NE(a.out.find("Branch Vertices"), std::string::npos);
  EXPECT_NE(a.out.find("Leaf Count: 162"), std::string::npos);
  const RunResult b = Run("--stages 3");
  EXPECT_EQ(b.out, a.out);
  // The fixed default seed is 1.
  EXPECT_EQ(Run("--seed 1").out, a.out);
  // The "--seed=N" form is accepted too, and a different seed must change the printed result.
  const RunResult other = Run("--seed=5");
  ASSERT_EQ(other.status, 0);
  EXPECT_NE(other.out, a.out);
}

TEST_F(CliTest, StagesQuietAndHelp) {
  RunResult r = Run("--stages 0");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  r = Run("--stages 1");
  EXPECT_EQ(r.status, 0);
  // One stage prints exactly two newline-ended lines.
  EXPECT_EQ(LineCount(r.out), 2);
  r = Run("--quiet");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  r = Run("--help");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("Usage: grovecraft-cli [TREE.gtf]", 0), 0u);
  // Every option must be named somewhere in the help text.
  for (const char* option : {"--seed", "--stages", "--quiet", "--save", "--obj", "--x", "--pov"})
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

TEST_F(CliTest, UsageErrorsExitOneWithOneLine) {
  // Each case is a malformed command line: a missing or non-numeric value, an out-of-range seed or
  // stage count, a value on a plain flag, two input files, or conflicting outputs.
  for (const char* args : {"--bogus", "--seed", "--seed abc", "--seed 1e99",
                           "--seed=", "--stages 4", "--stages=-1", "--quiet=yes", "a.gtf b.gtf",
                           "--obj", "--", "--obj - --x /dev/stdout", "--save - --obj -"}) {
    SCOPED_TRACE(args);
    const RunResult r = Run(args);
    // Usage errors exit 1, print nothing on stdout and give one stderr line prefixed with the
    // program name.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(LineCount(r.err), 1) << r.err;
    EXPECT_EQ(r.err.rfind("grovecraft-cli: ", 0), 0u);
  }
}

TEST_F(CliTest, BadInputExitsTwoWithOneLine) {
  RunResult r = Run("'" + (dir_ / "missing.gtf").string() + "'");
  // Problems with the input file exit 2, which keeps them apart from usage errors (1).
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(LineCount(r.err), 1) << r.err;
  EXPECT_NE(r.err.find("missing.gtf"), std::string::npos);

  // A FIFO is refused at once, not opened to wait for a writer.
  ASSERT_EQ(::mkfifo((dir_ / "pipe.gtf").c_str(), 0666), 0);
  r = Run("'" + (dir_ / "pipe.gtf").string() + "'");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(LineCount(r.err), 1) << r.err;
  EXPECT_NE(r.err.find("pipe.gtf: not a regular file"), std::string::npos) << r.err;

  // Text with CRLF endings that is not a tree file must still fail with a single line.
  std::ofstream(dir_ / "garbage.gtf") << "not a tree\r\nat all\r\n";
  r = Run("'" + (dir_ / "garbage.gtf").string() + "'");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(LineCount(r.err), 1) << r.err;

  // A tree whose branch count grows beyond any memory.
  Tree huge;
  // Twenty iterations, each spec duplicated four times with children at every level and
  // CopySegment off, make the branch count multiply level by level. The program must refuse the
  // file with "Tree too large" instead of trying to grow it.
  BuildDefaultTree(huge);
  while (huge.IterationCount < 20) AddIteration(huge);
  ResetRadii(huge);
  for (int a = 1; a < 20; ++a) {
    huge.Iterations[a].CopySegment = false;
    for (BranchSpec& s : huge.Iterations[a].BranchSpecs) {
      s.Dupes = 4;
      s.HasChildren = true;
    }
  }
  r = Run(SaveTree(huge, "huge.gtf"));
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(LineCount(r.err), 1) << r.err;
  // Only the fixed prefix is checked; the rest of the message is free.
  EXPECT_EQ(r.err.rfind("grovecraft-cli: Tree too large: ", 0), 0u) << r.err;
}

TEST_F(CliTest, LeavesRefusedOnATreeWithoutLeaves) {
  Tree bare;
  BuildDefaultTree(bare);
  // Zeroing only iteration 5's leaf tips is enough to leave the tree without leaves, as the assert
  // confirms.
  bare.Iterations[5].LeafTipCount = 0;
  ASSERT_FALSE(TreeHasLeaves(bare));
  const std::string file = SaveTree(bare, "bare.gtf");
  RunResult r = Run(file);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "grovecraft-cli: " + std::string(NoLeavesWarning) + "\n");
  // Stopping at stage 2, before the leaves, the same file runs normally.
  r = Run(file + " --stages 2");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("File Opened: "), std::string::npos);
}

TEST_F(CliTest, SavesAndExportsAfterTheStages) {
  const fs::path saved = dir_ / "saved.gtf";
  const fs::path obj = dir_ / "tree.obj";
  const fs::path x = dir_ / "tree.x";
  fs::create_directories(dir_ / "library");
  // All four outputs are written in one run, after the default three stages.
  const RunResult r = Run("--seed 7 --save '" + saved.string() + "' --obj '" + obj.string() +
                          "' --x '" + x.string() + "' --pov '" + (dir_ / "library").string() + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_GT(fs::file_size(obj), 0u);
  EXPECT_GT(fs::file_size(x), 0u);
  // The library export creates a "trees" folder inside the folder it is given.
  EXPECT_TRUE(fs::exists(dir_ / "library" / "trees"));
  // The saved file carries the seed: loading it grows the same skeleton.
  const RunResult again = Run("'" + saved.string() + "' --stages 1");
  const RunResult direct = Run("--seed 7 --stages 1");
  ASSERT_EQ(again.status, 0) << again.err;
  // The comparison starts at "Totals: " because a run from a file prints a "File Opened: " header
  // that the direct run lacks.
  EXPECT_EQ(again.out.substr(again.out.find("Totals: ")),
            direct.out.substr(direct.out.find("Totals: ")));
  // An export the model is not ready for is a usage error, with its reason.
  fs::remove(obj);
  for (const char* stages : {"1", "2"}) {
    const RunResult early =
        Run(std::string("--stages ") + stages + " --obj '" + obj.string() + "'");
    EXPECT_EQ(early.status, 1);
    EXPECT_EQ(early.err,
              "grovecraft-cli: cannot export before all three stages have run (the exports need "
              "--stages 3)\n");
    EXPECT_FALSE(fs::exists(obj));
  }
}

TEST_F(CliTest, ExportRefusesATreeNameThatWouldLeaveTheLibrary) {
  Tree tree;
  BuildDefaultTree(tree);
  // A name holding ".." would lead the export out of the library folder. The checks below look at
  // the places it would reach, and at the "trees" folder, which must not be created either.
  tree.TreeName = "../../escaped";
  const std::string file = SaveTree(tree, "hostile.gtf");
  fs::create_directories(dir_ / "lib" / "deep");
  const RunResult r = Run(file + " --quiet --pov '" + (dir_ / "lib" / "deep").string() + "'");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("the tree name \"../../escaped\" contains \".\""), std::string::npos)
      << r.err;
  EXPECT_EQ(LineCount(r.err), 1) << r.err;
  EXPECT_FALSE(fs::exists(dir_ / "escaped"));
  EXPECT_FALSE(fs::exists(dir_ / "lib" / "deep" / "trees"));
}

}  // namespace
}  // namespace grove
