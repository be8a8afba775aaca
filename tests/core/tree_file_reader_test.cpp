// How the reader takes hand-edited, old and damaged tree files (fixtures in
// tests/data/treefile).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cfloat>
#include <functional>

#include "model/templates.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"
#include "treefile/image_files.h"
#include "treefile/tree_file.h"
#include "treefile/tree_file_values.h"

namespace grove {
namespace {

// Builds the path of a fixture in the treefile folder of the test data.
std::string Fixture(const std::string& name) {
  return std::string(GROVECRAFT_TEST_DATA) + "/treefile/" + name;
}

// A tree as the user might have it before opening a file: the default tree with pruning
// switched on and a generated branch.
Tree StartingTree() {
  // The starting tree differs from any file in fields a load should reset or keep. Pruning is on
  // with a pruning value set, the seed is 42, there is one generated branch and MaxY is 3. The
  // checks can then see what a load cleared and what it left alone.
  Tree tree;
  BuildDefaultTree(tree);
  tree.PruningOn = true;
  tree.PruningNodes[3] = 0.75;
  tree.TreeSeed = 42;
  tree.Branches.emplace_back();
  tree.MaxY = 3;
  return tree;
}

// Spec 1 of the template iteration, which the checks below compare with the continuation spec a
// loaded iteration receives.
const BranchSpec& ContinuationTemplate() {
  return GetTemplates().IterationTemplate.BranchSpecs[1];
}
// Spec 2 of the template iteration, the starting values for a branch spec the file defines beyond
// the first.
const BranchSpec& SideTemplate() {
  return GetTemplates().IterationTemplate.BranchSpecs[2];
}

// `check` receives the loaded tree and a fresh StartingTree, so a case can test which values the
// load kept.
struct FixtureCase {
  const char* file;
  std::function<void(const Tree&, const Tree& before)> check;
};

TEST(TreeFileReader, FixtureFiles) {
  const FixtureCase cases[] = {
      {"old_keys.gtf",
       [](const Tree& t, const Tree&) {
         ASSERT_EQ(t.IterationCount, 2);
         const BranchSpec& s = t.Iterations[1].BranchSpecs[1];
         EXPECT_EQ(s.LAngleMin, 10);
         EXPECT_EQ(s.LAngleMax, 100);
         EXPECT_EQ(s.RAngleMin, -20);
         EXPECT_EQ(s.RAngleMax, 70);
         EXPECT_EQ(s.NAngleMin, 5);
         EXPECT_EQ(s.NAngleMax, 365);
         EXPECT_EQ(s.StartPosMin, 0.3);
         EXPECT_EQ(s.StartPosMax, 1);
         EXPECT_EQ(s.Length, SideTemplate().Length);  // a new definition starts from spec 2
       }},
      {"case_and_blanks.gtf",
       [](const Tree& t, const Tree&) {
         EXPECT_EQ(t.TreeName, "My Tree = Oak");
         EXPECT_EQ(t.TreeHeight, 12.5);
         EXPECT_EQ(t.TreeSeed, 0.1234567891f);
         ASSERT_EQ(t.IterationCount, 2);  // the number after Iteration= is not used
         const Iteration& it = t.Iterations[1];
         EXPECT_EQ(it.FractalAmount, 0.25);
         EXPECT_EQ(it.FractalLimit, 0);  // a key behind tabs is not a key
         EXPECT_TRUE(it.LeafSideOffset);
         EXPECT_FALSE(it.ExportMesh);  // "1"
         EXPECT_FALSE(it.ExportUV);    // "-1"
         EXPECT_TRUE(it.UsePruning);   // "TRUE " with a blank after it
         EXPECT_FALSE(it.CastShadows);
         EXPECT_EQ(it.LeafDroop, -12.5);
         EXPECT_EQ(it.LeafTilt, 0);
         EXPECT_EQ(it.LeafTiltVar, 0.75);
         EXPECT_TRUE(it.VerdanixDXFile);
         EXPECT_FALSE(t.Iterations[2].VerdanixDXFile);
         const Iteration& two = t.Iterations[2];
         ASSERT_EQ(two.LastLeafNode(), 1);
         EXPECT_EQ(two.LeafNodes[0], (LeafNode{0.5, 0, 1e-5}));
         EXPECT_EQ(two.LeafNodes[1], (LeafNode{0, -250, 0}));
       }},
      {"curves.gtf",
       [](const Tree& t, const Tree&) {
         const BranchSpec& s = t.Iterations[1].BranchSpecs[1];
         // M-11, M-99 and M-1 lie outside the curve; M-100 sorts in range and names index 00.
         EXPECT_EQ(s.LengthModifier.Values,
                   (std::vector<double>{0, -1, -1, -1, -1, 0.25, -1, -1, -1, -1, 0.5}));
         EXPECT_EQ(s.LengthModifier.LastIndex, 10);
         // the curve's first value must hold a node: -1 reads as 0
         EXPECT_EQ(s.RadiusModifier.Values,
                   (std::vector<double>{0, -1, -1, 0.75, -1, -1, -1, 0.5, -1, -1, 1}));
       }},
      {"variations.gtf",
       [](const Tree& t, const Tree&) {
         ASSERT_EQ(t.LastVariation, 1);
         ASSERT_EQ(t.Variations.size(), 2u);
         const Variation& first = t.Variations[0];
         EXPECT_EQ(first.VariationName, "First");
         EXPECT_EQ(first.Materials[4].Ambient, 0.7);
         EXPECT_EQ(first.Materials[0].Diffuse, 0.6);
         const Variation& second = t.Variations[1];
         EXPECT_EQ(second.VariationName, "Second");
         // The ambient value 9 in the file must reach no material of the second variation.
         for (const Material& m : second.Materials) EXPECT_NE(m.Ambient, 9);
         // Plain colours are read as 0 to 255 channels and stored as fractions, so 128 becomes
         // 128/255 and 255 becomes 1.
         EXPECT_EQ(second.Materials[1].PlainColour,
                   (std::array<double, 3>{128.0 / 255, 1, 64.0 / 255}));
         EXPECT_EQ(second.Materials[2].PlainColour, (std::array<double, 3>{0, 0, 0}));
         EXPECT_EQ(second.Materials[3].PlainColour, (std::array<double, 3>{1, 1, 1}));
         EXPECT_EQ(second.Materials[4].PlainColour, (std::array<double, 3>{0, 0, 1}));
       }},
      {"early_keys.gtf",
       [](const Tree& t, const Tree&) {
         ASSERT_EQ(t.IterationCount, 2);
         const Iteration& one = t.Iterations[1];
         EXPECT_EQ(one.FractalAmount, 0.3);
         ASSERT_EQ(one.BranchSpecCount(), 1);  // the continuation every iteration needs
         EXPECT_EQ(one.BranchSpecs[1], ContinuationTemplate());
         // Default radius nodes: the first iteration runs from 1 to 0.5, and the second from 0.5
         // to 0, ending at the tip.
         EXPECT_EQ(one.RadiusNodes, (std::vector<RadiusNode>{{0, 1}, {1, 0.5}}));
         EXPECT_TRUE(one.LeafNodes.empty());
         const Iteration& two = t.Iterations[2];
         ASSERT_EQ(two.BranchSpecCount(), 2);
         EXPECT_EQ(two.BranchSpecs[1].Dupes, 1);
         EXPECT_EQ(two.BranchSpecs[2].Dupes, 2);
         EXPECT_EQ(two.RadiusNodes, (std::vector<RadiusNode>{{0, 0.5}, {1, 0}}));
       }},
      {"bad_values.gtf",
       [](const Tree& t, const Tree& before) {
         // Out-of-range values are clamped: 32767 and -32768 are the 16-bit limits, and FLT_MAX
         // and DBL_MAX are the float and double limits.
         EXPECT_EQ(t.FluteCount, 32767);
         EXPECT_EQ(t.FluteType, 0);
         EXPECT_EQ(t.TreeSeed, FLT_MAX);
         EXPECT_EQ(t.TreeHeight, DBL_MAX);
         EXPECT_EQ(t.TreeBaseRadius, -DBL_MAX);
         EXPECT_EQ(t.TreeTipRadius, 0);
         EXPECT_EQ(t.FlutePower, 0);
         EXPECT_EQ(t.FluteStart, 0);
         // The pruning list grows to 32768 entries. Its first value is 0.5.
         EXPECT_EQ(t.PruningNodes.size(), 32768u);
         EXPECT_EQ(t.PruningNodes[0], 0.5);
         EXPECT_EQ(t.PruningOn, before.PruningOn);
         const Iteration& it = t.Iterations[1];
         EXPECT_EQ(it.FractalSmoothing, 2);  // halves to even
         EXPECT_EQ(it.LeafSideCount, 4);
         EXPECT_EQ(it.LeafTipCount, -32768);
         EXPECT_EQ(it.PreviewDetail, 4);
         EXPECT_EQ(it.MeshResolution, 0);
         EXPECT_EQ(it.BranchSpecs[1].Dupes, 1);
         EXPECT_EQ(it.BranchSpecs[1].SkipIterations, 1);
         EXPECT_EQ(it.BranchSpecs[2].Dupes, 32767);
       }},
      {"pruning.gtf",
       [](const Tree& t, const Tree&) {
         EXPECT_TRUE(t.PruningOn);
         // Three pruning values are read. The remaining 22 of the 25 entries are zero.
         std::vector<double> expected(25, 0.0);
         expected[0] = 1;
         expected[1] = 2;
         expected[2] = 3;
         EXPECT_EQ(t.PruningNodes, expected);
       }},
      {"one_iteration.gtf",
       [](const Tree& t, const Tree& before) {
         EXPECT_EQ(t.TreeName, "Lonely");
         EXPECT_EQ(t.TreeHeight, before.TreeHeight);  // missing tree-wide keys stay
         ASSERT_EQ(t.IterationCount, 2);              // a tip is added
         EXPECT_EQ(t.Iterations[2].FractalAmount, 0.4);
         EXPECT_EQ(t.Iterations[2].BranchSpecCount(), 1);
         // The added tip iteration has one branch spec with no children.
         EXPECT_FALSE(t.Iterations[2].BranchSpecs[1].HasChildren);
         EXPECT_EQ(t.Iterations[1].RadiusNodes, (std::vector<RadiusNode>{{0, 1}, {1, 0.5}}));
         EXPECT_EQ(t.Iterations[2].RadiusNodes, (std::vector<RadiusNode>{{0, 0.5}, {1, 0}}));
         EXPECT_EQ(t.LastVariation, 0);
         EXPECT_EQ(t.Variations[0], GetTemplates().VariationTemplate);
       }},
      {"line_ends.gtf",
       [](const Tree& t, const Tree&) {
         EXPECT_EQ(t.TreeName, "Old Mac");
         ASSERT_EQ(t.IterationCount, 2);
         EXPECT_EQ(t.Iterations[2].BranchSpecs[1].Dupes, 3);
       }},
  };
  // Each case loads into a fresh StartingTree, so no case sees another case's values.
  for (const FixtureCase& c : cases) {
    SCOPED_TRACE(c.file);
    Tree tree = StartingTree();
    const Tree before = StartingTree();
    test::RecordingUi ui;
    const std::string path = Fixture(c.file);
    ASSERT_TRUE(OpenTreeFile(tree, ui, path));
    // A successful load shows no error box and logs "File Opened" last. It records the path, drops
    // the generated branch and resets MaxY to 0.
    EXPECT_TRUE(ui.errorBoxes.empty());
    ASSERT_FALSE(ui.lines.empty());
    EXPECT_EQ(ui.lines.back(), "File Opened: " + path);
    EXPECT_EQ(tree.FilePath, path);
    EXPECT_EQ(tree.BranchCount(), 0);
    EXPECT_EQ(tree.MaxY, 0);
    // bad_values.gtf is skipped here because its own check compares PruningOn with the tree before
    // the load.
    if (c.file != std::string("bad_values.gtf")) {
      EXPECT_EQ(tree.PruningOn, c.file == std::string("pruning.gtf") || before.PruningOn);
    }
    c.check(tree, before);
  }
}

// A user interface that counts the refreshes after a load.
struct RefreshCountingUi : test::RecordingUi {
  int refreshes = 0;
  // At the moment of the refresh, the "File Opened" line must not yet be the last logged line.
  // This fixes the order of refresh first, log line second.
  void RefreshAfterLoad() override {
    ++refreshes;
    EXPECT_TRUE(lines.empty() || lines.back().rfind("File Opened", 0) != 0);
  }
};

TEST(TreeFileReader, RefreshesBeforeTheLogLine) {
  Tree tree = StartingTree();
  RefreshCountingUi ui;
  ASSERT_TRUE(OpenTreeFile(tree, ui, Fixture("old_keys.gtf")));
  // Exactly one refresh per successful load.
  EXPECT_EQ(ui.refreshes, 1);
}

TEST(TreeFileReader, FilesThatCannotBeReadChangeNothing) {
  test::TempFolder folder;
  const std::string big = folder.File("big.gtf");
  {
    // Seeking to the limit and writing one byte makes a file of TreeFileSizeLimit + 1 bytes
    // without filling the disk. The file is one byte over the limit.
    std::ofstream out(big, std::ios::binary);
    out.seekp(static_cast<std::streamoff>(TreeFileSizeLimit));
    out.put('\n');
  }
  // A FIFO is refused before it is opened for reading, which would wait for a writer.
  const std::string fifo = folder.File("pipe.gtf");
  // mkfifo creates a named pipe, so the reader's handling of non-regular files is exercised.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  const std::string cases[] = {Fixture("not_a_tree.gtf"), folder.File("missing.gtf"), folder.Path(),
                               big, fifo};
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    Tree tree = StartingTree();
    test::RecordingUi ui;
    RefreshCountingUi counting;
    // Each refused file gives one error box, no refresh and no log line. The tree stays as before,
    // including its generated branch (BranchCount 1).
    EXPECT_FALSE(OpenTreeFile(tree, counting, path));
    EXPECT_EQ(counting.refreshes, 0);
    EXPECT_EQ(counting.errorBoxes.size(), 1u);
    EXPECT_TRUE(counting.lines.empty());
    const Tree before = StartingTree();
    EXPECT_EQ(tree.Iterations, before.Iterations);
    EXPECT_EQ(tree.Variations, before.Variations);
    EXPECT_EQ(tree.TreeName, before.TreeName);
    EXPECT_EQ(tree.FilePath, before.FilePath);
    EXPECT_EQ(tree.BranchCount(), 1);
  }
  Tree tree = StartingTree();
  test::RecordingUi ui;
  EXPECT_FALSE(OpenTreeFile(tree, ui, ""));  // a cancelled dialog
  // An empty path fails without an error box or a log line.
  EXPECT_TRUE(ui.errorBoxes.empty());
  EXPECT_TRUE(ui.lines.empty());
}

