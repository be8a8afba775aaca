#include "generation/change_reach.h"

#include "generation/leaves.h"
#include "generation/skeleton.h"
#include "generation/skin.h"
#include "model/iteration_edits.h"
#include "model/tree_parameters.h"

namespace grove {
namespace {

// The fields that no stage reads: what the tree is called, its colour variations, and the
// iteration switches that only the exports and the preview read.
void ClearUnreadFields(Tree& tree) {
  tree.TreeName.clear();
  tree.LastVariation = 0;
  tree.Variations.clear();
  for (Iteration& it : tree.Iterations) {
    it.ExportNormals = it.ExportUV = it.CastShadows = it.VerdanixDXFile = false;
    it.PreviewDetail = it.MeshResolution = 0;
  }
}

// The fields that only the leaves' stage reads: the leaf part and the leaf distribution of
// every iteration, and the switches that copy them down.
void ClearLeafFields(Tree& tree) {
  for (Iteration& it : tree.Iterations) {
    it.LeafSideCount = it.LeafTipCount = 0;
    it.LeafSideOffset = false;
    it.LeafStartPos = it.LeafTilt = it.LeafTiltVar = it.LeafDroop = it.LeafDroopVar = 0;
    it.LeafDirection = it.LeafDirectionVar = 0;
    it.LeafNodes.clear();
    it.LeafScale = it.LeafScaleVar = it.LeafCurvature = 0;
    it.CopyLeaf = it.CopyLeafDistribution = false;
  }
}

}  // namespace

ChangeReach ReachOfChange(const Tree& before, const Tree& after) {
  if (SameParameters(before, after)) return ChangeReach::Nothing;
  Tree a = CopyParameters(before);
  Tree b = CopyParameters(after);
  ClearUnreadFields(a);
  ClearUnreadFields(b);
  if (SameParameters(a, b)) return ChangeReach::Appearance;
  ClearLeafFields(a);
  ClearLeafFields(b);
  if (SameParameters(a, b)) return ChangeReach::Leaves;
  return ChangeReach::Skeleton;
}

int RunStagesFrom(Tree& tree, ChangeReach reach, int step, UserInterface& ui) {
  if (step < 1) return step;
  if (reach == ChangeReach::Skeleton) {
    if (!CreateSkeleton(tree, ui)) return 0;
    if (step >= 2) SkinBranches(tree, ui);
  } else if (reach != ChangeReach::Leaves || step < 3) {
    return step;  // the model does not read what changed
  } else {
    ApplyCopyRules(tree);
  }
  if (step < 2) return 1;
  if (step < 3) return 2;
  if (!TreeHasLeaves(tree)) {
    tree.Leaves.clear();
    for (Iteration& it : tree.Iterations) it.LeafTotal = it.LeafVertexTotal = it.LeafFaceTotal = 0;
    return 2;
  }
  GenerateLeaves(tree, ui);
  BuildLeafMeshes(tree, ui);
  return 3;
}

}  // namespace grove
