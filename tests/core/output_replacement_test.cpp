// What the command line's outputs do to the files they replace and the places they write:
// an export of several files replaces all of them or none; the side files of a ".gltf" file
// reached through a link go beside its target; a link another user planted in a shared
// sticky folder is not followed; a replaced file keeps its owner, group, permissions,
// extended attributes and hard links; any name that can exist can be replaced; a folder that
// cannot be written is named as the obstacle. Cases that need another user run as root with
// the user "nobody" and are skipped otherwise.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/cli_process.h"
#include "support/temp_folder.h"

namespace grove {
namespace {

namespace fs = std::filesystem;

using test::CliProcess;
using test::RunCliProcess;
using test::RunResult;

// One entry of a folder as lstat and the bytes show it.
struct Entry {
  mode_t mode = 0;  // kind and permissions
  ino_t inode = 0;
  uid_t owner = 0;
  std::string bytes;  // regular files: the content; links: where they point
  bool operator==(const Entry&) const = default;
};

void PrintTo(const Entry& e, std::ostream* os) {
  *os << "{mode " << std::oct << e.mode << std::dec << ", inode " << e.inode << ", "
      << e.bytes.size() << " bytes}";
}

std::map<std::string, Entry> Snapshot(const fs::path& folder) {
  std::map<std::string, Entry> entries;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    struct stat st {};
    if (::lstat(e.path().c_str(), &st) != 0) continue;
    Entry entry{st.st_mode, st.st_ino, st.st_uid, {}};
    if (S_ISREG(st.st_mode)) entry.bytes = test::ReadAll(e.path());
    if (S_ISLNK(st.st_mode)) entry.bytes = fs::read_symlink(e.path()).string();
    entries[e.path().lexically_relative(folder).string()] = entry;
  }
  return entries;
}

RunResult Cli(const fs::path& io, std::vector<std::string> args, long long fileSizeLimit = -1) {
  CliProcess run;
  run.args = std::move(args);
  run.fileSizeLimit = fileSizeLimit;
  return RunCliProcess(io, run);
}

class OutputReplacement : public ::testing::Test {
 protected:
  void SetUp() override {
    root = temp.Path();
    io = root / "io";
    work = root / "work";
    fs::create_directories(io);
    fs::create_directories(work);
  }
  test::TempFolder temp;
  fs::path root, io, work;
};

TEST_F(OutputReplacement, AFailedExportOfSeveralFilesLeavesEveryOldFileAsItWas) {
  struct Case {
    const char* name;
    std::vector<std::string> output;  // the option and its path, below the work folder
    const char* obstacle;             // a file of the export made a folder; "" for none
    long long fileSizeLimit;          // -1 for none
  };
  const Case cases[] = {
      // The ".bin" file cannot be written in full: the pictures were complete before it.
      {"glTF, disk full at the .bin file", {"--gltf", "h.gltf"}, "", 100000},
      {"glTF, .bin file refused", {"--gltf", "h.gltf"}, "h.bin", -1},
      // The mesh file is complete before the object-library file is refused.
      {"Verdanix library, .olf file refused",
       {"--pov", "lib"},
       "lib/trees/Hazel_Shrub/Hazel_Shrub_Summer.olf",
       -1},
      {"Verdanix library, disk full", {"--pov", "lib"}, "", 100000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(work);
    fs::create_directories(work / "lib");
    const std::string target = (work / c.output[1]).string();
    const RunResult first =
        Cli(io, {"--quiet", "--preset", "Hazel_Shrub", "--seed", "1", c.output[0], target});
    ASSERT_EQ(first.status, 0) << first.err;
    if (*c.obstacle) {
      fs::remove(work / c.obstacle);
      fs::create_directories(work / c.obstacle);
    }
    const auto before = Snapshot(work);
    const RunResult r =
        Cli(io, {"--quiet", "--preset", "Hazel_Shrub", "--seed", "2", c.output[0], target},
            c.fileSizeLimit);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("(File: " + work.string()), std::string::npos) << r.err;
    EXPECT_EQ(Snapshot(work), before);  // every old file, and nothing else
  }
}

TEST_F(OutputReplacement, GltfThroughALinkWritesItsSideFilesBesideTheTarget) {
  fs::create_directories(work / "a");
  fs::create_directories(work / "b");
  fs::create_symlink("../b/model.gltf", work / "a" / "link.gltf");
  const RunResult r =
      Cli(io, {"--quiet", "--preset", "Hazel_Shrub", "--gltf", (work / "a/link.gltf").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> names;
  for (const auto& [name, entry] : Snapshot(work)) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "a/link.gltf", "b", "b/model.bin", "b/model.gltf",
                                             "b/model_bark.jpg", "b/model_leaf.png"}));
  EXPECT_TRUE(fs::is_symlink(work / "a/link.gltf"));
  const std::string json = test::ReadAll(work / "b/model.gltf");
  for (const char* uri :
       {"\"uri\":\"model.bin\"", "\"uri\":\"model_bark.jpg\"", "\"uri\":\"model_leaf.png\""})
    EXPECT_NE(json.find(uri), std::string::npos) << uri;
}