TEST(TreeFileReader, ElementFloodsStayWithinTheLimits) {
  std::string text = "Iteration= 1\r\n";
  // 200000 segments in one iteration, each with seven dupes. The reader keeps MaxLoadedBranchSpecs
  // of them, and the last kept one still takes its Dupes value of 7.
  for (int i = 0; i < 200000; ++i) text += "  Segment= 1\r\n    SegmentDupes= 7\r\n";
  for (int i = 0; i < 200000; ++i) text += "  Radius= 1\r\n  LeafNode=0\r\n";
  for (int i = 0; i < 100000; ++i) text += "Variation= 1\r\nVariationName=v\r\n";
  for (int i = 0; i < 100000; ++i) text += "Pruning= 1\r\n";
  for (int i = 0; i < 3000; ++i) text += "Iteration= 2\r\n  Segment= 1\r\n  ITLeafTilt= 5\r\n";
  Tree tree = StartingTree();
  test::RecordingUi ui;
  std::string refusal;
  // LoadTreeFileText loads text held in memory; when it returns false, `refusal` holds the reason.
  ASSERT_TRUE(LoadTreeFileText(tree, ui, text, "flood.gtf", refusal)) << refusal;
  EXPECT_EQ(tree.IterationCount, MaxLoadedIterations);
  EXPECT_EQ(tree.Iterations.size(), MaxLoadedIterations);
  EXPECT_EQ(tree.Iterations[1].BranchSpecCount(), MaxLoadedBranchSpecs);
  EXPECT_EQ(tree.Iterations[1].BranchSpecs[MaxLoadedBranchSpecs].Dupes, 7);
  EXPECT_EQ(tree.Iterations[1].RadiusNodeCount(), MaxLoadedRadiusNodes);
  // LastLeafNode and LastVariation are zero-based, so a full list ends at its limit minus one.
  EXPECT_EQ(tree.Iterations[1].LastLeafNode(), MaxLoadedLeafNodes - 1);
  EXPECT_EQ(tree.LastVariation, MaxLoadedVariations - 1);
  EXPECT_EQ(tree.Variations.size(), static_cast<std::size_t>(MaxLoadedVariations));
  EXPECT_EQ(tree.Iterations[MaxLoadedIterations].LeafTilt, 5);
}

