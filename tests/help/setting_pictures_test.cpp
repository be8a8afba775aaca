// The guide's pictures: each belongs to a help entry, its files are checked in, small and at
// the guide's width, and each variant really differs from the tree as it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "help/setting_pictures.h"
#include "model/user_interface.h"
#include "treefile/tree_file.h"

namespace grove::help {
namespace {

// Root of the source tree from the GROVECRAFT_SOURCE_DIR macro; the docs/guide and presets paths
// below are built from it.
const std::string Source = GROVECRAFT_SOURCE_DIR;

// Width and height from a PNG file's header; 0, 0 for anything else.
std::pair<int, int> PngSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // 24 bytes reach through the IHDR chunk: 8 signature bytes, 4 of chunk length and 4 of chunk
  // type, then the width at offset 16 and the height at offset 20.
  unsigned char head[24] = {};
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return {0, 0};
  // Only the first four signature bytes are checked.
  if (head[0] != 0x89 || head[1] != 'P' || head[2] != 'N' || head[3] != 'G') return {0, 0};
  // Big-endian 32-bit read: bytes 00 00 00 A0 at offset 16 give a width of 160.
  const auto be = [&head](int at) {
    return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
  };
  return {be(16), be(20)};
}

TEST(SettingPictures, BelongToEntriesAndAreCheckedInSmall) {
  for (const SettingPicture& picture : SettingPictures()) {
    SCOPED_TRACE(std::string(picture.Key));
    EXPECT_NE(FindHelp(picture.Window, picture.Key), nullptr);
    EXPECT_EQ(FindPicture(picture.Window, picture.Key), &picture);
    EXPECT_FALSE(picture.Captions[1].empty()) << "the tree as it is is always shown";
    for (int i = 0; i < PictureCount; ++i) {
      // An empty caption means the picture has no variant at that index, so no file is looked for.
      if (picture.Captions[static_cast<std::size_t>(i)].empty()) continue;
      const std::string path = Source + "/docs/guide/" + PictureFileName(picture, i);
      ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path << ": run scripts/render-guide";
      // 40 KiB, that is 40960 bytes.
      EXPECT_LE(std::filesystem::file_size(path), 40u * 1024) << path;
      EXPECT_EQ(PngSize(path).first, 160) << path;
    }
  }
  EXPECT_EQ(PictureFileName(*FindPicture(HelpWindow::GrowthSettings, "brlangle"), 0),
            "growth-brlangle-low.png");
}

// Index 1 is the preset as loaded; 0 and 2 are the low and high variants made by MakeVariant,
// compared by their saved text.
TEST(SettingPictures, EachVariantDiffersFromTheTreeAsItIs) {
  QuietUserInterface ui;
  for (const SettingPicture& picture : SettingPictures()) {
    SCOPED_TRACE(std::string(picture.Key));
    const std::string preset = Source + "/presets/" + std::string(picture.Tree) + ".gtf";
    std::string text[PictureCount];
    for (int i = 0; i < PictureCount; ++i) {
      // A fresh Tree for each index, reloaded from the preset, so one variant's changes never
      // carry into the next.
      Tree tree;
      ASSERT_TRUE(OpenTreeFile(tree, ui, preset, true)) << preset;
      MakeVariant(picture, i, tree);
      // All three texts are written with the same default FileDate.
      text[i] = TreeFileText(tree, FileDate{});
    }
    if (!picture.Captions[0].empty()) {
      EXPECT_TRUE(text[0] != text[1]) << "the low variant is the tree as it is";
    }
    if (!picture.Captions[2].empty()) {
      EXPECT_TRUE(text[2] != text[1]) << "the high variant is the tree as it is";
    }
  }
}

}  // namespace
}  // namespace grove::help