TEST_F(OutputReplacement, ALinkAnotherUserPlantedInASharedFolderIsNotFollowed) {
  const auto nobody = test::NobodyWhenRoot();
  if (!nobody) GTEST_SKIP() << "needs root and the user nobody to plant a link of another user";
  const fs::path shared = work / "shared";
  fs::create_directories(shared);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  std::ofstream(work / "victim.txt") << "root's own file";
  std::ofstream(work / "mine.txt") << "the caller's file";
  struct Case {
    const char* link;
    const char* to;
    uid_t owner;
    bool followed;
  };
  const Case cases[] = {{"planted.obj", "victim.txt", nobody->first, false},
                        {"own.obj", "mine.txt", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    const fs::path link = shared / c.link;
    fs::create_symlink(work / c.to, link);
    ASSERT_EQ(::lchown(link.c_str(), c.owner, static_cast<gid_t>(-1)), 0);
    const std::string old = test::ReadAll(work / c.to);
    const RunResult r = Cli(io, {"--quiet", "--obj", link.string()});
    if (c.followed) {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(test::ReadAll(work / c.to).substr(0, 2), "# ");
    } else {
      EXPECT_EQ(r.status, 2);
      EXPECT_NE(r.err.find("symbolic link that another user made in the shared folder " +
                           shared.string()),
                std::string::npos)
          << r.err;
      EXPECT_EQ(test::ReadAll(work / c.to), old);
    }
    EXPECT_TRUE(fs::is_symlink(link));
  }
}

// The value of the extended attribute user.grovecraft, or "" when there is none.
std::string Attribute(const fs::path& p) {
  char value[64] = {};
  const ssize_t n = ::getxattr(p.c_str(), "user.grovecraft", value, sizeof value);
  return n > 0 ? std::string(value, static_cast<std::size_t>(n)) : std::string();
}

TEST_F(OutputReplacement, AReplacedFileKeepsOwnerGroupModeAttributesAndLinks) {
  const fs::path file = work / "tree.obj";
  std::ofstream(file) << "the old export";
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  const bool attributes = ::setxattr(file.c_str(), "user.grovecraft", "kept", 4, 0) == 0;
  const auto nobody = test::NobodyWhenRoot();
  if (nobody) {
    ASSERT_EQ(::chown(file.c_str(), nobody->first, 100), 0);  // nobody:users
  }
  struct stat old {};
  ASSERT_EQ(::stat(file.c_str(), &old), 0);
  RunResult r = Cli(io, {"--quiet", "--obj", file.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  struct stat now {};
  ASSERT_EQ(::stat(file.c_str(), &now), 0);
  EXPECT_NE(now.st_ino, old.st_ino);  // replaced in one step
  EXPECT_EQ(now.st_mode & 07777, 0640u);
  EXPECT_EQ(now.st_uid, old.st_uid);
  EXPECT_EQ(now.st_gid, old.st_gid);
  if (attributes) {
    EXPECT_EQ(Attribute(file), "kept");
  }

  // A file with a second name: both names see the new file, which stays one file.
  const fs::path twin = work / "twin.obj";
  fs::create_hard_link(file, twin);
  std::ofstream(file, std::ios::app) << "\nmore";
  r = Cli(io, {"--quiet", "--seed", "5", "--obj", twin.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  struct stat a {
  }, b{};
  ASSERT_EQ(::stat(file.c_str(), &a), 0);
  ASSERT_EQ(::stat(twin.c_str(), &b), 0);
  EXPECT_EQ(a.st_ino, b.st_ino);
  EXPECT_EQ(a.st_nlink, 2u);
  EXPECT_EQ(a.st_ino, now.st_ino);  // written in place
  EXPECT_EQ(test::ReadAll(file).substr(0, 2), "# ");
  EXPECT_EQ(test::ReadAll(file).find("more"), std::string::npos);
  EXPECT_EQ(a.st_mode & 07777, 0640u);
}

TEST_F(OutputReplacement, ASetuidFileWhoseOwnerCannotBeKeptLosesTheBit) {
  const auto nobody = test::NobodyWhenRoot();
  if (!nobody) GTEST_SKIP() << "needs root to run as nobody over a file of root";
  // A folder everyone may write (not sticky), a setuid file of root in it, replaced by nobody.
  ASSERT_EQ(::chmod(work.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(root.c_str(), 0755), 0);
  const fs::path file = work / "tool.obj";
  std::ofstream(file) << "root's setuid file";
  ASSERT_EQ(::chmod(file.c_str(), 04755), 0);
  ASSERT_EQ(::chmod(io.c_str(), 0777), 0);
  CliProcess run;
  run.args = {"--quiet", "--obj", file.string()};
  run.user = nobody->first;
  run.group = nobody->second;
  const RunResult r = RunCliProcess(io, run);
  ASSERT_EQ(r.status, 0) << r.err;
  struct stat now {};
  ASSERT_EQ(::stat(file.c_str(), &now), 0);
  EXPECT_EQ(now.st_uid, nobody->first);
  EXPECT_EQ(now.st_mode & 07777, 0755u);
}

TEST_F(OutputReplacement, AnyNameThatCanExistCanBeReplaced) {
  const std::string name = std::string(251, 'n') + ".obj";  // 255 bytes, the longest name
  const fs::path file = work / name;
  for (const char* seed : {"1", "2"}) {
    const RunResult r = Cli(io, {"--quiet", "--seed", seed, "--obj", file.string()});
    EXPECT_EQ(r.status, 0) << r.err;
  }
  EXPECT_EQ(Snapshot(work).size(), 1u);
}

TEST_F(OutputReplacement, AFolderThatCannotBeWrittenIsNamedAndItsWritableFileRewritten) {
  // Root may write any folder: the case runs as nobody then.
  const auto nobody = test::NobodyWhenRoot();
  const fs::path folder = work / "ro";
  fs::create_directories(folder);
  const fs::path file = folder / "t.obj";
  std::ofstream(file) << "the old export";
  ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
  CliProcess run;
  if (nobody) {
    ASSERT_EQ(::chown(folder.c_str(), nobody->first, nobody->second), 0);
    ASSERT_EQ(::chown(file.c_str(), nobody->first, nobody->second), 0);
    ASSERT_EQ(::chmod(io.c_str(), 0777), 0);
    run.user = nobody->first;
    run.group = nobody->second;
  }
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  struct stat old {};
  ASSERT_EQ(::stat(file.c_str(), &old), 0);

  run.args = {"--quiet", "--obj", file.string()};
  RunResult r = RunCliProcess(io, run);
  EXPECT_EQ(r.status, 0) << r.err;
  struct stat now {};
  ASSERT_EQ(::stat(file.c_str(), &now), 0);
  EXPECT_EQ(now.st_ino, old.st_ino);  // the same file, written in place
  EXPECT_EQ(test::ReadAll(file).substr(0, 2), "# ");

  run.args = {"--quiet", "--x", (folder / "new.x").string()};
  r = RunCliProcess(io, run);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("Cannot create a new file in the folder " + folder.string() +
                       ": Permission denied"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(folder / "new.x"));
  ::chmod(folder.c_str(), 0755);
}

}  // namespace
}  // namespace grove
