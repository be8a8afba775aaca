// The ready trees in presets/: each grows through all three stages into the shape of its kind,
// and every one is offered by the command line and shown in the README.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "generation/leaves.h"
#include "generation/skeleton.h"
#include "generation/skin.h"
#include "model/templates.h"
#include "support/cli_run.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"
#include "support/tree_shape.h"
#include "treefile/presets.h"
#include "treefile/tree_file.h"

namespace grove {
namespace {

namespace fs = std::filesystem;

const std::string SourcePresets = GROVECRAFT_SOURCE_DIR "/presets";

struct Range {
  double Low, High;
};

// What each kind should look like. Widths, heights of the widest part, crown bases and leaf
// hang are fractions of the tree's height; leaf hang is how far a leaf lies below the start of
// the branch that carries it, on average (positive: the leaves hang below their branches).
struct Kind {
  const char* Name;
  Range HeightMetres;
  Range Width;
  Range WidestAt;
  Range CrownBase;
  Range LeafHang;
  Range Leaves;
};

const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds = {
      // broad, rounded, a short trunk below a crown wider than the tree is tall
      {"English_Oak", {15, 25}, {1.0, 2.2}, {0.45, 0.95}, {0.2, 0.5}, {-0.1, 0.03}, {5000, 2e5}},
      // slender, the crown narrow; twigs droop so the leaves hang below their branches
      {"Silver_Birch", {12, 22}, {0.3, 0.7}, {0.3, 0.8}, {0.15, 0.5}, {0.0, 0.08}, {5000, 2e5}},
      // leaves hang far below the branches, to near the ground
      {"Weeping_Willow", {10, 18}, {0.8, 1.6}, {0.5, 0.95}, {0.0, 0.2}, {0.08, 0.4}, {5000, 2e5}},
      // a column: far taller than wide
      {"Lombardy_Poplar",
       {20, 32},
       {0.1, 0.35},
       {0.15, 0.8},
       {0.05, 0.35},
       {-0.2, 0.0},
       {2000, 2e5}},
      // an oval crown on a clear trunk
      {"Sugar_Maple", {17, 28}, {0.6, 1.2}, {0.5, 0.85}, {0.3, 0.6}, {-0.1, 0.0}, {5000, 2e5}},
      // a broad dome whose lower limbs reach far out
      {"European_Beech", {18, 30}, {0.9, 1.9}, {0.25, 0.8}, {0.15, 0.45}, {-0.1, 0.0}, {5000, 2e5}},
      // a long bare trunk carrying a flat crown at the top
      {"Scots_Pine", {17, 28}, {0.3, 0.9}, {0.75, 1.0}, {0.55, 0.9}, {-0.1, 0.03}, {2000, 2e5}},
      // a cone: widest near the ground, needles from the bottom up
      {"Norway_Spruce", {20, 32}, {0.4, 0.85}, {0.0, 0.25}, {0.0, 0.15}, {-0.05, 0.05}, {1e4, 2e5}},
      // a narrow spire, clothed from the ground
      {"Italian_Cypress", {14, 24}, {0.06, 0.2}, {0.2, 0.7}, {0.0, 0.2}, {-0.1, 0.0}, {5000, 2e5}},
      // small, low and wide
      {"Apple_Tree", {4, 8}, {1.0, 1.8}, {0.5, 0.95}, {0.15, 0.45}, {-0.1, 0.03}, {1000, 1e5}},
      // small and thin, few leaves
      {"Young_Sapling", {2, 5}, {0.15, 0.5}, {0.3, 0.8}, {0.25, 0.6}, {-0.1, 0.03}, {50, 1000}},
      // bare: only a few withered leaves on many twigs
      {"Winter_Tree", {12, 20}, {0.7, 1.3}, {0.6, 1.0}, {0.3, 0.8}, {-0.1, 0.05}, {200, 3000}},
      // many stems fanning out from the ground into a bush as wide as tall or wider
      {"Hazel_Shrub", {2, 6}, {0.6, 1.6}, {0.5, 0.95}, {0.15, 0.5}, {-0.1, 0.03}, {800, 1e5}},
  };
  return kinds;
}

void ExpectWithin(const char* tree, const char* what, double value, Range r) {
  EXPECT_TRUE(value >= r.Low && value <= r.High)
      << tree << ": " << what << " " << value << " is outside " << r.Low << " .. " << r.High;
}

TEST(Presets, EveryKindGrowsThroughAllStagesIntoItsShape) {
  std::vector<std::string> kinds;
  for (const Kind& k : Kinds()) kinds.push_back(k.Name);
  std::sort(kinds.begin(), kinds.end());
  ASSERT_EQ(PresetNames(SourcePresets), kinds) << "every ready tree needs a row in this table";

  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.Name);
    Tree tree;
    BuildDefaultTree(tree);
    test::RecordingUi ui;
    ASSERT_TRUE(OpenTreeFile(tree, ui, PresetPath(SourcePresets, kind.Name)));
    // The name the exports use is the file's name, and every picture it names is there.
    EXPECT_EQ(tree.TreeName, kind.Name);
    for (int v = 0; v <= tree.LastVariation; ++v) {
      EXPECT_TRUE(IsPresetName(tree.Variations[v].VariationName));
      for (const Material& m : tree.Variations[v].Materials) {
        EXPECT_FALSE(m.TextureMissing) << m.TextureFile;
        EXPECT_FALSE(m.PNGMissing) << m.PNGFile;
      }
    }
    EXPECT_FALSE(tree.Variations[0].Materials[0].TextureFile.empty());
    EXPECT_FALSE(tree.Variations[0].Materials[4].PNGFile.empty());

