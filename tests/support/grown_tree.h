// A tree grown through all three stages, for tests that read a whole generated model.
#pragma once

#include <gtest/gtest.h>

#include "generation/leaves.h"
#include "generation/skeleton.h"
#include "generation/skin.h"
#include "model/templates.h"
#include "support/recording_ui.h"

namespace grove::test {

// Grows the skeleton, the skin and (when the tree has any) the leaves of `tree`.
inline void GrowAllStages(Tree& tree) {
  RecordingUi ui;
  ASSERT_TRUE(CreateSkeleton(tree, ui));
  SkinBranches(tree, ui);
  if (TreeHasLeaves(tree)) {
    GenerateLeaves(tree, ui);
    BuildLeafMeshes(tree, ui);
  }
}

// The default tree with `seed`, grown through all three stages.
inline Tree GrownDefaultTree(float seed) {
  Tree tree;
  BuildDefaultTree(tree);
  tree.TreeSeed = seed;
  GrowAllStages(tree);
  return tree;
}

}  // namespace grove::test
