// The command line against a careless or hostile caller: closed standard descriptors, paths
// with line breaks, outputs that name the input or each other, a log that cannot be written,
// textures that are no pictures, and the limits of what a tree file may hold.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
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

// Counts newline characters only, so a message without a final newline counts as zero lines, and a
// message with an embedded line break counts as two.
int Lines(const std::string& s) {
  int n = 0;
  for (char c : s) n += c == '\n';
  return n;
}

// Each test gets its own temporary folder: root holds the inputs and outputs, and io is the folder
// handed to RunCliProcess for the command line's process.
class CliSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    root = temp.Path();
    io = root / "io";
    fs::create_directories(io);
  }
  // The file size limit goes to the process as given; the library export test passes 100000 so
  // that writing fails part way.
  RunResult Run(std::vector<std::string> args, long long fileSizeLimit = -1) {
    CliProcess run;
    run.args = std::move(args);
    run.fileSizeLimit = fileSizeLimit;
    return RunCliProcess(io, run);
  }
  test::TempFolder temp;
  fs::path root, io;
};

TEST_F(CliSafety, CarelessCommandLinesAreRefusedWithOneClearLine) {
  const fs::path in = root / "in.gtf";
  // Stage 0 with --save writes a tree file whose bytes every case below must leave unchanged.
  ASSERT_EQ(Run({"--stages", "0", "--save", in.string()}).status, 0);
  // A hard link is a second name for the same file, so refusing it takes more than comparing path
  // strings.
  fs::create_hard_link(in, root / "twin.gtf");
  std::ofstream(root / "plain.txt") << "a file, not a folder";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string says;
  };
  // Paths holding a line feed or a carriage return; the expected text shows them as backslash
  // escapes, which keeps the error on the one line that Lines checks.
  const std::string broken = (root / "no\nsuch" / "x.obj").string();
  const std::string returned = (root / "no\rsuch" / "x.obj").string();
  const Case cases[] = {
      {"a path with a line break", {"--obj", broken}, 2, (root / "no\\nsuch").string()},
      {"a path with a carriage return", {"--obj", returned}, 2, (root / "no\\rsuch").string()},
      {"the output is the tree file read",
       {in.string(), "--obj", in.string()},
       1,
       "--obj would overwrite the tree file that is read"},
      {"the output is a second name of the tree file read",
       {in.string(), "--stages", "0", "--save", (root / "twin.gtf").string()},
       1,
       "--save would overwrite the tree file that is read"},
      {"two outputs name one file",
       {"--obj", (root / "same").string(), "--x", (root / "same").string()},
       1,
       "--obj and --x would write the same file"},
      {"two outputs go to standard output", {"--obj", "-", "--x", "-"}, 1, "standard output"},
      {"the library folder is a file",
       {"--pov", (root / "plain.txt").string()},
       2,
       "the library folder \"" + (root / "plain.txt").string() + "\" is not a folder"},
  };
  // For each case: the expected exit status, exactly one line on standard error holding the
  // expected text, and the input tree file byte for byte as before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = test::ReadAll(in);
    const RunResult r = Run(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(test::ReadAll(in), before);
  }
  // The refused run with --obj and --x on one path must not have created that file.
  EXPECT_FALSE(fs::exists(root / "same"));
}

TEST_F(CliSafety, AFailedLibraryExportLeavesNoEmptyFolders) {
  const fs::path library = root / "lib";
  fs::create_directories(library);
  // With writes capped at 100000 bytes the POV export fails with status 2, and nothing it started,
  // not even an empty trees folder, may remain in the library.
  const RunResult r = Run({"--quiet", "--pov", library.string()}, 100000);
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_TRUE(fs::is_empty(library));
}

TEST_F(CliSafety, ALogThatCannotBeWrittenIsAFailure) {
  // Standard output goes to /dev/full, so every write to it fails with no space left; the single
  // quotes keep paths with spaces as one shell word.
  const std::string command = std::string("'") + GROVECRAFT_CLI + "' --stages 1 >/dev/full 2>'" +
                              (io / "err.txt").string() + "'";
  // std::system returns a wait status, so WIFEXITED and WEXITSTATUS decode it rather than
  // comparing the raw value.
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 2);
  EXPECT_NE(test::ReadAll(io / "err.txt").find("cannot write to standard output: No space left"),
            std::string::npos);
}

