// The large tree the benchmarks share: made from the default tree with the model's own
// operations, it grows to more than 2 million branch-mesh vertices and 200,000 leaves.
#pragma once

#include "model/tree.h"

namespace grove::bench {

// Replaces the tree's parameters with the large tree's (the generated part becomes empty).
void BuildLargeBenchmarkTree(Tree& tree);

}  // namespace grove::bench
