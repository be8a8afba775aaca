// What every tree loaded from any file must satisfy, and the property that one save settles
// a file: loading what was saved and saving again gives the same text. Shared by the reader
// tests and the fuzz target.
#pragma once

#include <string>
#include <string_view>

#include "model/tree.h"
#include "model/user_interface.h"
#include "treefile/tree_file.h"

namespace grove::test {

// A user interface that drops everything (for loads whose messages nobody reads).
using SilentUi = QuietUserInterface;

// Empty when the loaded tree is sound, else what is wrong.
inline std::string LoadedTreeFault(const Tree& tree) {
  if (tree.IterationCount < 2) return "fewer than two iterations";
  if (tree.IterationCount > MaxLoadedIterations) return "too many iterations";
  if (tree.Iterations.size() != tree.IterationCount) return "iteration slots";
  if (tree.LastVariation < 0 || tree.LastVariation >= MaxLoadedVariations ||
      tree.Variations.size() != static_cast<std::size_t>(tree.LastVariation) + 1) {
    return "variations";
  }
  if (tree.PruningNodes.size() < PruningNodeCount) return "pruning envelope";
  if (tree.FluteType < 0 || tree.FluteType > 6) return "flute type";
  if (tree.BranchCount() != 0 || tree.LeafCount() != 0) return "generated model kept";
  for (const Iteration& it : tree.Iterations) {
    if (it.BranchSpecCount() < 1 || it.BranchSpecCount() > MaxLoadedBranchSpecs) return "specs";
    if (it.RadiusNodeCount() < 2 || it.RadiusNodeCount() > MaxLoadedRadiusNodes) return "radius";
    if (it.LastLeafNode() >= MaxLoadedLeafNodes) return "leaf nodes";
    if (it.PreviewDetail < 0 || it.PreviewDetail > 4) return "preview detail";
    if (it.MeshResolution < 0 || it.MeshResolution > 2) return "mesh resolution";
    for (const BranchSpec& s : it.BranchSpecs) {
      if (s.Dupes < 1 || s.SkipIterations < 1) return "dupes or skip";
      for (const ModifierCurve* c : {&s.LengthModifier, &s.RadiusModifier}) {
        if (c->LastIndex != 10 || c->Values.size() != 11) return "curve shape";
        if (c->Values.front() < 0 || c->Values.back() < 0) return "curve ends";
      }
    }
  }
  return {};
}

// Loads `text` into a default-like tree; when it is accepted, checks the tree and that
// saving, loading and saving again changes nothing. Empty when all holds.
inline std::string TreeFileTextFault(Tree tree, std::string_view text) {
  SilentUi ui;
  std::string refusal;
  if (!LoadTreeFileText(tree, ui, text, "fuzz.gtf", refusal)) {
    return refusal.empty() ? "refused without a reason" : std::string();
  }
  if (std::string fault = LoadedTreeFault(tree); !fault.empty()) return fault;
  const std::string once = TreeFileText(tree, {1, 1, 2000});
  if (once.size() > TreeFileSizeLimit) return "saved file larger than the reader takes";
  if (!LoadTreeFileText(tree, ui, once, "fuzz.gtf", refusal)) return "own file refused";
  if (TreeFileText(tree, {1, 1, 2000}) != once) return "second save differs";
  return {};
}

}  // namespace grove::test
