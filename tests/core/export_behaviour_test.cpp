// What the exports refuse, how they fail, where the Verdanix export writes and what it
// reports while it works.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "export/export_checks.h"
#include "export/obj_export.h"
#include "export/pov_export.h"
#include "export/x_export.h"
#include "model/number_format.h"
#include "support/export_fixture.h"
#include "support/pictures.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"

namespace grove {
namespace {

namespace fs = std::filesystem;

using test::ReadAll;

// Each test gets its own temporary folder with three texture pictures and an empty library, and a
// tiny export tree that points at those textures.
class ExportBehaviour : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = folder.Path();  // a folder of its own, so build trees can test at once
    fs::remove_all(dir);
    fs::create_directories(dir / "textures");
    library = dir / "library";
    fs::create_directories(library);
    test::WritePicture(dir / "textures" / "bark.jpg", "bark.jpg");
    test::WritePicture(dir / "textures" / "leaf.jpg", "leaf.jpg");
    // The upper-case extension is kept on disk. Exported copies of this picture carry a lower-case
    // ".png".
    test::WritePicture(dir / "textures" / "leaf.PNG", "leaf.png");
    test::BuildTinyExportTree(tree, (dir / "textures").string());
  }
  void TearDown() override { fs::remove_all(dir); }

  // Every file below the folder, relative.
  std::vector<std::string> FilesBelow(const fs::path& folder) {
    std::vector<std::string> files;
    if (!fs::exists(folder)) return files;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
      files.push_back(fs::relative(e.path(), folder).string());
    }
    std::sort(files.begin(), files.end());
    return files;
  }

  test::TempFolder folder;
  fs::path dir;
  fs::path library;
  Tree tree;
  test::RecordingUi ui;
};

TEST_F(ExportBehaviour, RefusesNamesThatCannotBecomeFileNamesOrIdentifiers) {
  struct Case {
    std::string treeName;
    std::string variationName;
    std::string mentions;
  };
  // Tree and variation names become file names and identifiers. Each must be non-empty, free of
  // dots, slashes and blanks, and must not start with a digit. A variation called "mesh", in any
  // letter case, would collide with the shared <tree>_mesh.inc.
  const Case cases[] = {
      {"../escape", "Summer", "\"../escape\" contains \".\""},
      {"sub/dir", "Summer", "\"sub/dir\" contains \"/\""},
      {"Red Oak", "Summer", "\"Red Oak\" contains a blank"},
      {"", "Summer", "the tree name is empty"},
      {"1Oak", "Summer", "\"1Oak\" starts with a number"},
      {"Oak", "../../x", "variation 0 \"../../x\" contains \".\""},
      {"Oak", "", "variation 0 is empty"},
      // the shared mesh file is <tree>_mesh.inc
      {"Oak", "mesh", "variation 0 \"mesh\" is taken by the tree's mesh file (Oak_mesh.inc)"},
      {"Oak", "MESH", "variation 0 \"MESH\" is taken"},
      {"Oak", "Mesh", "variation 0 \"Mesh\" is taken"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.treeName + " / " + c.variationName);
    // Rebuilt for each case, so earlier changes to the names do not carry over.
    test::BuildTinyExportTree(tree, (dir / "textures").string());
    tree.TreeName = c.treeName;
    tree.Variations[0].VariationName = c.variationName;
    // Cleared so that the single warning expected belongs to this case alone.
    ui.warnings.clear();
    EXPECT_FALSE(OutputPOVFileTo(tree, ui, library.string()));
    ASSERT_EQ(ui.warnings.size(), 1u);
    EXPECT_NE(ui.warnings[0].find(c.mentions), std::string::npos) << ui.warnings[0];
    EXPECT_TRUE(FilesBelow(library).empty());
    // The folder a "../escape" name would reach must stay empty too.
    EXPECT_TRUE(FilesBelow(dir.parent_path() / "escape").empty());
  }
  // the DirectX and OBJ files carry the tree name as identifiers too
  tree.TreeName = "Red Oak";
  EXPECT_FALSE(OutputXFileTo(tree, ui, (dir / "t.x").string()));
  EXPECT_FALSE(OutputOBJFileTo(tree, ui, (dir / "t.obj").string()));
  EXPECT_FALSE(fs::exists(dir / "t.x"));
  EXPECT_FALSE(fs::exists(dir / "t.obj"));
  // Refusals are reported as warnings, never as error boxes.
  EXPECT_TRUE(ui.errorBoxes.empty());
}

