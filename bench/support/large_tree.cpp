#include "support/large_tree.h"

#include "model/iteration_edits.h"
#include "model/templates.h"

namespace grove::bench {

void BuildLargeBenchmarkTree(Tree& tree) {
  BuildDefaultTree(tree);
  tree.TreeSeed = 2026121;  // seven digits: kept exactly by every tree file
  tree.MeshDeviation = 0.1;
  // Seven growth levels, each forking into five side branches spread evenly around their
  // parent (the levels below the first copy its branch specs).
  AddIteration(tree);
  AddIteration(tree);
  AddBranchSpec(tree, 1, 2);
  AddBranchSpec(tree, 1, 2);
  Iteration& first = tree.It(1);
  for (int b = 2; b <= first.BranchSpecCount(); ++b) {
    first.BranchSpecs[b].RAngleMin = (b - 2) * 72.0;
    first.BranchSpecs[b].RAngleMax = (b - 2) * 72.0 + 10;
  }
  CopyBranchSpecsDown(tree);
  for (int a = 1; a <= tree.IterationCount; ++a) {
    Iteration& it = tree.It(a);
    it.FractalLimit = 0.015;
    it.FractalSmoothing = 1;
  }
  // Side leaves on the two outermost levels, two tip leaves on the tips.
  for (int a = tree.IterationCount - 1; a <= tree.IterationCount; ++a) {
    Iteration& it = tree.It(a);
    it.CopyLeafDistribution = false;
    it.LeafSideCount = 60;
    it.LeafStartPos = 0.2;
    it.LeafDirection = 40;
    it.LeafDirectionVar = 0.3;
    it.LeafTilt = 20;
    it.LeafTiltVar = 0.5;
    it.LeafDroop = 10;
    it.LeafDroopVar = 0.5;
  }
  tree.It(tree.IterationCount).LeafTipCount = 2;
}

}  // namespace grove::bench
