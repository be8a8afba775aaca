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

// Bytes the generated model may occupy: half of the machine's physical memory, or 4 GiB when
// that cannot be found out.
uint64_t GeneratedMemoryLimit();

// Empty when `count` items (named by `what`, as "Branch Vertices") taking `bytes` fit within
// both limits; otherwise the log line that explains the refusal.
std::string TooLargeReason(std::string_view what, uint64_t count, uint64_t bytes);

}  // namespace grove