TEST_F(CliSafety, ATreeFileOneByteOverTheLimitIsReportedWithItsSize) {
  const fs::path big = root / "big.gtf";
  {
    std::ofstream out(big, std::ios::binary);
    // Seeking to 32 << 20 = 33554432 and writing one byte gives a file of 33554433 bytes, one over
    // the limit, which the message must report along with the limit.
    out.seekp((32 << 20));
    out.put('\n');  // 32 MB and 1 byte
  }
  const RunResult r = Run({big.string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("(33554433 bytes; tree files are at most 33554432 bytes (32 MB))"),
            std::string::npos)
      << r.err;
}

// A copy of a ready tree whose every texture and PNG file is `texture`.
std::string TreeNaming(const fs::path& folder, const std::string& texture) {
  // The preset is read line by line; getline drops the newline but keeps each line's carriage
  // return.
  std::ifstream in(std::string(GROVECRAFT_SOURCE_DIR) + "/presets/Hazel_Shrub.gtf",
                   std::ios::binary);
  std::string text, line;
  while (std::getline(in, line)) {
    for (const char* key : {"VariationTextureFile=", "VariationPNGFile="}) {
      // Only keys with a value are replaced: a line that is just the key and its carriage return
      // has length key + 1 and is kept, so empty texture slots stay empty. The new line ends in a
      // carriage return to match the others.
      if (line.rfind(key, 0) == 0 && line.size() > std::string(key).size() + 1)
        line = key + texture + "\r";
    }
    text += line + "\n";
  }
  const fs::path path = folder / "named.gtf";
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

// Each texture is unusable in its own way; the run must still succeed, name the texture and the
// reason on standard output, and write only the tree's own files.
TEST_F(CliSafety, TexturesThatAreNoUsablePictureFallBackToThePlainColour) {
  struct Case {
    const char* name;
    std::function<std::string(const fs::path&)> make;  // the texture's path
    const char* why;
  };
  const Case cases[] = {
      {"a FIFO",
       [](const fs::path& f) {
         EXPECT_EQ(::mkfifo((f / "pipe.jpg").c_str(), 0666), 0);
         return (f / "pipe.jpg").string();
       },
       "not a regular file"},
      {"a device", [](const fs::path&) { return std::string("/dev/zero"); }, "not a regular file"},
      {"no picture",
       [](const fs::path& f) {
         std::ofstream(f / "notes.jpg") << "some notes, not a picture";
         return (f / "notes.jpg").string();
       },
       "neither a JPEG nor a PNG picture"},
      {"1 GB with a JPEG signature",
       [](const fs::path& f) {
         // Four signature bytes, then a seek to 1 << 30 and one more byte make a file of
         // 1073741825 bytes without writing a gigabyte of data; the picture size limit is
         // 268435456.
         std::ofstream out(f / "huge.jpg", std::ios::binary);
         out << "\xff\xd8\xff\xe0";
         out.seekp(std::streamoff{1} << 30);
         out.put('\0');
         return (f / "huge.jpg").string();
       },
       "the file is 1073741825 bytes; pictures are at most 268435456 bytes (256 MB)"},
      {"a PNG file of 20000 x 20000 pixels",
       [](const fs::path& f) {
         // Signature and header only: what matters is what it claims.
         const unsigned char header[] = {
             0x89, 'P',  'N',  'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I',  'H',  'D',  'R', 0,
             0,    0x4e, 0x20, 0,   0,    0x4e, 0x20, 8,    2, 0, 0, 0,  0x6c, 0x12, 0xd1, 0x6e};
         std::ofstream(f / "wide.png", std::ios::binary)
             .write(reinterpret_cast<const char*>(header), sizeof header);
         return (f / "wide.png").string();
       },
       "the picture is 20000 x 20000 pixels; pictures are at most 16384 pixels wide and high"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path work = root / "work";
    fs::remove_all(work);
    fs::create_directories(work / "lib");
    const std::string texture = c.make(work);
    const std::string tree = TreeNaming(work, texture);
    const RunResult r =
        Run({tree, "--pov", (work / "lib").string(), "--gltf", (work / "m.gltf").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Cannot use the texture " + texture + ": " + c.why), std::string::npos)
        << r.out;
    std::vector<std::string> written;
    // Every path under work, relative to it, sorted so the comparison does not depend on directory
    // order.
    for (const auto& e : fs::recursive_directory_iterator(work))
      written.push_back(e.path().lexically_relative(work).string());
    std::sort(written.begin(), written.end());
    // The texture itself is dropped from the list when it lies inside work; for /dev/zero the
    // relative path matches no entry and nothing is removed.
    written.erase(std::remove(written.begin(), written.end(),
                              fs::path(texture).lexically_relative(work).string()),
                  written.end());
    // Only the POV library files, the glTF file with its .bin, and the tree file: no texture was
    // copied beside the exports.
    EXPECT_EQ(written, (std::vector<std::string>{"lib", "lib/trees", "lib/trees/Hazel_Shrub",
                                                 "lib/trees/Hazel_Shrub/Hazel_Shrub.inc",
                                                 "lib/trees/Hazel_Shrub/Hazel_Shrub_Summer.olf",
                                                 "lib/trees/Hazel_Shrub/Hazel_Shrub_mesh.inc",
                                                 "m.bin", "m.gltf", "named.gtf"}));
  }
}

// With standard descriptors closed, a file the exporter opens can receive descriptor 0, 1 or 2, so
// log writes could land inside the export.
TEST_F(CliSafety, ClosedStandardDescriptorsKeepTheLogOutOfTheExport) {
  // Textures named by paths of some 4000 characters that are no pictures: two long log lines
  // while the export is written, more than the log's buffer holds.
  const fs::path work = root / "work";
  fs::create_directories(work);
  std::ofstream(work / "notes.txt") << "no picture";
  std::string texture = work.string();
  while (texture.size() < 3900) texture += "/.";
  texture += "/notes.txt";
  const std::string tree = TreeNaming(work, texture);
  // Closing stdin, stdout and stderr one at a time, then all three together.
  const std::vector<std::vector<int>> closings = {{0}, {1}, {2}, {0, 1, 2}};
  for (const std::vector<int>& closed : closings) {
    SCOPED_TRACE(testing::PrintToString(closed));
    const fs::path out = root / "out.glb";
    fs::remove(out);
    CliProcess run;
    run.args = {tree, "--gltf", out.string()};
    run.closed = closed;
    const RunResult r = RunCliProcess(io, run);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string glb = test::ReadAll(out);
    ASSERT_GE(glb.size(), 12u);
    EXPECT_EQ(glb.substr(0, 4), "glTF");
    // The binary glTF header stores the file's total length in the four bytes at offset 8; a log
    // line written into the file would make the two disagree.
    uint32_t length = 0;
    std::memcpy(&length, glb.data() + 8, 4);
    EXPECT_EQ(length, glb.size());
    // The texture's path appears only in log lines, so finding it in the file would mean the log
    // leaked into the export.
    EXPECT_EQ(glb.find("notes.txt"), std::string::npos);
  }
}

// A tree file text: `iterations` iterations, each with the given numbers of branch
// definitions, radius points and leaf outline points; with `full` every number with 15 digits
// (else the elements alone).
std::string LargeTreeText(int iterations, int segments, int radius, int leaf, int variations,
                          std::size_t textLength, bool full) {
  std::ostringstream t;
  const std::string number = "-1.23456789012345E-300";
  const std::string text(textLength, 'x');
  t << "TreeName=" << text << "\nTreeHeight=" << number << "\n";
  const char* iterationKeys[] = {"ITFractalAmount",  "ITFractalLimit",  "ITFractalVertDir",
                                 "ITFractalBalance", "ITLeafScale",     "ITLeafScaleVar",
                                 "ITLeafCurvature",  "ITLeafDirection", "ITLeafDirectionVar",
                                 "ITLeafStartPos",   "ITLeafTilt",      "ITLeafTiltVar",
                                 "ITLeafDroop",      "ITLeafDroopVar"};
  const char* segmentKeys[] = {"SegmentLAngleMin",   "SegmentLAngleMax",   "SegmentNAngleMin",
                               "SegmentNAngleMax",   "SegmentRAngleMin",   "SegmentRAngleMax",
                               "SegmentRadius",      "SegmentLength",      "SegmentSizeVar",
                               "SegmentStartPosMin", "SegmentStartPosMax", "SegmentStartVar",
                               "SegmentVerticalPull"};
  // Without full, only the element lines such as Iteration= and Segment= are written, which makes
  // a flood of elements cheap to produce.
  for (int i = 0; i < iterations; ++i) {
    t << "Iteration=\n";
    for (const char* k : iterationKeys)
      if (full) t << k << "=" << number << "\n";
    for (int n = 0; n < radius; ++n) {
      t << "Radius=\n";
      if (full) t << "RadiusX=" << number << "\nRadiusY=" << number << "\n";
    }
    for (int s = 0; s < segments; ++s) {
      t << "Segment=\n";
      if (!full) continue;
      for (const char* k : segmentKeys) t << k << "=" << number << "\n";
      // Eleven points per curve, m = 0 to 10, written with two digits: 00 to 10.
      for (int m = 0; m <= 10; ++m) {
        t << "SegmentLengthM-" << (m < 10 ? "0" : "") << m << "=0.123456789012345\n";
        t << "SegmentRadiusM-" << (m < 10 ? "0" : "") << m << "=0.123456789012345\n";
      }
    }
    for (int n = 0; n < leaf; ++n) {
      t << "LeafNode=\n";
      if (full)
        t << "LeafNodeX=" << number << "\nLeafNodeY=" << number << "\nLeafNodeZ=" << number << "\n";
    }
  }
  for (int v = 0; v < variations; ++v) {
    // The name is the text less four characters plus the variation number, so every name is
    // distinct and, with at most two digits, no longer than textLength.
    t << "Variation=\nVariationName=" << text.substr(0, textLength - 4) << v << "\n";
    // Five material slots per variation, numbered 0 to 4.
    for (int slot = 0; slot < 5; ++slot) {
      t << "VariationType=" << slot << "\nVariationAmbient=" << number
        << "\nVariationTextureFile=" << text << "\nVariationPNGFile=" << text << "\n";
    }
  }
  return t.str();
}

TEST_F(CliSafety, WhatATreeFileMayHoldCanBeSavedAndReadBack) {
  struct Case {
    const char* name;
    std::string text;
    bool beyondLimits;
  };
  // The first case exceeds the limits and must log that the rest was ignored; the second reaches
  // every limit and must load whole.
  const Case cases[] = {
      // Far beyond the limits: the rest is ignored, with a log line.
      {"a flood of elements", LargeTreeText(1000, 100, 1000, 1000, 0, 10, false), true},
      // Every limit reached, every number and text at its longest.
      {"the largest tree", LargeTreeText(100, 100, 256, 256, 100, 4096, true), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path in = root / "in.gtf", once = root / "once.gtf", twice = root / "twice.gtf";
    std::ofstream(in, std::ios::binary) << c.text;
    RunResult r = Run({in.string(), "--stages", "0", "--save", once.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("beyond the limits") != std::string::npos, c.beyondLimits);
    // The saved file must stay within the 32 MB that a tree file may have, so it can be read back.
    EXPECT_LE(fs::file_size(once), std::uintmax_t{32} << 20);
    // Read back, the saved tree reports nothing beyond the limits and saves the same bytes again,
    // so a save and load round trip is stable.
    r = Run({once.string(), "--stages", "0", "--save", twice.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("beyond the limits"), std::string::npos);
    EXPECT_TRUE(test::ReadAll(once) == test::ReadAll(twice));
  }
}

}  // namespace
}  // namespace grove
