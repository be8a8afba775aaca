// What the Python objects of a tree's parameter set hold: the tree itself (shared by every
// object taken from it) and, for an iteration, a branch definition, a colour variation or a
// material, where in the tree it lies. An element object checks on every use that its
// element still exists, so that one kept after its list shrank raises IndexError instead of
// reaching past the end.
#pragma once

#include <memory>

#include "model/tree.h"

namespace grove::python {

struct TreeBox {
  Tree Parameters;
};
using TreeHandle = std::shared_ptr<TreeBox>;

// Iteration `Number` (1-based) of the tree.
struct IterationHandle {
  TreeHandle Box;
  int Number;
  Iteration& Get() const;
};

// Branch definition `Number` (1-based; 1 is the continuation) of an iteration.
struct BranchSpecHandle {
  IterationHandle Owner;
  int Number;
  BranchSpec& Get() const;
};

// Colour variation `Index` (0-based).
struct VariationHandle {
  TreeHandle Box;
  int Index;
  Variation& Get() const;
};

// Material slot `Slot` (0 Trunk ... 4 Leaf) of a colour variation.
struct MaterialHandle {
  VariationHandle Owner;
  int Slot;
  Material& Get() const;
};

// The lists themselves.
struct IterationList {
  TreeHandle Box;
};
struct BranchSpecList {
  IterationHandle Owner;
};
struct VariationList {
  TreeHandle Box;
};
struct MaterialList {
  VariationHandle Owner;
};

// A Python index (negative from the end) into a list of `count` elements as 0-based position;
// IndexError when outside.
int ListPosition(long index, int count, const char* what);

}  // namespace grove::python
