// The templates new iterations, branch specs and variations are made from, and the
// default tree the program starts with.
#pragma once

#include <array>
#include <string_view>

#include "model/tree.h"

namespace grove {

inline constexpr std::array<std::string_view, MaterialSlotCount> MaterialClassNames = {
    "Trunk", "Branch", "Twig", "Stalk", "Leaf"};

struct Templates {
  ModifierCurve DefaultModifierCurve;
  Iteration LeafTemplate;  // only its leaf part is used
  Iteration IterationTemplate;
  Variation VariationTemplate;
};

// Built once, on first use, and never changed; every copy taken from them is independent.
const Templates& GetTemplates();

// Copies the leaf part (outline, LeafScale, LeafScaleVar, LeafCurvature) from one iteration
// to another.
void CopyLeafPart(const Iteration& from, Iteration& to);

// Fills the tree with the start-up parameter set; the generated part becomes empty. The
// seed is left as it is: the controller sets it.
void BuildDefaultTree(Tree& tree);

// The seed the default tree grows from where no one picks one (the command line, scripts),
// so that every run repeats exactly.
inline constexpr float DefaultTreeSeed = 1;

}  // namespace grove
