/*
 * Checks how stored image paths resolve against the tree file's folder and how packed integer
 * colours become fractions of 255, along with the UI lines and progress each call records.
 */
#include "treefile/image_files.h"

#include <gtest/gtest.h>

#include "support/recording_ui.h"
#include "support/temp_folder.h"

namespace grove {
namespace {

TEST(FindFile, ExistingMovedAndMissingFiles) {
  test::TempFolder folder;
  Tree tree;
  tree.FilePath = folder.File("oak.gtf");
  const std::string bark = folder.Write("bark.jpg", "jpeg");
  {
    test::RecordingUi ui;
    EXPECT_EQ(FindFile(tree, ui, bark, "File"), bark);
    EXPECT_TRUE(ui.lines.empty());
    EXPECT_EQ(FindFile(tree, ui, "", "File"), "");
    EXPECT_TRUE(ui.lines.empty());
  }
  // Written on another system: both separators count.
  for (const std::string stored : {"C:\\trees\\bark.jpg", "D:\\old/bark.jpg", "/gone/bark.jpg"}) {
    test::RecordingUi ui;
    // Each stored path ends in bark.jpg, which exists beside the tree file, so the lookup returns
    // that file and logs it in place of the stored path.
    EXPECT_EQ(FindFile(tree, ui, stored, "File"), bark);
    EXPECT_EQ(ui.lines, (std::vector<std::string>{std::string(SeparatorLine), "Using file: " + bark,
                                                  "Cannot find File: " + stored}));
  }
  {
    test::RecordingUi ui;
    const std::string stored = "C:\\trees\\leaf.jpg";
    // leaf.jpg exists nowhere, so the result is empty and the stored path is logged with the
    // not-found marker.
    EXPECT_EQ(FindFile(tree, ui, stored, "File"), "");
    EXPECT_EQ(ui.lines, (std::vector<std::string>{std::string(SeparatorLine), stored,
                                                  "!!! FILE NOT FOUND !!!"}));
  }
  {  // a stored folder name is not a file
    test::RecordingUi ui;
    EXPECT_EQ(FindFile(tree, ui, folder.Path(), "File"), "");
  }
}

TEST(Colours, SplitColour) {
  // 8453952 is 0x80FF40, so its bytes are 128, 255 and 64, taken from the top of the low 24 bits
  // down.
  EXPECT_EQ(SplitColour(8453952), (std::array<double, 3>{128.0 / 255, 1, 64.0 / 255}));
  EXPECT_EQ(SplitColour(0x7F0000FF), (std::array<double, 3>{0, 0, 1}));  // high byte ignored
  EXPECT_EQ(SplitColour(-1), (std::array<double, 3>{1, 1, 1}));
}

TEST(Colours, AverageColour) {
  PixelImage image;
  image.Width = 4;
  image.Height = 3;
  for (int y = 0; y < 3; ++y) {
    // The two left columns are black; the two right ones hold 200 in the low byte and 100 in the
    // next.
    for (int x = 0; x < 4; ++x) image.Pixels.push_back(x < 2 ? 0 : 200 + 256 * 100);
  }
  test::RecordingUi ui;
  // The expected values are the mean of the six non-black pixels alone; averaging all twelve would
  // halve each.
  EXPECT_EQ(AverageColour(ui, image, 0), (std::array<double, 3>{0, 100.0 / 255, 200.0 / 255}));
  ASSERT_EQ(ui.progress.size(), 6u);  // start, one per column, end
  EXPECT_EQ(ui.progress.front().text, "Calculating Average Pixel Colour...");
  // Entry 4 follows the fourth and last column, so it reports 100.
  EXPECT_EQ(ui.progress[4].value, 100);
  EXPECT_FALSE(ui.progress.back().visible);

  PixelImage black;
  black.Width = black.Height = 2;
  black.Pixels.assign(4, 0);
  EXPECT_EQ(AverageColour(ui, black, 0), (std::array<double, 3>{0, 0, 0}));
  EXPECT_EQ(AverageColour(ui, PixelImage{}, 0.1), (std::array<double, 3>{0, 0, 0}));
}

}  // namespace
}  // namespace grove
