// Small generated trees exported and compared byte for byte with the checked-in files in
// tests/data/export_golden: the default tree reduced to two iterations in all three formats,
// and a fluted, jittered tree with side and tip leaves under every spread as OBJ.
// Set GROVECRAFT_UPDATE_GOLDEN=1 to write the files anew (then read them before checking in).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "export/obj_export.h"
#include "export/pov_export.h"
#include "export/x_export.h"
#include "generation/leaves.h"
#include "generation/skeleton.h"
#include "generation/skin.h"
#include "model/iteration_edits.h"
#include "model/templates.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"

namespace grove {
namespace {

namespace fs = std::filesystem;

using test::ReadAll;

void GrowAll(Tree& tree, UserInterface& ui) {
  ASSERT_TRUE(CreateSkeleton(tree, ui));
  SkinBranches(tree, ui);
  GenerateLeaves(tree, ui);
  BuildLeafMeshes(tree, ui);
}

void BuildGoldenTree(Tree& tree, UserInterface& ui) {
  BuildDefaultTree(tree);
  while (tree.IterationCount > 2) RemoveIteration(tree);
  for (int i = 1; i <= 2; ++i) tree.It(i).FractalAmount = 0;  // fewer nodes, fewer rings
  tree.It(1).LeafTipCount = 2;  // a few leaves at the tip of every branch
  tree.TreeSeed = 1;
  GrowAll(tree, ui);
}

// Every draw of the skin and the leaves on a tree small enough to read.
void BuildSpreadLeavesTree(Tree& tree, UserInterface& ui) {
  BuildDefaultTree(tree);
  while (tree.IterationCount > 2) RemoveIteration(tree);
  for (int i = 1; i <= 2; ++i) tree.It(i).FractalAmount = 0;
  tree.TreeSeed = 5;
  tree.FluteType = 4;
  tree.MeshDeviation = 0.2;
  Iteration& it = tree.It(2);
  it.CopyLeafDistribution = false;
  it.LeafSideCount = 12;
  it.LeafSideOffset = true;
  it.LeafTipCount = 1;
  it.LeafStartPos = 0.3;
  it.LeafDirection = 40;
  it.LeafDirectionVar = 0.5;
  it.LeafTilt = 0.7;
  it.LeafTiltVar = 0.6;
  it.LeafDroop = 3;
  it.LeafDroopVar = 0.5;
  tree.It(1).LeafScaleVar = 0.5;
  tree.It(1).LeafCurvature = 0.2;
  GrowAll(tree, ui);
}

// Compares the files made with the checked-in ones (or writes them anew when asked).
void CompareWithGolden(const std::vector<std::pair<fs::path, std::string>>& files) {
  const fs::path golden = fs::path(GROVECRAFT_TEST_DATA) / "export_golden";
  const bool update = std::getenv("GROVECRAFT_UPDATE_GOLDEN") != nullptr;
  for (const auto& [made, name] : files) {
    SCOPED_TRACE(name);
    if (update) {
      fs::create_directories(golden);
      fs::copy_file(made, golden / name, fs::copy_options::overwrite_existing);
      continue;
    }
    const std::string expected = ReadAll(golden / name);
    ASSERT_FALSE(expected.empty()) << "missing " << (golden / name);
    const std::string actual = ReadAll(made);
    EXPECT_EQ(actual.size(), expected.size());
    EXPECT_TRUE(actual == expected) << "differs from " << (golden / name);
  }
}

TEST(ExportGolden, DefaultTreeInAllThreeFormats) {
  test::RecordingUi ui;
  Tree tree;
  BuildGoldenTree(tree, ui);
  const test::TempFolder folder;  // a folder of its own, so build trees can test at once
  const fs::path out = folder.Path();
  fs::create_directories(out / "library");
  ASSERT_TRUE(OutputPOVFileTo(tree, ui, (out / "library").string()));
  ASSERT_TRUE(OutputXFileTo(tree, ui, (out / "tree.x").string()));
  ASSERT_TRUE(OutputOBJFileTo(tree, ui, (out / "tree.obj").string()));

  const fs::path treeFolder = out / "library" / "trees" / tree.TreeName;
  CompareWithGolden({
      {treeFolder / (tree.TreeName + "_mesh.inc"), "GRV_Tree01_mesh.inc"},
      {treeFolder / (tree.TreeName + ".inc"), "GRV_Tree01.inc"},
      {treeFolder / (tree.TreeName + "_Default.olf"), "GRV_Tree01_Default.olf"},
      {out / "tree.x", "tree.x"},
      {out / "tree.obj", "tree.obj"},
  });
}

TEST(ExportGolden, FlutedTreeWithSpreadLeavesAsObj) {
  test::RecordingUi ui;
  Tree tree;
  BuildSpreadLeavesTree(tree, ui);
  const test::TempFolder folder;
  const fs::path obj = fs::path(folder.Path()) / "spread_leaves.obj";
  ASSERT_TRUE(OutputOBJFileTo(tree, ui, obj.string()));
  CompareWithGolden({{obj, "spread_leaves.obj"}});
}

}  // namespace
}  // namespace grove
