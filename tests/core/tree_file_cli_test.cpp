// Tree files on the command line: loading before the stages, --save after them, and bad
// files or failed saves reported on standard error with exit status 2.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace grove {
namespace {

struct Result {
  int status = -1;
  std::string out, err;
};

// `shellSetup` runs in the shell before the program starts (limits, ignored signals).
Result RunCli(const test::TempFolder& folder, const std::string& args,
              const std::string& shellSetup = "") {
  const std::string command = shellSetup + "'" + GROVECRAFT_CLI + "' " + args + " >'" +
                              folder.File("out.txt") + "' 2>'" + folder.File("err.txt") +
                              "' </dev/null";
  const int raw = std::system(command.c_str());
  Result r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = test::ReadFile(folder.File("out.txt"));
  r.err = test::ReadFile(folder.File("err.txt"));
  return r;
}

std::string WithoutDate(const std::string& text) {
  const std::size_t at = text.find("# File saved on: ");
  return text.substr(0, at) + text.substr(text.find('\n', at) + 1);
}

TEST(TreeFileCli, LoadsAndSavesWithoutChangingTheFile) {
  test::TempFolder folder;
  const std::string fixture = std::string(GROVECRAFT_TEST_DATA) + "/treefile/default_tree.gtf";
  const std::string saved = folder.File("saved.gtf");
  const Result r = RunCli(folder, "'" + fixture + "' --stages 0 --save '" + saved + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("File Opened: " + fixture), std::string::npos);
  EXPECT_NE(r.out.find("File Saved as: " + saved), std::string::npos);
  EXPECT_EQ(WithoutDate(test::ReadFile(saved)), WithoutDate(test::ReadFile(fixture)));
}

TEST(TreeFileCli, BadFilesAndFailedSavesExitWithTwo) {
  test::TempFolder folder;
  const std::string notATree = std::string(GROVECRAFT_TEST_DATA) + "/treefile/not_a_tree.gtf";
  for (const std::string& file : {notATree, folder.File("missing.gtf"), folder.Path()}) {
    const Result r = RunCli(folder, "'" + file + "' --stages 0");
    EXPECT_EQ(r.status, 2) << file;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.rfind("grovecraft-cli: ", 0), 0u) << r.err;
  }
  const Result r = RunCli(folder, "--stages 0 --save '" + folder.File("no/such/t.gtf") + "'");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out.find("File Saved as: "), std::string::npos);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;

  // The disk fills up while the tree file is written over an existing one: the old file
  // stays as it was and no partial file is left behind.
  const std::string target = folder.Write("keep.gtf", "old");
  const Result full =
      RunCli(folder, "--stages 0 --save '" + target + "'", "trap '' XFSZ; ulimit -f 1; ");
  EXPECT_EQ(full.status, 2);
  EXPECT_EQ(full.out.find("File Saved as: "), std::string::npos);
  EXPECT_NE(full.err.find("Cannot write " + target), std::string::npos) << full.err;
  EXPECT_EQ(test::ReadFile(target), "old");
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder.Path())) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"err.txt", "keep.gtf", "out.txt"}));
}

}  // namespace
}  // namespace grove