TEST(TreeFileReader, TexturesAreFoundBesideAMovedFile) {
  test::TempFolder folder;
  // Only bark.jpg exists, written beside the tree file. The texture named under C:\trees must be
  // found by its file name in this folder.
  const std::string bark = folder.Write("bark.jpg", "jpeg");
  std::string text =
      "Iteration= 1\r\nIteration= 2\r\nVariation= 0\r\nVariationName=Default\r\n"
      "VariationType= 0\r\n";
  // Named many times: looked for once.
  for (int i = 0; i < 100000; ++i) text += "VariationTextureFile=D:\\other\\gone.jpg\r\n";
  // VariationType selects the material the following file keys go to: type 0 goes to Materials[0],
  // and type 4 goes to Materials[4].
  text +=
      "VariationTextureFile=C:\\trees\\bark.jpg\r\nVariationType= 4\r\n"
      "VariationTextureFile=C:\\trees\\leaf.jpg\r\nVariationPNGFile=" +
      bark + "\r\n";
  const std::string path = folder.Write("oak.gtf", text);
  Tree tree = StartingTree();
  test::RecordingUi ui;
  ASSERT_TRUE(OpenTreeFile(tree, ui, path));
  const Variation& v = tree.Variations[0];
  EXPECT_EQ(v.Materials[0].TextureFile, bark);
  EXPECT_FALSE(v.Materials[0].TextureMissing);
  EXPECT_EQ(v.Materials[4].TextureFile, "C:\\trees\\leaf.jpg");  // kept for the next save
  EXPECT_TRUE(v.Materials[4].TextureMissing);
  EXPECT_EQ(v.Materials[4].PNGFile, bark);
  EXPECT_FALSE(v.Materials[4].PNGMissing);
  // The log has one block per lookup, each opened by a separator line. Material 0 finds bark.jpg
  // beside the file after the named path fails. The leaf texture is reported as not found. The PNG
  // path exists as given and adds no block.
  EXPECT_EQ(ui.lines, (std::vector<std::string>{
                          std::string(SeparatorLine), "Using file: " + bark,
                          "Cannot find File: C:\\trees\\bark.jpg", std::string(SeparatorLine),
                          "C:\\trees\\leaf.jpg", "!!! FILE NOT FOUND !!!",
                          std::string(SeparatorLine), "File Opened: " + path}));
}

