// The parameter half of the tree record: copied without the generated model, put back bit
// for bit over a tree that keeps its model and file path, and compared bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "generation/skeleton.h"
#include "model/templates.h"
#include "model/tree_parameters.h"
#include "model/user_interface.h"

namespace grove {
namespace {

Tree GrownDefaultTree() {
  Tree tree;
  BuildDefaultTree(tree);
  // A fixed seed makes the grown model the same on every run.
  tree.TreeSeed = 1234;
  QuietUserInterface ui;
  EXPECT_TRUE(CreateSkeleton(tree, ui));
  return tree;
}

TEST(TreeParametersTest, RestoreBringsBackEveryParameterAndKeepsTheModelAndFile) {
  Tree tree = GrownDefaultTree();
  tree.FilePath = "/trees/oak.gtf";
  // The copy holds parameters only: no branches and no branch totals.
  const Tree before = CopyParameters(tree);
  EXPECT_EQ(before.BranchCount(), 0);
  EXPECT_EQ(before.It(1).BranchTotal, 0);
  const int branches = tree.BranchCount();
  const int totalOfFirst = tree.It(1).BranchTotal;
  ASSERT_GT(branches, 0);

  // 0.1 + 0.2 is not a short decimal, so only a bit-for-bit copy restores the original exactly.
  // Setting -0.0 differs from 0 only in the sign bit.
  tree.It(2).BranchSpecs[2].LAngleMin = 0.1 + 0.2;  // not a short decimal
  tree.It(1).LeafNodes.pop_back();
  tree.Variations[0].Materials[4].TextureFile = "leaf.jpg";
  tree.TreeName = "Other";
  tree.PruningNodes[3] = -0.0;
  tree.FilePath = "/trees/elm.gtf";
  EXPECT_FALSE(SameParameters(tree, before));

  // Restoring brings back every parameter but leaves the grown branches and the new FilePath as
  // they are.
  RestoreParameters(tree, before);
  EXPECT_TRUE(SameParameters(tree, before));
  EXPECT_EQ(tree.BranchCount(), branches);
  EXPECT_EQ(tree.It(1).BranchTotal, totalOfFirst);
  EXPECT_EQ(tree.FilePath, "/trees/elm.gtf");
}

TEST(TreeParametersTest, ComparisonIsBitForBitAndIgnoresTheModelAndFile) {
  Tree a = GrownDefaultTree();
  // The baseline is +0, so the -0.0 case below differs only in its sign bit.
  ASSERT_EQ(a.MeshDeviation, 0);
  ASSERT_FALSE(std::signbit(a.MeshDeviation));
  Tree b = CopyParameters(a);
  b.FilePath = "elsewhere.gtf";
  EXPECT_TRUE(SameParameters(a, b));

  struct Case {
    const char* what;
    void (*change)(Tree&);
  };
  const Case cases[] = {
      {"negative zero (the default is 0)", [](Tree& t) { t.MeshDeviation = -0.0; }},
      {"last bit of a double", [](Tree& t) { t.TreeHeight = std::nextafter(t.TreeHeight, 1e9); }},
      {"a stale iteration slot",
       [](Tree& t) {
         t.Iterations.resize(t.Iterations.size() + 1);
         t.Iterations[t.Iterations.size()].LeafTilt = 1;
       }},
      {"a radius node",
       [](Tree& t) {
         t.It(1).RadiusNodes.push_back({0.5, 0.5});
       }},
      {"the seed", [](Tree& t) { t.TreeSeed = std::nextafter(t.TreeSeed, 1e9f); }},
      {"a texture flag", [](Tree& t) { t.Variations[0].Materials[0].TextureLoaded ^= true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tree changed = CopyParameters(a);
    c.change(changed);
    EXPECT_FALSE(SameParameters(a, changed));
  }
  // The same NaN is the same parameter.
  Tree nan1 = CopyParameters(a);
  Tree nan2 = CopyParameters(a);
  // The same NaN is equal to itself here, as the bit-for-bit comparison gives, although == on NaN
  // is false.
  nan1.FluteAmount = nan2.FluteAmount = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(SameParameters(nan1, nan2));
}

}  // namespace
}  // namespace grove
