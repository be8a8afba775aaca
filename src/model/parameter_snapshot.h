// The parameters of a tree held in parts (every iteration, every variation and the pruning
// envelope on its own), so that snapshots taken one after the other share every part that
// did not change: a snapshot costs the memory of what changed since the one before. The edit
// history keeps its steps as such snapshots.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "model/tree.h"

namespace grove {

struct ParameterSnapshot {
  Tree Values;  // the single values (CopyTreeWideParameters)
  std::vector<std::shared_ptr<const Iteration>> Iterations;  // slot i of the tree at i - 1
  std::vector<std::shared_ptr<const Variation>> Variations;
  std::shared_ptr<const std::vector<double>> PruningNodes;
};
using SharedSnapshot = std::shared_ptr<const ParameterSnapshot>;

// The tree's parameters, sharing with `previous` (may be null) every part that is the same
// bit for bit; `previous` itself when nothing differs.
SharedSnapshot TakeSnapshot(const Tree& tree, const SharedSnapshot& previous);

// Whether two snapshots hold the same parameters bit for bit.
bool SameSnapshots(const ParameterSnapshot& a, const ParameterSnapshot& b);

// The snapshot's parameters as a tree (nothing generated).
Tree ParametersOf(const ParameterSnapshot& snapshot);

// About how many bytes the snapshot holds in parts that `other` does not share with it (all
// of its parts when `other` is null).
std::size_t SnapshotBytes(const ParameterSnapshot& snapshot, const ParameterSnapshot* other);

}  // namespace grove