    ASSERT_TRUE(CreateSkeleton(tree, ui));
    SkinBranches(tree, ui);
    ASSERT_TRUE(TreeHasLeaves(tree));
    GenerateLeaves(tree, ui);
    BuildLeafMeshes(tree, ui);
    for (const std::string& line : ui.lines)
      EXPECT_EQ(line.rfind("Tree too large", 0), std::string::npos) << line;
    EXPECT_TRUE(ui.warnings.empty());
    EXPECT_TRUE(ui.errorBoxes.empty());
    long long vertices = 0;
    for (int i = 1; i <= tree.IterationCount; ++i) vertices += tree.It(i).VertexTotal;
    EXPECT_GT(tree.BranchCount(), 1);
    EXPECT_GT(vertices, 0);
    EXPECT_GT(tree.LeafCount(), 0);

    const test::TreeShape shape = test::MeasureTreeShape(tree);
    ExpectWithin(kind.Name, "height (m)", shape.HeightMetres, kind.HeightMetres);
    ExpectWithin(kind.Name, "width", shape.Width, kind.Width);
    ExpectWithin(kind.Name, "widest at", shape.WidestAt, kind.WidestAt);
    ExpectWithin(kind.Name, "crown base", shape.CrownBase, kind.CrownBase);
    ExpectWithin(kind.Name, "leaf hang", shape.LeafHang, kind.LeafHang);
    ExpectWithin(kind.Name, "leaves", shape.Leaves, kind.Leaves);
  }
}

// The measurements themselves, on trees whose outline is known: a shape test that measured
// wrongly would pass any preset.
TEST(Presets, ShapeMeasuresKnownTrees) {
  Tree tree;
  BuildDefaultTree(tree);
  test::RecordingUi ui;
  tree.TreeSeed = 1;
  ASSERT_TRUE(CreateSkeleton(tree, ui));
  GenerateLeaves(tree, ui);
  BuildLeafMeshes(tree, ui);
  const test::TreeShape upright = test::MeasureTreeShape(tree);
  EXPECT_NEAR(upright.HeightMetres, tree.TreeHeight, 0.5);
  EXPECT_LT(upright.LeafHang, 0) << "tip leaves of rising branches are above the branches' starts";

  // The forks below the tips pulled straight down: the tip twigs follow them.
  Iteration& forks = tree.It(tree.IterationCount - 1);
  forks.CopySegment = false;
  for (int b = 2; b <= forks.BranchSpecCount(); ++b) forks.BranchSpecs[b].VerticalPull = -1;
  ASSERT_TRUE(CreateSkeleton(tree, ui));
  GenerateLeaves(tree, ui);
  BuildLeafMeshes(tree, ui);
  const test::TreeShape hanging = test::MeasureTreeShape(tree);
  EXPECT_GT(hanging.LeafHang, 0) << "leaves on twigs pulled straight down hang below them";

  // Stretching the crown sideways widens it and leaves its height alone.
  for (BranchSpec& s : tree.It(1).BranchSpecs) {
    s.LAngleMin = 80;
    s.LAngleMax = 85;
  }
  ASSERT_TRUE(CreateSkeleton(tree, ui));
  GenerateLeaves(tree, ui);
  BuildLeafMeshes(tree, ui);
  EXPECT_GT(test::MeasureTreeShape(tree).Width, upright.Width);
}

class PresetListings : public ::testing::Test {
 protected:
  test::TempFolder dir_;
};

