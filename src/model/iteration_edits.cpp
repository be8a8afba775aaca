/*
 * Edits a tree's iterations and their branch specs, and copies settings from each iteration to the
 * next where its copy flags ask for it. Iterations and specs are indexed from 1. AddIteration and
 * RemoveIteration keep the last iteration shaped as a tip by MakeTipIteration. AddBranchSpec and
 * DeleteBranchSpec rerun CopyBranchSpecsDown, so iterations that copy their parent's specs follow
 * the change. Each copy pass walks from iteration 2 upward, so a value copied into one iteration
 * carries on to the next in the same pass.
 */
#include "model/iteration_edits.h"

#include "model/templates.h"
#include "model/tree_limits.h"
#include "model/user_interface.h"

namespace grove {

void MakeTipIteration(Tree& tree) {
  // The tip is iteration IterationCount. It gets a single non-branching spec, seeded from the
  // template's spec 1 when its list is empty.
  Iteration& it = tree.Iterations[tree.IterationCount];
  it.CopySegment = false;
  it.ExportMesh = true;
  it.ExportNormals = true;
  it.ExportUV = false;
  if (it.BranchSpecs.empty())
    it.BranchSpecs.push_back(GetTemplates().IterationTemplate.BranchSpecs[1]);
  // Drops every side spec and keeps only spec 1.
  it.BranchSpecs.resize(1);
  BranchSpec& s = it.BranchSpecs[1];
  s.StartPosMin = 0;
  s.Radius = 1.0;
  s.LAngleMin = s.RAngleMin = s.NAngleMin = 0;
  s.LAngleMax = 3;
  s.RAngleMax = 30;
  s.NAngleMax = 0;
  s.SizeVar = 0;
  s.HasChildren = false;
  s.Length = 1.0;
  s.Dupes = 1;
  s.SkipIterations = 1;
}

void ResetRadii(Tree& tree) {
  const int n = tree.IterationCount;
  for (int i = 1; i <= n; ++i) {
    // A linear taper across iterations: iteration i runs from (n-i+1)/n to (n-i)/n. For example,
    // with n = 4, iteration 1 goes from 1 to 0.75 and iteration 4 from 0.25 to 0.
    tree.Iterations[i].RadiusNodes = {{0, static_cast<double>(n - i + 1) / n},
                                      {1, static_cast<double>(n - i) / n}};
  }
}

bool AddIteration(Tree& tree) {
  if (tree.IterationCount >= MaxTreeIterations) return false;
  const int old = tree.IterationCount;
  ++tree.IterationCount;
  if (tree.Iterations.size() < tree.IterationCount) tree.Iterations.resize(tree.IterationCount);
  // The old tip moves to the new last slot. Its former slot then takes the settings of the
  // iteration before it, when there is one, and the new last slot is reshaped as the tip.
  tree.Iterations[old + 1] = tree.Iterations[old];
  if (old >= 2) tree.Iterations[old] = tree.Iterations[old - 1];
  MakeTipIteration(tree);
  return true;
}

void RemoveIteration(Tree& tree) {
  // At least two iterations always remain. The new last one is reshaped as a tip.
  if (tree.IterationCount <= 2) return;
  --tree.IterationCount;
  MakeTipIteration(tree);
}

bool AddBranchSpec(Tree& tree, int a, int b) {
  Iteration& it = tree.Iterations[a];
  if (it.BranchSpecCount() >= MaxBranchSpecsPerIteration) return false;
  // A b that is not an existing side spec, such as 1 or a value beyond the count, makes the new
  // spec a copy of the template's spec 2.
  BranchSpec copy = (b > 1 && b <= it.BranchSpecCount())
                        ? it.BranchSpecs[b]
                        : GetTemplates().IterationTemplate.BranchSpecs[2];
  it.BranchSpecs.push_back(std::move(copy));
  CopyBranchSpecsDown(tree);
  return true;
}

void DeleteBranchSpec(Tree& tree, UserInterface& ui, int a, int b) {
  if (b <= 1) return;
  Iteration& it = tree.Iterations[a];
  // Spec 1 and the last side spec cannot be deleted. This warning is shown before the range check,
  // so even an out-of-range b warns when only two specs exist.
  if (it.BranchSpecCount() <= 2) {
    ui.ShowWarning("Cannot delete final branch - must have at least one!");
    return;
  }
  if (b > it.BranchSpecCount()) return;
  // b - 1 turns the 1-based spec number into an offset into items().
  it.BranchSpecs.items().erase(it.BranchSpecs.items().begin() + (b - 1));
  CopyBranchSpecsDown(tree);
}

void CopyBranchSpecsDown(Tree& tree) {
  for (int i = 2; i <= tree.IterationCount; ++i) {
    Iteration& it = tree.Iterations[i];
    if (it.CopySegment) it.BranchSpecs = tree.Iterations[i - 1].BranchSpecs;
  }
}

void CopyLeafDown(Tree& tree) {
  for (int i = 2; i <= tree.IterationCount; ++i) {
    const Iteration& prev = tree.Iterations[i - 1];
    Iteration& it = tree.Iterations[i];
    // CopyLeafPart runs for every iteration whatever its flags. Only the distribution fields below
    // depend on CopyLeafDistribution.
    CopyLeafPart(prev, it);
    if (it.CopyLeafDistribution) {
      it.LeafDirection = prev.LeafDirection;
      it.LeafDirectionVar = prev.LeafDirectionVar;
      it.LeafSideCount = prev.LeafSideCount;
      it.LeafSideOffset = prev.LeafSideOffset;
      it.LeafStartPos = prev.LeafStartPos;
      it.LeafTilt = prev.LeafTilt;
      it.LeafTiltVar = prev.LeafTiltVar;
      it.LeafTipCount = prev.LeafTipCount;
    }
  }
}

void CopyFractalDown(Tree& tree) {
  for (int i = 2; i <= tree.IterationCount; ++i) {
    const Iteration& prev = tree.Iterations[i - 1];
    Iteration& it = tree.Iterations[i];
    if (!it.CopyFractal) continue;
    it.FractalAmount = prev.FractalAmount;
    it.FractalSmoothing = prev.FractalSmoothing;
    it.FractalBalance = prev.FractalBalance;
    it.FractalLimit = prev.FractalLimit;
    it.FractalVertDir = prev.FractalVertDir;
  }
}

void ApplyCopyRules(Tree& tree) {
  // Branch specs, then leaves, then fractal settings; each pass runs over all iterations.
  CopyBranchSpecsDown(tree);
  CopyLeafDown(tree);
  CopyFractalDown(tree);
}

}  // namespace grove