// ParseNumber reads the longest number at the start, after leading blanks and tabs, and ignores
// what follows ("1 2" is 1, "1,5" is 1). An exponent with no digits is dropped, and D works like
// E. Overflow clamps to ±DBL_MAX, while underflow, nan, inf, hex and text that is not a number
// give 0.
TEST(TreeFileValues, Numbers) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"", 0},
      {"abc", 0},
      {" 12.5", 12.5},
      {"\t-3", -3},
      {"+4", 4},
      {".5", 0.5},
      {"5.", 5},
      {"-.25x", -0.25},
      {"1E-05", 1e-5},
      {"2.5E+20", 2.5e20},
      {"1e3", 1000},
      {"1D2", 100},
      {"1E", 1},
      {"1E+", 1},
      {"- 5", 0},
      {".", 0},
      {"1E999", DBL_MAX},
      {"-1E999", -DBL_MAX},
      {"1E-999", 0},
      {"nan", 0},
      {"inf", 0},
      {"-Infinity", 0},
      {"0x10", 0},
      {"007", 7},
      {"0.000000000000000000000000000001", 1e-30},
      {"1 2", 1},
      {"1,5", 1},
      {"1E99999999999999999999", DBL_MAX},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseNumber(c.text), c.value) << c.text;
  // 400 nines overflow to DBL_MAX. A 1 after 400 zeros past the point underflows to 0. Leading
  // zeros do not count toward any length limit.
  EXPECT_EQ(ParseNumber(std::string(400, '9')), DBL_MAX);
  EXPECT_EQ(ParseNumber("0." + std::string(400, '0') + "1"), 0);
  EXPECT_EQ(ParseNumber(std::string(300, '0') + "1.5"), 1.5);
}