TEST_F(ExportBehaviour, RefusesTwoVariationsOfTheSameName) {
  tree.LastVariation = 1;
  tree.Variations.push_back(tree.Variations[0]);
  // It differs from variation 0's "Summer" only in letter case, and that is still refused as the
  // same name.
  tree.Variations[1].VariationName = "summer";
  EXPECT_FALSE(OutputPOVFileTo(tree, ui, library.string()));
  ASSERT_EQ(ui.warnings.size(), 1u);
  EXPECT_NE(ui.warnings[0].find("variations 0 and 1 have the same name"), std::string::npos);
}

TEST_F(ExportBehaviour, TwoVariationsShareOneMeshFile) {
  tree.LastVariation = 1;
  tree.Variations.push_back(tree.Variations[0]);
  tree.Variations[1].VariationName = "Winter";
  tree.Variations[1].Materials[4].HasUnderside = false;  // variation 0's leaf has one
  ASSERT_TRUE(OutputPOVFileTo(tree, ui, library.string()));
  // Each variation gets its own .inc and .olf file, while the one mesh file is shared. Textures
  // are named "Texture <variation> <material>".
  EXPECT_EQ(FilesBelow(library / "trees" / "Oak"),
            (std::vector<std::string>{"Oak_Summer.inc", "Oak_Summer.olf", "Oak_Winter.inc",
                                      "Oak_Winter.olf", "Oak_mesh.inc", "Texture 0 0.jpg",
                                      "Texture 0 4.png", "Texture 1 0.jpg", "Texture 1 4.png"}));
  const std::string winter = ReadAll(library / "trees" / "Oak" / "Oak_Winter.inc");
  // The guard makes the shared meshes parse only once when both variation files are included.
  EXPECT_NE(winter.find("#ifndef (Oak_MeshesParsed)\r\n"), std::string::npos);
  EXPECT_NE(winter.find("#declare Oak_Winter_EntireTreeLOD1 =\r\n"), std::string::npos);
  EXPECT_NE(winter.find("png concat(Oak_Folder, \"Texture 1 4.png\")"), std::string::npos);
  // no reference to an underside texture this variation does not declare
  EXPECT_EQ(winter.find("_ILeaf"), std::string::npos);
  EXPECT_NE(ReadAll(library / "trees" / "Oak" / "Oak_Summer.inc")
                .find("interior_texture { Oak_Summer_ILeafTexture }"),
            std::string::npos);
  EXPECT_NE(ReadAll(library / "trees" / "Oak" / "Oak_Winter.olf").find("Name = Oak_Winter\r\n"),
            std::string::npos);
}

TEST_F(ExportBehaviour, LibraryFolderFromTheSettingAndItsTreesFolder) {
  // no setting: refused
  EXPECT_FALSE(OutputPOVFile(tree, ui));
  ASSERT_EQ(ui.warnings.size(), 1u);
  EXPECT_NE(ui.warnings[0].find("no library folder is set"), std::string::npos);

  // a folder that does not exist: refused, nothing created
  ui.settings["Verdanix/Filepaths/Library"] = (dir / "missing").string();
  EXPECT_FALSE(OutputPOVFile(tree, ui));
  ASSERT_EQ(ui.warnings.size(), 2u);
  EXPECT_NE(ui.warnings[1].find("does not exist"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "missing"));

  // a library without "trees": created and logged; the tree folder keeps the name's spelling
  ui.settings["Verdanix/Filepaths/Library"] = library.string();
  ASSERT_TRUE(OutputPOVFile(tree, ui));
  EXPECT_TRUE(fs::is_regular_file(library / "trees" / "Oak" / "Oak_mesh.inc"));
  // The tree folder keeps the tree name's spelling ("Oak", not "oak").
  EXPECT_FALSE(fs::exists(library / "trees" / "oak"));
  EXPECT_NE(std::find(ui.lines.begin(), ui.lines.end(),
                      "Created the folder \"trees\" of the Verdanix library: " +
                          (library / "trees").string()),
            ui.lines.end());

  // again: everything is written anew over the old files
  ASSERT_TRUE(OutputPOVFile(tree, ui));
  // One beep per successful export; the two refusals above gave none.
  EXPECT_EQ(ui.beeps, 2);
  EXPECT_TRUE(ui.errorBoxes.empty());
}

