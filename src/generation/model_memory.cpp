/*
 * Estimates the model's memory from vector capacities rather than sizes, adding AllocationOverhead
 * for each separately allocated block; GenerateLeaves adds its new leaves and vertices to these
 * totals before its size check.
 */
#include "generation/model_memory.h"

namespace grove {

uint64_t SkeletonBytes(const Tree& tree) {
  uint64_t bytes = tree.Branches.capacity() * sizeof(SkelBranch);
  for (const SkelBranch& b : tree.Branches) {
    bytes += b.Nodes.capacity() * sizeof(SkelNode) + AllocationOverhead;
  }
  return bytes;
}

uint64_t BranchMeshBytes(const SkelBranch& branch) {
  const uint64_t capacity = branch.Vertices.capacity();
  // A branch whose vertex grid was never allocated counts nothing, not even the overhead.
  return capacity == 0 ? 0 : capacity * sizeof(MeshVertex) + AllocationOverhead;
}

uint64_t BranchMeshBytes(const Tree& tree) {
  uint64_t bytes = 0;
  for (const SkelBranch& b : tree.Branches) bytes += BranchMeshBytes(b);
  return bytes;
}

uint64_t LeafBytes(const Tree& tree) {
  uint64_t bytes = tree.Leaves.capacity() * sizeof(Leaf);
  for (const Leaf& leaf : tree.Leaves) {
    if (leaf.Vertices.capacity() > 0) {
      bytes += leaf.Vertices.capacity() * sizeof(MeshVertex) + AllocationOverhead;
    }
  }
  return bytes;
}

}  // namespace grove
