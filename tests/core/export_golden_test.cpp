// The default tree, reduced to two iterations and grown with seed 1, exported in all three
// formats and compared byte for byte with the checked-in files in tests/data/export_golden.
// Set GROVECRAFT_UPDATE_GOLDEN=1 to write the files anew (then read them before checking in).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

void BuildGoldenTree(Tree& tree, UserInterface& ui) {
  BuildDefaultTree(tree);
  while (tree.IterationCount > 2) RemoveIteration(tree);
  for (int i = 1; i <= 2; ++i) tree.It(i).FractalAmount = 0;  // fewer nodes, fewer rings
  tree.It(1).LeafTipCount = 2;  // a few leaves at the tip of every branch
  tree.TreeSeed = 1;
  ASSERT_TRUE(CreateSkeleton(tree, ui));
  SkinBranches(tree, ui);
  GenerateLeaves(tree, ui);
  BuildLeafMeshes(tree, ui);
}

TEST(ExportGolden, DefaultTreeInAllThreeFormats) {
  test::RecordingUi ui;
  Tree tree;
  BuildGoldenTree(tree, ui);
  const fs::path out = fs::temp_directory_path() / "grove_export_golden";
  fs::remove_all(out);
  fs::create_directories(out / "library");
  ASSERT_TRUE(OutputPOVFileTo(tree, ui, (out / "library").string()));
  ASSERT_TRUE(OutputXFileTo(tree, ui, (out / "tree.x").string()));
  ASSERT_TRUE(OutputOBJFileTo(tree, ui, (out / "tree.obj").string()));

  const fs::path treeFolder = out / "library" / "trees" / tree.TreeName;
  const std::pair<fs::path, std::string> files[] = {
      {treeFolder / (tree.TreeName + "_mesh.inc"), "GRV_Tree01_mesh.inc"},
      {treeFolder / (tree.TreeName + ".inc"), "GRV_Tree01.inc"},
      {treeFolder / (tree.TreeName + "_Default.olf"), "GRV_Tree01_Default.olf"},
      {out / "tree.x", "tree.x"},
      {out / "tree.obj", "tree.obj"},
  };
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
  fs::remove_all(out);
}

}  // namespace
}  // namespace grove
