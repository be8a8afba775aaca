// Writing tree files, the round trip through a file, and what saving does when it cannot.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "model/geometry.h"
#include "model/iteration_edits.h"
#include "model/material_files.h"
#include "model/templates.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"
#include "treefile/image_files.h"
#include "treefile/tree_file.h"

namespace grove {
namespace {

// Joins the test data folder with the treefile subfolder, so "default_tree.gtf" becomes
// "<GROVECRAFT_TEST_DATA>/treefile/default_tree.gtf".
std::string Fixture(const std::string& name) {
  return std::string(GROVECRAFT_TEST_DATA) + "/treefile/" + name;
}

// The text without its "# File saved on:" line.
std::string WithoutDate(const std::string& text) {
  const std::size_t at = text.find("# File saved on: ");
  if (at == std::string::npos) return text;
  // Cuts from the marker through the LF that ends its line, so the line's CR LF goes with it and
  // the text around joins without a gap.
  return text.substr(0, at) + text.substr(text.find('\n', at) + 1);
}

// The date argument is day, month, year, as DateLine shows. Fixing both the date and the seed
// makes the whole text comparable byte for byte with the stored fixture.
TEST(TreeFileWriter, DefaultTreeFileLineByLine) {
  Tree tree;
  BuildDefaultTree(tree);
  tree.TreeSeed = 0.123f;
  EXPECT_EQ(TreeFileText(tree, {5, 3, 2026}), test::ReadFile(Fixture("default_tree.gtf")));
}

TEST(TreeFileWriter, DateLine) {
  Tree tree;
  BuildDefaultTree(tree);
  const std::string text = TreeFileText(tree, {31, 12, 1999});
  // The month is spelled out in full and the day has no leading zero. The date line sits between
  // two CR LF endings.
  EXPECT_NE(text.find("\r\n# File saved on: 31 December 1999\r\n"), std::string::npos);
  EXPECT_NE(TreeFileText(tree, {1, 1, 2027}).find("# File saved on: 1 January 2027\r\n"),
            std::string::npos);
}

// Positive numbers carry a leading space and negative ones the minus sign. A leading zero is
// dropped (-.25), tiny values use E with a two-digit exponent, and the name is written exactly as
// given, spaces included.
TEST(TreeFileWriter, ValueForms) {
  Tree tree;
  BuildDefaultTree(tree);
  tree.TreeHeight = 0.00001;
  tree.TreeBaseRadius = -0.25;
  tree.TreeSeed = -1234.5f;
  tree.TreeName = " spaced  name ";
  Iteration& it = tree.Iterations[1];
  // Entries of -1 are not written, so only indices 00, 02 and 10 appear, followed directly by the
  // radius modifier's first entry.
  it.BranchSpecs[1].LengthModifier.Values = {0.5, -1, 0.125, -1, -1, -1, -1, -1, -1, -1, 1e-7};
  // Twelve entries give the line LeafNode=11, followed by a zero X for the added nodes.
  it.LeafNodes.resize(12);
  tree.Variations[0].Materials[2].PlainColour = {1, 0.5, 0.2};  // blue, green, red
  const std::string text = TreeFileText(tree, {1, 1, 2000});
  // The colour packs as red + 256 × green + 65536 × blue: 51 + 32768 + 16711680 = 16744499.
  for (const char* line : {
           "\r\nTreeName= spaced  name \r\n",
           "\r\nTreeHeight= 1E-05\r\n",
           "\r\nTreeBaseRadius=-.25\r\n",
           "\r\nTreeSeed=-1234.5\r\n",
           "\r\n    SegmentLengthM-00=0.5\r\n    SegmentLengthM-02=0.125\r\n"
           "    SegmentLengthM-10=1E-07\r\n    SegmentRadiusM-00=1\r\n",
           "\r\n  LeafNode=11\r\n    LeafNodeX= 0\r\n",
           "\r\nVariationType= 2\r\n",
           // red 0.2 x 255 = 51, green 127.5 -> 128 (halves to even), blue 255
           "\r\nVariationPlainColour= 16744499\r\n",
       }) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(text.find("\n\n"), std::string::npos);  // every line ends with CR LF
  // Checks that each LF has a CR before it. The test above alone would miss a lone LF between two
  // full lines.
  for (std::size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1)) {
    ASSERT_EQ(text[i - 1], '\r');
  }
}

// A tree that uses every field the file holds, with values the 15-digit form keeps exactly.
Tree RichTree(const test::TempFolder& folder) {
  Tree tree;
  BuildDefaultTree(tree);
  tree.TreeName = "Oak With Spaces";
  tree.TreeHeight = 23.75;
  tree.TreeBaseRadius = 0.0375;
  tree.TreeTipRadius = 1e-7;
  tree.TreeSeed = 0.7654321f;
  tree.FluteType = 6;
  tree.FluteAmount = 4.5;
  tree.FluteCount = 12;
  tree.FlutePower = 0.1;
  tree.FluteStart = 0.95;
  tree.GrowthBelowGround = 0.3;
  // Fifteen significant digits is the longest value that still reads back exactly.
  tree.MeshDeviation = 123456789012345;
  AddIteration(tree);
  AddIteration(tree);
  for (int i = 1; i <= tree.IterationCount; ++i) {
    Iteration& it = tree.Iterations[i];
    it.FractalAmount = 0.01 * i;
    // These values depend on the iteration number, so data written under the wrong iteration would
    // not compare equal after loading.
    it.FractalSmoothing = static_cast<int16_t>(i % 4);
    it.LeafSideCount = static_cast<int16_t>(200 - i);
    it.LeafTipCount = static_cast<int16_t>(-i);
    it.LeafDroop = -99.5;
    it.LeafDirection = -80 + i;
    it.LeafStartPos = 0.95;
    it.MeshResolution = 2;
    it.PreviewDetail = 4;
    it.VerdanixDXFile = i % 2 == 0;
    it.LeafSideOffset = true;
    // 0.333333333333333 has exactly fifteen digits and so comes back as the same double.
    it.RadiusNodes = {{0, 1}, {0.333333333333333, 0.5}, {1, 2.5e-5}};
    for (BranchSpec& s : it.BranchSpecs) {
      // 32767 is the largest signed 16-bit value.
      s.Dupes = 32767;
      s.SkipIterations = 3;
      s.VerticalPull = -0.75;
      s.RAngleMin = -130;
      s.LengthModifier.Values[4] = 0.2;
      s.RadiusModifier.Values[10] = 0;
    }
    // The extreme exponents check that E notation round-trips in both directions and with a
    // negative mantissa.
    it.LeafNodes.push_back({-0.5, 1e20, -1e-20});
  }
  Variation second = GetTemplates().VariationTemplate;
  second.VariationName = "Autumn";
  const std::string bark = folder.Write("bark.jpg", "jpeg");
  const std::string leaf = folder.Write("leaf.PNG", "png");
  second.Materials[0].TextureFile = bark;
  // The path is taken before leaf.jpg exists; the next line creates it. By the time the tree is
  // saved and reopened, every texture named here is on disk. The upper-case .PNG extension is kept
  // as written.
  second.Materials[4].TextureFile = folder.File("leaf.jpg");
  folder.Write("leaf.jpg", "jpeg");
  second.Materials[4].PNGFile = leaf;
  second.Materials[4].HasUnderside = true;
  second.Materials[4].DoubleIlluminate = true;
  second.Materials[4].NormalStyle = -3;
  // A colour that already has eight bits per channel survives the file unchanged.
  second.Materials[3].PlainColour = SplitColour(0x123456);
  tree.Variations.push_back(second);
  // LastVariation is the index of the last variation in use, here the added second one.
  tree.LastVariation = 1;
  return tree;
}

TEST(TreeFileRoundTrip, EveryFieldComesBackAndTheSecondSaveIsIdentical) {
  test::TempFolder folder;
  Tree tree = RichTree(folder);
  // Fields the file does not hold.
  tree.Iterations[1].BaseClass = 2;
  tree.Iterations[1].ChildClass = 3;
  tree.Iterations[2].CopyLeafDistribution = true;
  tree.Iterations[1].BranchTotal = 99;
  tree.Variations[1].Materials[0].TextureLoaded = true;

  test::RecordingUi ui;
  const std::string first = folder.File("first.gtf");
  ASSERT_TRUE(SaveTreeFileAs(tree, ui, first));
  EXPECT_EQ(tree.FilePath, first);
  EXPECT_EQ(ui.lines.back(), "File Saved as: " + first);

  Tree loaded;
  BuildDefaultTree(loaded);
  // Pruning settings changed before opening must be the same afterwards, showing that opening
  // leaves them alone.
  loaded.PruningOn = true;
  loaded.PruningNodes[7] = 9;
  const std::vector<double> pruning = loaded.PruningNodes;
  ASSERT_TRUE(OpenTreeFile(loaded, ui, first));
  EXPECT_TRUE(ui.errorBoxes.empty());
  EXPECT_TRUE(loaded.PruningOn);
  EXPECT_EQ(loaded.PruningNodes, pruning);

  Tree expected = tree;
  // Fields the file does not hold come back as 0 or false, not as the values they had before
  // saving.
  expected.Iterations[1].BaseClass = 0;
  expected.Iterations[1].ChildClass = 0;
  expected.Iterations[1].BranchTotal = 0;
  for (Iteration& it : expected.Iterations) it.CopyLeafDistribution = false;
  expected.Variations[1].Materials[0].TextureLoaded = false;
  // The file holds colours with eight bits per channel.
  for (Variation& v : expected.Variations) {
    // Rounds each colour through eight bits per channel, as a save and load does.
    for (Material& m : v.Materials) m.PlainColour = SplitColour(PackColour(m.PlainColour));
  }
  // Compares iteration by iteration from 1, so a failure names the iteration that differs.
  ASSERT_EQ(loaded.IterationCount, expected.IterationCount);
  for (int i = 1; i <= expected.IterationCount; ++i) {
    EXPECT_EQ(loaded.Iterations[i], expected.Iterations[i]) << "iteration " << i;
  }
  EXPECT_EQ(loaded.LastVariation, 1);
  EXPECT_EQ(loaded.Variations, expected.Variations);
  // A pointer-to-member loop over the double fields, each compared for exact equality.
  for (auto field :
       {&Tree::TreeHeight, &Tree::TreeBaseRadius, &Tree::TreeTipRadius, &Tree::FluteAmount,
        &Tree::FlutePower, &Tree::FluteStart, &Tree::GrowthBelowGround, &Tree::MeshDeviation}) {
    EXPECT_EQ(loaded.*field, expected.*field);
  }
  EXPECT_EQ(loaded.TreeSeed, expected.TreeSeed);
  EXPECT_EQ(loaded.TreeName, expected.TreeName);
  EXPECT_EQ(loaded.FluteType, expected.FluteType);
  EXPECT_EQ(loaded.FluteCount, expected.FluteCount);

  const std::string second = folder.File("second.gtf");
  ASSERT_TRUE(SaveTreeFileAs(loaded, ui, second));
  // The second file must match the first byte for byte, apart from the date line.
  EXPECT_EQ(WithoutDate(test::ReadFile(second)), WithoutDate(test::ReadFile(first)));
}

TEST(TreeFileRoundTrip, NumbersBeyondFifteenDigitsSettleAfterOneSave) {
  Tree tree;
  BuildDefaultTree(tree);
  tree.TreeHeight = 1.0 / 3;
  tree.Iterations[2].LeafScale = 2.0 / 3;
  tree.Variations[0].Materials[1].PlainColour = {0.1, 0.2, 0.3};
  test::RecordingUi ui;
  std::string refusal;
  const std::string once = TreeFileText(tree, {1, 1, 2000});
  // Loads over a copy of the tree. 1/3 read back from fifteen digits is not the original double,
  // yet writing the loaded values must reproduce the first text exactly.
  Tree loaded = tree;
  ASSERT_TRUE(LoadTreeFileText(loaded, ui, once, "x.gtf", refusal));
  EXPECT_EQ(TreeFileText(loaded, {1, 1, 2000}), once);
}

TEST(TreeFileSave, DialogBackupAndMessages) {
  test::TempFolder folder;
  Tree tree;
  BuildDefaultTree(tree);
  test::RecordingUi ui;
  ui.dataFolder = folder.Path();

  // No file yet and the dialog cancelled: nothing happens.
  EXPECT_FALSE(SaveTreeFile(tree, ui, false, false));
  EXPECT_TRUE(ui.lines.empty());
  EXPECT_TRUE(tree.FilePath.empty());

  ui.saveDialogAnswer = folder.File("a.gtf");
  EXPECT_TRUE(SaveTreeFile(tree, ui, false, false));
  EXPECT_EQ(tree.FilePath, folder.File("a.gtf"));
  EXPECT_EQ(ui.lines.back(), "File Saved as: " + folder.File("a.gtf"));

  // File > Save with a file: no dialog.
  ui.saveDialogAnswer = folder.File("b.gtf");
  // The tree already has a.gtf, which still exists, so the dialog answer b.gtf is ignored.
  EXPECT_TRUE(SaveTreeFile(tree, ui, false, false));
  EXPECT_EQ(tree.FilePath, folder.File("a.gtf"));
  // Save As asks.
  EXPECT_TRUE(SaveTreeFile(tree, ui, true, false));
  EXPECT_EQ(tree.FilePath, folder.File("b.gtf"));
  // The file is gone: ask again.
  std::filesystem::remove(folder.File("b.gtf"));
  ui.saveDialogAnswer = folder.File("c.gtf");
  EXPECT_TRUE(SaveTreeFile(tree, ui, false, false));
  EXPECT_EQ(tree.FilePath, folder.File("c.gtf"));

  // The backup: in the data folder, no dialog, no message, FilePath kept.
  const std::size_t lines = ui.lines.size();
  // Clearing the answer shows that the backup does not depend on the dialog.
  ui.saveDialogAnswer.clear();
  EXPECT_TRUE(SaveTreeFile(tree, ui, true, true));
  // The backup path is the data folder joined with GrovecraftBackUpSave.gtf.
  EXPECT_EQ(BackupFilePath(ui), folder.File("GrovecraftBackUpSave.gtf"));
  EXPECT_TRUE(std::filesystem::exists(folder.File("GrovecraftBackUpSave.gtf")));
  EXPECT_EQ(ui.lines.size(), lines);
  EXPECT_EQ(tree.FilePath, folder.File("c.gtf"));
  // ... and it opens like any tree file.
  Tree restored;
  EXPECT_TRUE(OpenTreeFile(restored, ui, BackupFilePath(ui)));
  // CopyLeafDistribution is not in the file, so it comes back false.
  Iteration third = tree.Iterations[3];
  third.CopyLeafDistribution = false;  // not in the file
  EXPECT_EQ(restored.Iterations[3], third);
  EXPECT_TRUE(ui.errorBoxes.empty());
  // No stray temporary files.
  int files = 0;
  // b.gtf was removed, so three entries means the saves left nothing else behind.
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.Path())) ++files;
  EXPECT_EQ(files, 3);  // a.gtf, c.gtf, the backup
}

