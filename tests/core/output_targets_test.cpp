// The command line's save and exports written onto every kind of target a user can name: each
// is refused or written as it should be, and nothing else in the folder changes (every other
// entry keeps its kind, inode, bytes and link text). And an export killed midway leaves the
// old file and nothing else.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "support/cli_run.h"
#include "support/temp_folder.h"

namespace grove {
namespace {

namespace fs = std::filesystem;

using test::RunCli;
using test::RunResult;

std::string Quoted(const fs::path& p) {
  std::string quoted = "'";
  quoted += p.string();
  quoted += "'";
  return quoted;
}

// One entry of a folder as lstat and the bytes show it.
struct Entry {
  mode_t type = 0;
  ino_t inode = 0;
  std::string bytes;  // regular files: the content; links: where they point
  bool operator==(const Entry&) const = default;
};

void PrintTo(const Entry& e, std::ostream* os) {
  *os << "{type " << std::oct << e.type << std::dec << ", inode " << e.inode << ", "
      << e.bytes.size() << " bytes \"" << e.bytes.substr(0, 24) << "\"}";
}

// Equal texts, shown by their length and first difference when not.
::testing::AssertionResult SameBytes(const std::string& a, const std::string& b) {
  if (a == b) return ::testing::AssertionSuccess();
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return ::testing::AssertionFailure()
         << a.size() << " and " << b.size() << " bytes, differing from byte " << i;
}

std::map<std::string, Entry> Snapshot(const fs::path& folder) {
  std::map<std::string, Entry> entries;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    struct stat st {};
    if (::lstat(e.path().c_str(), &st) != 0) continue;
    Entry entry{static_cast<mode_t>(st.st_mode & S_IFMT), st.st_ino, {}};
    if (S_ISREG(st.st_mode)) entry.bytes = test::ReadAll(e.path());
    if (S_ISLNK(st.st_mode)) entry.bytes = fs::read_symlink(e.path()).string();
    entries[e.path().lexically_relative(folder).string()] = entry;
  }
  return entries;
}

enum class Outcome { Refused, WrittenAt, StandardOutput };

// What the target is made into before the run; returns where the file should land (for
// WrittenAt), relative to the work folder.
struct TargetCase {
  const char* name;
  Outcome outcome;
  std::function<std::string(const fs::path& work, const fs::path& target)> make;
  const char* refusal = "";  // part of the error line
};

struct OutputOption {
  const char* option;  // --save, --obj, --x, --pov
  const char* target;  // the file written, relative to the work folder
};

constexpr OutputOption Options[] = {
    {"--save", "out.gtf"},
    {"--obj", "out.obj"},
    {"--x", "out.x"},
    {"--pov", "lib/trees/GRV_Tree01/GRV_Tree01_mesh.inc"},
};

std::string Relative(const fs::path& work, const fs::path& p) {
  return p.lexically_relative(work).string();
}

const std::vector<TargetCase>& Cases() {
  static const std::vector<TargetCase> cases = {
      {"device node", Outcome::Refused,
       [](const fs::path&, const fs::path& t) {
         if (::mknod(t.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) return std::string("skip");
         return std::string();
       },
       "it is a device"},
      {"FIFO", Outcome::Refused,
       [](const fs::path&, const fs::path& t) {
         EXPECT_EQ(::mkfifo(t.c_str(), 0666), 0);
         return std::string();
       },
       "it is a named pipe (FIFO)"},
      {"folder", Outcome::Refused,
       [](const fs::path&, const fs::path& t) {
         fs::create_directory(t);
         std::ofstream(t / "inside.txt") << "inside";
         return std::string();
       },
       "it is a folder"},
      {"link to a file", Outcome::WrittenAt,
       [](const fs::path& work, const fs::path& t) {
         std::ofstream(work / "real.dat") << "the old file";
         fs::create_symlink(work / "real.dat", t);
         return std::string("real.dat");
       }},
      {"dangling link", Outcome::WrittenAt,
       [](const fs::path& work, const fs::path& t) {
         fs::create_symlink(work / "made.dat", t);
         return std::string("made.dat");
       }},
      {"planted .part link", Outcome::WrittenAt,
       [](const fs::path& work, const fs::path& t) {
         std::ofstream(work / "victim.txt") << "not to be overwritten";
         fs::create_symlink(work / "victim.txt", t.string() + ".part");
         return Relative(work, t);
       }},
      {"-", Outcome::StandardOutput,
       [](const fs::path&, const fs::path&) { return std::string(); }},
  };
  return cases;
}

TEST(OutputTargets, EachTargetIsRefusedOrWrittenAndNothingElseChanges) {
  test::TempFolder temp;
  const fs::path root = temp.Path();
  const fs::path io = root / "io";
  fs::create_directories(io);

  // What each option writes onto a plain new file.
  const fs::path ref = root / "reference";
  fs::create_directories(ref / "lib");
  const RunResult reference =
      RunCli(io, "--quiet --save " + Quoted(ref / "out.gtf") + " --obj " + Quoted(ref / "out.obj") +
                     " --x " + Quoted(ref / "out.x") + " --pov " + Quoted(ref / "lib"));
  ASSERT_EQ(reference.status, 0) << reference.err;
  std::vector<std::string> povOthers;  // the Verdanix export's other files
  for (const auto& e : fs::directory_iterator(ref / "lib/trees/GRV_Tree01")) {
    if (e.path().filename() != "GRV_Tree01_mesh.inc")
      povOthers.push_back("lib/trees/GRV_Tree01/" + e.path().filename().string());
  }
  ASSERT_EQ(povOthers.size(), 2u);

  for (const OutputOption& option : Options) {
    const std::string expected = test::ReadAll(ref / option.target);
    ASSERT_FALSE(expected.empty()) << option.target;
    for (const TargetCase& c : Cases()) {
      SCOPED_TRACE(std::string(option.option) + " onto a " + c.name);
      const fs::path work = root / "work";
      fs::remove_all(work);
      fs::create_directories(work / "lib/trees/GRV_Tree01");
      std::ofstream(work / "bystander.txt") << "left alone";
      const fs::path target = work / option.target;
      const std::string landing = c.make(work, target);
      if (landing == "skip") {
        std::printf("(no device node can be made here: that case is skipped)\n");
        continue;
      }
      const bool pov = std::string(option.option) == "--pov";
      const std::string argument =
          c.outcome == Outcome::StandardOutput ? "-" : Quoted(pov ? work / "lib" : target);
      const auto before = Snapshot(work);
      const RunResult r = RunCli(io, std::string(option.option) + " " + argument);
      auto after = Snapshot(work);

      if (c.outcome == Outcome::Refused || (c.outcome == Outcome::StandardOutput && pov)) {
        EXPECT_EQ(r.status, 2);
        if (c.outcome == Outcome::Refused) {
          EXPECT_NE(r.err.find(c.refusal), std::string::npos) << r.err;
          // the save names its file in the reason, the exports in a "File:" part
          const std::string named = pov || std::string(option.option) != "--save"
                                        ? "(File: " + target.string() + ")"
                                        : "Cannot write " + target.string() + ": ";
          EXPECT_NE(r.err.find(named), std::string::npos) << r.err;
        }
        EXPECT_EQ(after, before);
        continue;
      }
      EXPECT_EQ(r.status, 0) << r.err;
      if (c.outcome == Outcome::StandardOutput) {
        EXPECT_TRUE(SameBytes(r.out, expected));
        EXPECT_NE(r.err.find("------"), std::string::npos);  // the log went to standard error
        EXPECT_EQ(after, before);
        continue;
      }
      // Written: the landing file holds the export (a new inode: replaced in one step), links
      // stay links, the Verdanix export adds its other files and nothing else changes.
      ASSERT_TRUE(after.count(landing)) << landing;
      EXPECT_EQ(after[landing].type, S_IFREG);
      EXPECT_TRUE(SameBytes(after[landing].bytes, expected));
      if (before.count(landing)) {
        EXPECT_NE(after[landing].inode, before.at(landing).inode);
      }
      after.erase(landing);
      if (pov) {
        for (const std::string& other : povOthers) {
          EXPECT_TRUE(after.count(other)) << other;
          after.erase(other);
        }
      }
      auto untouched = before;
      untouched.erase(landing);
      EXPECT_EQ(after, untouched);
    }
  }
}

// The size of the unnamed file the process at pid is writing in `folder`, or -1.
long long UnnamedFileSize(pid_t pid, const fs::path& folder) {
  std::error_code ec;
  for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    const std::string link = fs::read_symlink(fd.path(), ec).string();
    if (ec || link.rfind(folder.string() + "/", 0) != 0) continue;
    struct stat st {};
    if (::stat(fd.path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_size;
  }
  return -1;
}

TEST(OutputTargets, ExportKilledMidwayLeavesTheOldFileAndNothingElse) {
  test::TempFolder temp;
  const fs::path folder = fs::path(temp.Path()) / "out";
  fs::create_directories(folder);
  const fs::path target = folder / "tree.obj";
  std::ofstream(target) << "the previous export\r\n";
  const auto before = Snapshot(folder);

  const std::string large = std::string(GROVECRAFT_TEST_DATA) + "/../../bench/large.gtf";
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execl(GROVECRAFT_CLI, GROVECRAFT_CLI, large.c_str(), "--quiet", "--obj", target.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Kill it once the export has written 8 MB of its (far larger) file.
  long long seen = -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (std::chrono::steady_clock::now() < deadline) {
    seen = UnnamedFileSize(pid, folder);
    if (seen >= 8 << 20) break;
    if (::waitpid(pid, nullptr, WNOHANG) == pid) FAIL() << "the export ended before the kill";
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_GE(seen, 8 << 20) << "the export never got far enough";
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(Snapshot(folder), before);  // the old file, byte-identical, and nothing else
}

}  // namespace
}  // namespace grove