TEST_F(PresetListings, CommandLineReadmeAndPicturesOfferEveryPreset) {
  const std::vector<std::string> names = PresetNames(SourcePresets);
  ASSERT_GE(names.size(), 12u);

  const test::RunResult listed = test::RunCli(dir_.Path(), "--list-presets");
  ASSERT_EQ(listed.status, 0) << listed.err;
  std::string expected;
  for (const std::string& n : names) expected += n + "\n";
  EXPECT_EQ(listed.out, expected);

  const std::string readme = test::ReadAll(GROVECRAFT_SOURCE_DIR "/README.md");
  for (const std::string& n : names) {
    const std::string picture = "docs/presets/" + n + ".png";
    EXPECT_NE(readme.find("](" + picture + ")"), std::string::npos) << n << " missing from README";
    EXPECT_NE(readme.find("`" + n + "`"), std::string::npos) << n << " missing from README";
    EXPECT_TRUE(fs::is_regular_file(fs::path(GROVECRAFT_SOURCE_DIR) / picture)) << picture;
  }
}

TEST_F(PresetListings, CommandLineStartsFromAPresetAsANewTree) {
  const std::string saved = (fs::path(dir_.Path()) / "mine.gtf").string();
  const test::RunResult r =
      test::RunCli(dir_.Path(), "--preset Lombardy_Poplar --stages 1 --save '" + saved + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("File Opened: " + SourcePresets + "/Lombardy_Poplar.gtf"),
            std::string::npos);
  EXPECT_NE(r.out.find("File Saved as: " + saved), std::string::npos);
  // Its pictures lie beside it by design: no moved-file lines in the log.
  EXPECT_EQ(r.out.find("Cannot find"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Using file"), std::string::npos) << r.out;
  Tree tree;
  BuildDefaultTree(tree);
  test::RecordingUi ui;
  ASSERT_TRUE(OpenTreeFile(tree, ui, saved));
  EXPECT_EQ(tree.TreeName, "Lombardy_Poplar");
  // The saved copy still finds its pictures (the preset named them beside itself).
  EXPECT_EQ(tree.Variations[0].Materials[0].TextureFile,
            SourcePresets + "/Lombardy_Poplar_bark.jpg");
  EXPECT_FALSE(tree.Variations[0].Materials[0].TextureMissing);
}

TEST_F(PresetListings, CommandLineRefusesWhatIsNotAPreset) {
  struct Case {
    const char* args;
    int status;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"--preset No_Such_Tree", 2, "no preset named No_Such_Tree"},
      {"--preset ../presets/English_Oak", 1, "--preset needs a name of letters, digits and _"},
      {"--preset ''", 1, "--preset needs a name"},
      {"--preset", 1, "--preset needs a value (NAME)"},
      {"--preset English_Oak other.gtf", 1, "either a tree file or --preset"},
      {"--list-presets=yes", 1, "--list-presets takes no value"},
  };
  for (const Case& c : cases) {
    const test::RunResult r = test::RunCli(dir_.Path(), c.args);
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    EXPECT_TRUE(r.out.empty()) << c.args;
  }
}

TEST(PresetFolders, InstalledFolderBesideTheProgramComesFirst) {
  test::TempFolder root;
  const fs::path bin = fs::path(root.Path()) / "usr" / "bin";
  const fs::path installed = fs::path(root.Path()) / "usr" / "share" / "grovecraft" / "presets";
  fs::create_directories(bin);
  // Without an installed folder the source tree's is used.
  EXPECT_EQ(PresetFolder(bin.string()), SourcePresets);
  EXPECT_EQ(PresetFolder(""), SourcePresets);

  fs::create_directories(installed);
  EXPECT_EQ(PresetFolder(bin.string()), installed.string());
  EXPECT_TRUE(PresetNames(installed.string()).empty());

  // Only tree files with names of letters, digits and _ are presets.
  for (const char* file : {"Oak.gtf", "Ash_2.gtf", "two words.gtf", "notes.txt", "Elm.GTF"})
    std::ofstream(installed / file) << "Iteration= 1\r\n";
  fs::create_directories(installed / "Folder.gtf");
  EXPECT_EQ(PresetNames(installed.string()), (std::vector<std::string>{"Ash_2", "Oak"}));
  EXPECT_EQ(PresetPath(installed.string(), "Oak"), (installed / "Oak.gtf").string());
  EXPECT_EQ(PresetPath(installed.string(), "Folder"), "");
  EXPECT_EQ(PresetPath(installed.string(), "Elm"), "");
  EXPECT_EQ(PresetPath("", "Oak"), "");
}

}  // namespace
}  // namespace grove