TEST(TreeFileSave, WriteErrorsKeepTheOldFile) {
  test::TempFolder folder;
  Tree tree;
  BuildDefaultTree(tree);
  test::RecordingUi ui;
  const std::string target = folder.Write("keep.gtf", "old contents\r\n");
  tree.FilePath = target;

  // The disk fills up halfway through the file.
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  struct rlimit small = old;
  small.rlim_cur = 1000;
  // SIGXFSZ is ignored first, so going over the limit makes the write fail with an error instead
  // of ending the test process.
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool saved = SaveTreeFile(tree, ui, false, false);
  // Restores the limit and then the handler, before any check, in the reverse order of setting
  // them.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(saved);
  EXPECT_EQ(test::ReadFile(target), "old contents\r\n");
  // Exactly one error box, naming SaveTreeFile, and no status line. The folder check below shows
  // no partial file was left.
  ASSERT_EQ(ui.errorBoxes.size(), 1u);
  EXPECT_NE(ui.errorBoxes[0].find("SaveTreeFile"), std::string::npos);
  EXPECT_TRUE(ui.lines.empty());
  int files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.Path())) ++files;
  EXPECT_EQ(files, 1);

  // A folder that does not exist, and a folder in the place of the file.
  for (const std::string& path : {folder.File("no/such/folder/t.gtf"), folder.Path()}) {
    test::RecordingUi failing;
    Tree t;
    BuildDefaultTree(t);
    EXPECT_FALSE(SaveTreeFileAs(t, failing, path));
    EXPECT_EQ(failing.errorBoxes.size(), 1u);
    EXPECT_TRUE(failing.lines.empty());
    EXPECT_TRUE(t.FilePath.empty());
  }
  // No data folder for the backup.
  test::RecordingUi noFolder;
  EXPECT_FALSE(SaveTreeFile(tree, noFolder, false, true));
  EXPECT_EQ(noFolder.errorBoxes.size(), 1u);
}