TEST_F(ExportBehaviour, TextureThatCannotBeReadFallsBackWithALogLine) {
  // The PNG companion gone since the tree was loaded: the leaf takes its JPEG picture.
  fs::remove(dir / "textures" / "leaf.PNG");
  EXPECT_TRUE(OutputPOVFileTo(tree, ui, library.string()));
  EXPECT_TRUE(ui.errorBoxes.empty());
  // The exact log line names the missing file and the reason the system gave.
  const std::string line = "Cannot use the texture " + (dir / "textures" / "leaf.PNG").string() +
                           ": No such file or directory - its plain colour is exported instead.";
  EXPECT_NE(std::find(ui.lines.begin(), ui.lines.end(), line), ui.lines.end());
  const fs::path folder = library / "trees" / "Oak";
  // With a single variation, the include is named after the tree alone, while the .olf still
  // carries the variation name. The leaf texture falls back to a .jpg.
  EXPECT_EQ(FilesBelow(folder),
            (std::vector<std::string>{"Oak.inc", "Oak_Summer.olf", "Oak_mesh.inc",
                                      "Texture 0 0.jpg", "Texture 0 4.jpg"}));
  EXPECT_EQ(ReadAll(folder / "Texture 0 4.jpg"), test::PictureBytes("leaf.jpg"));
  // The fallback applies only to this export; the loaded tree's flag is untouched.
  EXPECT_EQ(tree.Variations[0].Materials[4].PNGMissing, false);  // the tree is as it was
}

TEST_F(ExportBehaviour, UnwritableTargetIsReportedWithItsPath) {
  // A plain file used as a parent folder makes creating the target fail.
  std::ofstream(dir / "plainfile") << "x";
  const std::string xPath = (dir / "plainfile" / "tree.x").string();
  const std::string objPath = (dir / "plainfile" / "tree.obj").string();
  EXPECT_FALSE(OutputXFileTo(tree, ui, xPath));
  EXPECT_FALSE(OutputOBJFileTo(tree, ui, objPath));
  ASSERT_EQ(ui.errorBoxes.size(), 2u);
  // both report under the DirectX label
  EXPECT_NE(ui.errorBoxes[0].find("Module: OutputXFile\rFile: " + xPath), std::string::npos);
  EXPECT_NE(ui.errorBoxes[1].find("Module: OutputXFile\rFile: " + objPath), std::string::npos);

  // a tree folder that cannot be made (a file stands in its place)
  fs::create_directories(library / "trees");
  // A plain file named "Oak" blocks the tree's folder.
  std::ofstream(library / "trees" / "Oak") << "x";
  EXPECT_FALSE(OutputPOVFileTo(tree, ui, library.string()));
  ASSERT_EQ(ui.errorBoxes.size(), 3u);
  EXPECT_NE(
      ui.errorBoxes[2].find("Module: OutputPOVFile\rFile: " + (library / "trees" / "Oak").string()),
      std::string::npos);
}

// A file size limit makes writes past it fail as a full disk would.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // Ignoring SIGXFSZ makes a write past the limit fail with an error (EFBIG) instead of killing
    // the process. The old handler and limit are saved for the destructor.
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    // Only the soft limit is lowered, so the destructor may raise it back under the unchanged hard
    // limit.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Restores the limit first, then the signal handler, in reverse order of setting them.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

TEST_F(ExportBehaviour, FailedWriteLeavesTheOldFileAndNothingElse) {
  const fs::path target = dir / "tree.obj";
  std::ofstream(target) << "old export";
  {
    // The limit holds for the whole process, so the scope ends before the file is read back.
    FileSizeLimit limit(256);
    EXPECT_FALSE(OutputOBJFileTo(tree, ui, target.string()));
  }
  ASSERT_EQ(ui.errorBoxes.size(), 1u);
  EXPECT_NE(ui.errorBoxes[0].find("File: " + target.string()), std::string::npos);
  // The failed export must leave the earlier file as it was and no other file behind, as the
  // listing below shows.
  EXPECT_EQ(ReadAll(target), "old export");
  EXPECT_EQ(FilesBelow(dir),
            (std::vector<std::string>{"library", "textures", "textures/bark.jpg",
                                      "textures/leaf.PNG", "textures/leaf.jpg", "tree.obj"}));
}