TEST(TreeFileValues, IntegersSinglesAndFlags) {
  // ToInt16 rounds halves to even (2.5 to 2, 3.5 to 4, -2.5 to -2) and clamps to 32767 and -32768.
  // ToInt32 and ToSingle clamp to their own limits.
  EXPECT_EQ(ToInt16(2.5), 2);
  EXPECT_EQ(ToInt16(3.5), 4);
  EXPECT_EQ(ToInt16(-2.5), -2);
  EXPECT_EQ(ToInt16(32767.4), 32767);
  EXPECT_EQ(ToInt16(32767.6), 32767);
  EXPECT_EQ(ToInt16(-1e300), -32768);
  EXPECT_EQ(ToInt32(4294967295.0), 2147483647);
  EXPECT_EQ(ToInt32(-1e20), -2147483647 - 1);
  EXPECT_EQ(ToSingle(1e300), FLT_MAX);
  EXPECT_EQ(ToSingle(-1e300), -FLT_MAX);
  EXPECT_EQ(ToSingle(0.1), 0.1f);
  // ParseFlag accepts only TRUE in any letter case as the whole text. Numbers, FALSE, "TRUE1" and
  // a leading blank all read as false.
  for (const char* yes : {"TRUE", "true", "True", "tRuE"}) EXPECT_TRUE(ParseFlag(yes)) << yes;
  for (const char* no : {"1", "-1", "yes", "TRUE1", "", "FALSE", " TRUE"}) {
    EXPECT_FALSE(ParseFlag(no)) << no;
  }
}

