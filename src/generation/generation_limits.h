// How large a generated model may become. Every count the model and the exports hold (branch,
// vertex, polygon and leaf totals, vertex numbers) is an int32, and everything generated must
// fit in memory; a stage counts what it would make before it allocates and refuses with a
// "Tree too large: ..." log line when either limit would be passed.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace grove {

inline constexpr int64_t MaxGeneratedCount = std::numeric_limits<int32_t>::max();

// Physical memory of this computer, or 4 GiB when that cannot be found out; never more than
// the process's address-space limit.
uint64_t PhysicalMemoryBytes();

// Bytes the generated model may occupy: half of PhysicalMemoryBytes.
uint64_t GeneratedMemoryLimit();
// Replaces that limit (for tests and tools); 0 returns to half the physical memory.
void SetGeneratedMemoryLimit(uint64_t bytes);

// The skeleton may take an eighth of the generated-model limit: the branch meshes built on it
// need (Sides + 1) vertices of 64 bytes for each of its 48-byte nodes, and the leaves follow.
uint64_t SkeletonMemoryLimit();

// Growth recurses once per iteration level.
inline constexpr int MaxIterationCount = 1000;
// Fractal subdivision halves a branch at most this many times over (32768 segments).
inline constexpr int MaxFractalDepth = 16;
// Smoothing stops doubling a branch's nodes beyond this count.
inline constexpr int MaxNodesPerBranch = 1 << 16;

// Empty when `count` items (named by `what`, as "Branch Vertices") taking `bytes` fit within
// both limits; otherwise the log line that explains the refusal.
std::string TooLargeReason(std::string_view what, uint64_t count, uint64_t bytes);

}  // namespace grove