TEST_F(ExportBehaviour, ModelNotGeneratedIsRefused) {
  Tree fresh;
  BuildDefaultTree(fresh);
  EXPECT_FALSE(ModelComplete(fresh));
  EXPECT_FALSE(OutputOBJFileTo(fresh, ui, (dir / "t.obj").string()));
  EXPECT_FALSE(OutputPOVFileTo(fresh, ui, library.string()));
  ASSERT_EQ(ui.warnings.size(), 2u);
  // Only the first message is compared exactly: one warning per refused export.
  EXPECT_EQ(ui.warnings[0], ModelIncompleteMessage);
  EXPECT_FALSE(fs::exists(dir / "t.obj"));
  EXPECT_TRUE(FilesBelow(library).empty());

  // a skeleton without skins, and a skin grid that does not match its counts
  Tree skeleton = tree;
  // Clearing every branch's skin leaves a skeleton without skins.
  for (SkelBranch& b : skeleton.Branches) {
    b.Vertices.clear();
    b.Sides = b.RingCount = 0;
  }
  EXPECT_FALSE(ModelComplete(skeleton));
  Tree broken = tree;
  // Three rings with the old vertex list no longer match the grid counts.
  broken.Branches[1].RingCount = 3;
  EXPECT_FALSE(ModelComplete(broken));
  EXPECT_TRUE(ModelComplete(tree));
}

TEST_F(ExportBehaviour, CancelledDialogDoesNothing) {
  // An empty answer stands for a cancelled save dialog.
  ui.saveDialogAnswer = "";
  EXPECT_FALSE(OutputXFile(tree, ui));
  EXPECT_FALSE(OutputOBJFile(tree, ui));
  EXPECT_EQ(ui.beeps, 0);
  EXPECT_TRUE(ui.errorBoxes.empty());
  EXPECT_TRUE(ui.progress.empty());
  ui.saveDialogAnswer = (dir / "chosen.obj").string();
  EXPECT_TRUE(OutputOBJFile(tree, ui));
  EXPECT_TRUE(fs::exists(dir / "chosen.obj"));
}

TEST_F(ExportBehaviour, ProgressTextsAndValues) {
  ASSERT_TRUE(OutputOBJFileTo(tree, ui, (dir / "t.obj").string()));
  std::vector<std::string> texts;
  std::vector<float> branchValues;
  for (const auto& p : ui.progress) {
    // Empty texts are skipped and repeats of the same text are collapsed, leaving each stage's
    // label once, in order.
    if (!p.text.empty() && (texts.empty() || texts.back() != p.text)) texts.push_back(p.text);
  }
  EXPECT_EQ(texts,
            (std::vector<std::string>{
                "Exporting Iteration 02 Vertices...", "Exporting Iteration 02 Faces Indices...",
                "Exporting Iteration 01 Vertices...", "Exporting Iteration 01 Normals...",
                "Exporting Iteration 01 UV Coords...", "Exporting Iteration 01 Faces Indices...",
                "Exporting Leaf Vertices...", "Exporting Leaf Face Indices..."}));
  // level 2 walks records 2 to 5 of 5 branches: 40, 60, 80, 100 per cent
  ASSERT_GE(ui.progress.size(), 5u);
  EXPECT_EQ(ui.progress[0].value, 0);
  // Record 2 of 5 branches gives 2 / 5 × 100 = 40.
  EXPECT_FLOAT_EQ(ui.progress[1].value, 40);
  EXPECT_FLOAT_EQ(ui.progress[4].value, 100);
  // The last update hides the progress bar.
  EXPECT_FALSE(ui.progress.back().visible);
  // leaf 1 of 3 reports a third
  const auto leafStart = std::find_if(ui.progress.begin(), ui.progress.end(), [](const auto& p) {
    return p.text == "Exporting Leaf Vertices..." && p.value == 0;
  });
  ASSERT_NE(leafStart, ui.progress.end());
  // Leaf 1 of 3 gives 100 / 3 ≈ 33.33.
  EXPECT_NEAR((leafStart + 1)->value, 100.0 / 3, 1e-4);
  // The export hands control to the interface many times while it works.
  EXPECT_GT(ui.eventRuns, 10);
}

