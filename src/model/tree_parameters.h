// The parameter half of the tree record on its own: a copy that holds every parameter and
// nothing generated, put back over a tree without touching its generated model. The desktop's
// edit history keeps these copies before and after each change.
#pragma once

#include "model/tree.h"

namespace grove {

// The tree's parameters: the generated branches, leaves, extents and per-iteration totals
// are left empty, the parameters (stale iteration and variation slots included) kept exactly.
Tree CopyParameters(const Tree& tree);

// The single values of the tree alone: iterations, variations and the pruning envelope left
// empty.
Tree CopyTreeWideParameters(const Tree& tree);

// Sets an iteration's generated totals to 0.
void ClearTotals(Iteration& it);

// Puts the parameters of `parameters` over the tree, every bit as held. The tree keeps its
// generated model and its file path (which belongs to the file, not to an edit); the totals
// of iterations that both hold stay, those of new iterations start at 0.
void RestoreParameters(Tree& tree, const Tree& parameters);

// Whether two trees hold the same parameters, compared bit for bit (a -0 is not a 0, a NaN
// equals the same NaN); the generated model and the file path are not compared.
bool SameParameters(const Tree& a, const Tree& b);

// The same comparison for one iteration (its generated totals not compared), one variation,
// and the single values of the tree (those CopyTreeWideParameters copies).
bool SameIterationParameters(const Iteration& a, const Iteration& b);
bool SameVariationParameters(const Variation& a, const Variation& b);
bool SameTreeWideParameters(const Tree& a, const Tree& b);

// The model's extents (MaxY and the X and Z bounds) of `from`, copied into `to`.
void CopyExtents(Tree& to, const Tree& from);

// Moves the generated model of `from` (branches, leaves, extents, iteration totals) into
// `to`, whose parameters stay as they are.
void TakeGeneratedModel(Tree& to, Tree&& from);

}  // namespace grove
