// What the generated model holds in memory, so that a stage can check that the model with
// its new part still fits.
#pragma once

#include <cstdint>

#include "model/tree.h"

namespace grove {

// The branch records with their nodes.
uint64_t SkeletonBytes(const Tree& tree);
// The vertex grid of one branch and of all branches.
uint64_t BranchMeshBytes(const SkelBranch& branch);
uint64_t BranchMeshBytes(const Tree& tree);
// The leaf records with their meshes.
uint64_t LeafBytes(const Tree& tree);

// The allocator's header of every separately allocated block.
inline constexpr uint64_t AllocationOverhead = 16;

}  // namespace grove