TEST(TreeFileReader, AByteOrderMarkBeforeTheFirstKeyIsSkipped) {
  // The UTF-8 byte order mark.
  const std::string bom = "\xEF\xBB\xBF";
  const std::string rest = "Iteration= 1\r\nIteration= 2\r\n";
  struct BomCase {
    std::string text;
    std::string name;
  };
  // The mark is skipped before the first key even when blanks, a comment or an empty line follow
  // it. Later in the text its bytes are kept as part of the value.
  const BomCase cases[] = {
      {bom + "TreeName=Oak\r\n" + rest, "Oak"},
      {bom + "  treename = Oak\r\n" + rest, "Oak"},
      {bom + "# comment\r\nTreeName=Oak\r\n" + rest, "Oak"},
      {bom + "\r\nTreeName=Oak\r\n" + rest, "Oak"},
      // only at the very start: elsewhere the bytes belong to the text
      {"TreeName=" + bom + "Oak\r\n" + rest, bom + "Oak"},
  };
  for (const BomCase& c : cases) {
    // Only the first 20 characters go into the trace, enough to tell the cases apart.
    SCOPED_TRACE(c.text.substr(0, 20));
    Tree tree = StartingTree();
    test::RecordingUi ui;
    std::string refusal;
    ASSERT_TRUE(LoadTreeFileText(tree, ui, c.text, "bom.gtf", refusal)) << refusal;
    EXPECT_EQ(tree.TreeName, c.name);
  }
}

}  // namespace
}  // namespace grove