TEST(TreeFileSave, ReplacingKeepsPermissions) {
  test::TempFolder folder;
  const std::string target = folder.Write("p.gtf", "x");
  std::filesystem::permissions(target, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
  Tree tree;
  BuildDefaultTree(tree);
  test::RecordingUi ui;
  // Saving over the existing file must keep its owner-read, owner-write and group-read mode.
  // Masking with perms::all drops the other status bits.
  ASSERT_TRUE(SaveTreeFileAs(tree, ui, target));
  EXPECT_EQ(std::filesystem::status(target).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read);
}

}  // namespace
}  // namespace grove

namespace grove {
namespace {

// The lines of a text that start with `prefix`, in order.
std::vector<std::string> LinesStarting(const std::string& text, std::string_view prefix) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // A last line without CR LF ends at the text's size. pos then passes the size and the loop
    // stops.
    const std::size_t end = std::min(text.find("\r\n", pos), text.size());
    const std::string line = text.substr(pos, end - pos);
    // rfind with position 0 only matches at the start, which makes this a starts-with test.
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    pos = end + 2;
  }
  return lines;
}

TEST(TreeFileRoundTrip, SeedsComeBackAsTheSameNumber) {
  struct SeedCase {
    float seed;
    const char* written;  // seven digits wherever they read back as the same seed
  };
  // Where seven digits would not read back as the same float, more are written: 12345678 and
  // 20261212 keep all eight, and 1/3 needs .33333334.
  const SeedCase cases[] = {
      {1, " 1"},
      {1234567, " 1234567"},
      {12345678, " 12345678"},
      {20261212, " 20261212"},
      {123456789.0f, " 1.2345679E+08"},  // the single nearest 123456789 is 123456792
      {3e9f, " 3E+09"},
      {0.1f, " .1"},
      {1.0f / 3, " .33333334"},
      {-0.25f, "-.25"},
  };
  for (const SeedCase& c : cases) {
    SCOPED_TRACE(c.written);
    Tree tree;
    BuildDefaultTree(tree);
    tree.TreeSeed = c.seed;
    const std::string text = TreeFileText(tree, {1, 1, 2026});
    EXPECT_EQ(LinesStarting(text, "TreeSeed="),
              std::vector<std::string>{"TreeSeed=" + std::string(c.written)});
    Tree loaded;
    test::RecordingUi ui;
    std::string refusal;
    ASSERT_TRUE(LoadTreeFileText(loaded, ui, text, "seed.gtf", refusal)) << refusal;
    // Exact float equality: the written text must name precisely this float.
    EXPECT_EQ(loaded.TreeSeed, c.seed);
  }
}