TEST_F(ExportBehaviour, LevelsWithoutTrianglesAndTreesWithoutLeavesStayParseable) {
  // level 2 loses its only skin; no leaves
  tree.Branches[5].Vertices.clear();
  tree.Branches[5].Sides = tree.Branches[5].RingCount = 0;
  tree.Leaves.clear();
  ASSERT_TRUE(OutputPOVFileTo(tree, ui, library.string()));
  const fs::path folder = library / "trees" / "Oak";
  const std::string mesh = ReadAll(folder / "Oak_mesh.inc");
  EXPECT_EQ(mesh.find("Iteration2"), std::string::npos);
  EXPECT_EQ(mesh.find("MeshLeaves"), std::string::npos);
  const std::string include = ReadAll(folder / "Oak.inc");
  EXPECT_EQ(include.find("Oak_MeshBranchesIteration2"), std::string::npos);
  EXPECT_EQ(include.find("Oak_MeshLeaves"), std::string::npos);
  const std::string olf = ReadAll(folder / "Oak_Summer.olf");
  // The pixel sizes are still written when only level 1 keeps branches.
  EXPECT_NE(olf.find("POVMaxPixelSize = 0\r\nPOVMinPixelSize =  109.544511501033\r\n"),
            std::string::npos);
}

// The pixel sizes between which each level of detail is used: Z / the level's largest radius;
// a level without branches takes its nearest level's size (the lower one on a tie), so that
// the ranges meet without overlapping; without any branches all are the open bound 0.
TEST_F(ExportBehaviour, LevelsWithoutBranchesTakeTheNearestLevelsPixelSize) {
  struct Case {
    const char* name;
    double radius[4];    // largest radius of levels 1..4; 0: no branches
    int sizeOfLevel[4];  // whose Z / radius each level gets; 0: the open bound 0
  };
  const Case cases[] = {
      {"every level", {0.05, 0.01, 0.005, 0.002}, {1, 2, 3, 4}},
      {"level 2 empty", {0.05, 0, 0.005, 0.002}, {1, 1, 3, 4}},
      {"levels 3 and 4 empty", {0.05, 0.01, 0, 0}, {1, 2, 2, 2}},
      {"level 1 empty", {0, 0.01, 0.005, 0.002}, {2, 2, 3, 4}},
      {"no branches", {0, 0, 0, 0}, {0, 0, 0, 0}},
  };
  // z = 0.2 × √30 ≈ 1.0954.
  const double z = 0.2 * std::sqrt(2.0 * 2.0 + 1.0 * 1.0 + 5.0 * 5.0);  // the tiny tree's extents
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::BuildTinyExportTree(tree, (dir / "textures").string());
    // Levels 3 and 4 are added, each with one bare branch marked for export.
    tree.IterationCount = 4;
    for (int level = 3; level <= 4; ++level) {
      tree.It(level).ExportMesh = true;
      SkelBranch bare;
      bare.IterationIndex = level;
      tree.Branches.push_back(bare);
    }
    // A radius of 0 stands for a level without branches.
    for (SkelBranch& b : tree.Branches) b.Radius = c.radius[b.IterationIndex - 1];
    ASSERT_TRUE(OutputPOVFileTo(tree, ui, library.string()));
    auto size = [&](int level) -> std::string {
      const int from = c.sizeOfLevel[level - 1];
      // Maps a level to the z / radius of the level whose size it takes, or to the open bound "0".
      return from == 0 ? "0" : FormatBlankSigned(z / c.radius[from - 1]);
    };
    std::string expected;
    for (int lod = 1; lod <= 4; ++lod) {
      // LODn's upper bound is LOD(n-1)'s lower bound, so the ranges meet. In the "every level"
      // case: LOD1 covers 0 down to z/0.002 ≈ 547.7, LOD2 547.7 to 219.1, LOD3 219.1 to 109.5, and
      // LOD4 109.5 to 0.
      expected += "POVMaxPixelSize = " + (lod == 1 ? "0" : size(4 - lod + 2)) + "\r\n";
      expected += "POVMinPixelSize = " + (lod == 4 ? "0" : size(4 - lod + 1)) + "\r\n";
    }
    std::string written;  // the pixel size lines of the library file
    std::istringstream olf(ReadAll(library / "trees" / "Oak" / "Oak_Summer.olf"));
    for (std::string line; std::getline(olf, line);) {
      if (line.rfind("POVMaxPixelSize", 0) == 0 || line.rfind("POVMinPixelSize", 0) == 0)
        written += line + "\n";
    }
    EXPECT_EQ(written, expected);
  }
}

}  // namespace
}  // namespace grove
