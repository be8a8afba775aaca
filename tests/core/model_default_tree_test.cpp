/*
 * Checks the default tree that BuildDefaultTree fills in, and the edits and copy rules that run on
 * its iterations. Each test starts from a fresh default tree and reads counts or fields back after
 * the edit. The copy rules pass values from each iteration to the next one down, gated by
 * per-iteration switches, and the branch-spec edits copy their changes down the same way.
 */
#include <gtest/gtest.h>

#include "model/iteration_edits.h"
#include "model/templates.h"
#include "support/recording_ui.h"

namespace grove {
namespace {

// Returns a fresh default tree, so no test sees another test's edits.
Tree DefaultTree() {
  Tree t;
  BuildDefaultTree(t);
  return t;
}

// The Iterations array holds 20 slots even though only 5 are in use. Iterations 1 to 4 carry four
// branch specs and the tip iteration carries one. RadiusNodes pair a position with a factor. The
// pruning curve peaks at 0.5 in its middle entry and is near zero at both ends.
TEST(DefaultTree, HasFiveIterationsWithTipAndRadii) {
  Tree t = DefaultTree();
  ASSERT_EQ(t.IterationCount, 5);
  EXPECT_EQ(t.Iterations.size(), 20);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(t.Iterations[i].BranchSpecCount(), 4) << i;
  EXPECT_EQ(t.Iterations[5].BranchSpecCount(), 1);
  EXPECT_EQ(t.Iterations[1].RadiusNodes, (std::vector<RadiusNode>{{0, 1.0}, {1, 0.8}}));
  EXPECT_EQ(t.Iterations[5].RadiusNodes, (std::vector<RadiusNode>{{0, 0.2}, {1, 0}}));
  EXPECT_FALSE(t.Iterations[5].ExportUV);
  EXPECT_EQ(t.Iterations[5].LeafTipCount, 2);
  EXPECT_EQ(t.Iterations[5].LeafDirection, 30);
  EXPECT_TRUE(t.Iterations[1].VerdanixDXFile);
  EXPECT_EQ(t.Iterations[1].PreviewDetail, 1);
  EXPECT_TRUE(t.FilePath.empty());
  EXPECT_EQ(t.BranchCount(), 0);
  EXPECT_EQ(t.LeafCount(), 0);
  EXPECT_EQ(t.PruningNodes[12], 0.5);
  EXPECT_NEAR(t.PruningNodes[0], 0, 1e-7);
  EXPECT_NEAR(t.PruningNodes[24], 0, 1e-6);
  ASSERT_EQ(t.LastVariation, 0);
  EXPECT_EQ(t.Variations[0].VariationName, "Default");
}

// Edits to a tree's iterations and variations leave the GetTemplates values unchanged.
TEST(DefaultTree, TemplatesStayIndependentOfCopies) {
  Tree t = DefaultTree();
  t.Iterations[1].BranchSpecs[2].Length = 0.123;
  t.Iterations[1].LeafNodes[0].X = 9;
  t.Variations[0].Materials[0].Ambient = 7;
  const Templates& tp = GetTemplates();
  EXPECT_EQ(tp.IterationTemplate.BranchSpecs[2].Length, 1.0);
  EXPECT_EQ(tp.LeafTemplate.LeafNodes[0].X, 0.5);
  EXPECT_EQ(tp.VariationTemplate.Materials[0].Ambient, 0.2);
  EXPECT_EQ(tp.VariationTemplate.Materials[4].PlainColour, (std::array<double, 3>{0, 0.5, 0.25}));
}

// RemoveIteration stops at two iterations, and the last iteration keeps its single spec.
// AddIteration inserts a copy of iteration 1 before the last, which stays a one-spec tip without
// children.
TEST(IterationEdits, RemoveAndAddIterations) {
  Tree t = DefaultTree();
  RemoveIteration(t);
  RemoveIteration(t);
  RemoveIteration(t);
  ASSERT_EQ(t.IterationCount, 2);
  RemoveIteration(t);  // at 2 nothing happens
  EXPECT_EQ(t.IterationCount, 2);
  EXPECT_EQ(t.Iterations[2].BranchSpecCount(), 1);

  t.Iterations[1].FractalAmount = 0.77;
  AddIteration(t);
  ASSERT_EQ(t.IterationCount, 3);
  EXPECT_EQ(t.Iterations[2].FractalAmount, 0.77);  // the middle one copies iteration 1
  EXPECT_EQ(t.Iterations[2].BranchSpecCount(), 4);
  EXPECT_EQ(t.Iterations[3].BranchSpecCount(), 1);
  EXPECT_FALSE(t.Iterations[3].BranchSpecs[1].HasChildren);
}

// 5 + 20 = 25 iterations exceeds the 20 default slots, so the array must grow.
TEST(IterationEdits, AddIterationGrowsTheArrayPastTwenty) {
  Tree t = DefaultTree();
  for (int i = 0; i < 20; ++i) AddIteration(t);
  EXPECT_EQ(t.IterationCount, 25);
  EXPECT_GE(t.Iterations.size(), 25);
}

// After specs 4 and 3 are gone, spec 2 is the last side branch and is refused with one warning.
// Spec 1 is then left without a second warning.
TEST(IterationEdits, DeleteBranchSpecKeepsTheLastSideBranch) {
  Tree t = DefaultTree();
  test::RecordingUi ui;
  DeleteBranchSpec(t, ui, 1, 4);
  DeleteBranchSpec(t, ui, 1, 3);
  ASSERT_EQ(t.Iterations[1].BranchSpecCount(), 2);
  DeleteBranchSpec(t, ui, 1, 2);
  EXPECT_EQ(t.Iterations[1].BranchSpecCount(), 2);
  ASSERT_EQ(ui.warnings.size(), 1u);
  EXPECT_EQ(ui.warnings[0], "Cannot delete final branch - must have at least one!");
  DeleteBranchSpec(t, ui, 1, 1);  // the continuation is never deleted
  EXPECT_EQ(t.Iterations[1].BranchSpecCount(), 2);
}

// Later specs shift down one place, and the deletion reaches iteration 2 through the copy rules.
TEST(IterationEdits, DeleteBranchSpecMovesLaterSpecsDown) {
  Tree t = DefaultTree();
  test::RecordingUi ui;
  const BranchSpec fourth = t.Iterations[1].BranchSpecs[4];
  DeleteBranchSpec(t, ui, 1, 3);
  ASSERT_EQ(t.Iterations[1].BranchSpecCount(), 3);
  EXPECT_EQ(t.Iterations[1].BranchSpecs[3], fourth);
  EXPECT_EQ(t.Iterations[2].BranchSpecCount(), 3);  // copied down
}

// With spec 1 selected, the new spec copies the template's spec 2. With spec 3 selected, it copies
// that spec, including the 0.42 length.
TEST(IterationEdits, AddBranchSpecCopiesTemplateOrSelection) {
  Tree t = DefaultTree();
  t.Iterations[1].BranchSpecs[3].Length = 0.42;
  AddBranchSpec(t, 1, 1);
  ASSERT_EQ(t.Iterations[1].BranchSpecCount(), 5);
  EXPECT_EQ(t.Iterations[1].BranchSpecs[5], GetTemplates().IterationTemplate.BranchSpecs[2]);
  AddBranchSpec(t, 1, 3);
  EXPECT_EQ(t.Iterations[1].BranchSpecs[6].Length, 0.42);
}

// Each switched-on iteration copies from the one above, so 1 reaches 3 through 2. Iteration 4,
// switched off, keeps its 0.9.
TEST(CopyRules, BranchSpecsCopyThroughARunOfSwitches) {
  Tree t = DefaultTree();
  for (int i = 2; i <= 4; ++i) t.Iterations[i].CopySegment = false;
  t.Iterations[1].BranchSpecs[2].Length = 0.5;
  t.Iterations[4].BranchSpecs[2].Length = 0.9;
  t.Iterations[2].CopySegment = t.Iterations[3].CopySegment = true;
  CopyBranchSpecsDown(t);
  EXPECT_EQ(t.Iterations[2].BranchSpecs[2].Length, 0.5);
  EXPECT_EQ(t.Iterations[3].BranchSpecs[2].Length, 0.5);
  EXPECT_EQ(t.Iterations[4].BranchSpecs[2].Length, 0.9);
}

// With CopyLeaf off, the leaf shape and scale still reach iterations 2 to 5. Tilt follows only the
// distribution switch, which iteration 5 lacks, and droop never follows.
TEST(CopyRules, LeafPartAlwaysCopiesDistributionOnlyWithSwitch) {
  Tree t = DefaultTree();
  for (int i = 2; i <= 5; ++i) t.Iterations[i].CopyLeaf = false;
  t.Iterations[1].LeafNodes[2].Z = 0.66;
  t.Iterations[1].LeafScale = 123;
  t.Iterations[1].LeafTilt = 40;
  t.Iterations[1].LeafDroop = 12;
  CopyLeafDown(t);
  for (int i = 2; i <= 5; ++i) {
    EXPECT_EQ(t.Iterations[i].LeafNodes[2].Z, 0.66) << i;
    EXPECT_EQ(t.Iterations[i].LeafScale, 123) << i;
    EXPECT_EQ(t.Iterations[i].LeafDroop, 0) << i;  // never copied
  }
  EXPECT_EQ(t.Iterations[4].LeafTilt, 40);
  EXPECT_EQ(t.Iterations[5].LeafTilt, 0);  // iteration 5 has no distribution switch
  EXPECT_EQ(t.Iterations[5].LeafTipCount, 2);
}

// Each iteration copies from its immediate predecessor. Iteration 3 keeps 0.9 with its switch off,
// and iteration 4 then copies that 0.9 rather than iteration 1's 0.25.
TEST(CopyRules, FractalCopiesWithSwitch) {
  Tree t = DefaultTree();
  t.Iterations[1].FractalAmount = 0.25;
  t.Iterations[3].CopyFractal = false;
  t.Iterations[3].FractalAmount = 0.9;
  ApplyCopyRules(t);
  EXPECT_EQ(t.Iterations[2].FractalAmount, 0.25);
  EXPECT_EQ(t.Iterations[3].FractalAmount, 0.9);
  EXPECT_EQ(t.Iterations[4].FractalAmount, 0.9);
}

}  // namespace
}  // namespace grove