TEST(TreeFileRoundTrip, TexturesNotFoundAreSavedBackUnchanged) {
  test::TempFolder folder;
  const std::string found = folder.Write("found.jpg", "jpeg");
  Tree tree;
  BuildDefaultTree(tree);
  tree.Variations.push_back(tree.Variations[0]);
  tree.Variations[1].VariationName = "Autumn";
  tree.LastVariation = 1;
  // Every path here points to a file that does not exist, either a Unix path under /gone or a
  // Windows-style path, except found.jpg, which is set below.
  for (int v = 0; v <= 1; ++v) {
    Material* slots = tree.Variations[static_cast<std::size_t>(v)].Materials.data();
    slots[0].TextureFile = "/gone/bark" + std::to_string(v) + ".jpg";
    slots[1].TextureFile = "C:\\trees\\twig" + std::to_string(v) + ".jpg";
    slots[4].TextureFile = "/gone/leaf" + std::to_string(v) + ".jpg";
    slots[4].PNGFile = "/gone/leaf" + std::to_string(v) + ".png";
  }
  tree.Variations[1].Materials[2].TextureFile = found;
  test::RecordingUi ui;
  const std::string first = folder.File("first.gtf");
  ASSERT_TRUE(SaveTreeFileAs(tree, ui, first));

  Tree loaded;
  ASSERT_TRUE(OpenTreeFile(loaded, ui, first));
  const Material& leaf = loaded.Variations[0].Materials[4];
  // A texture or PNG that cannot be found is flagged but keeps its path.
  EXPECT_TRUE(leaf.TextureMissing);
  EXPECT_TRUE(leaf.PNGMissing);
  EXPECT_EQ(UsedTexture(leaf), "");  // shown and exported in its plain colour
  EXPECT_FALSE(loaded.Variations[1].Materials[2].TextureMissing);
  EXPECT_EQ(UsedTexture(loaded.Variations[1].Materials[2]), found);

  const std::string second = folder.File("second.gtf");
  ASSERT_TRUE(SaveTreeFileAs(loaded, ui, second));
  for (const char* key : {"VariationTextureFile=", "VariationPNGFile="}) {
    EXPECT_EQ(LinesStarting(test::ReadFile(second), key),
              LinesStarting(test::ReadFile(first), key));
  }
  // Four lines: bark and leaf in each of the two variations.
  EXPECT_EQ(LinesStarting(test::ReadFile(second), "VariationTextureFile=/gone").size(), 4u);

  // Clearing the texture clears it for good; picking one uses it.
  SetTextureFile(loaded.Variations[0].Materials[4], "");
  SetTextureFile(loaded.Variations[0].Materials[0], found);
  EXPECT_EQ(UsedTexture(loaded.Variations[0].Materials[0]), found);
  const std::string text = TreeFileText(loaded, {1, 1, 2026});
  EXPECT_EQ(LinesStarting(text, "VariationTextureFile=/gone").size(), 2u);
  EXPECT_EQ(LinesStarting(text, "VariationTextureFile=" + found).size(), 2u);
}

}  // namespace
}  // namespace grove
