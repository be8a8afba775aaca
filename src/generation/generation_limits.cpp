/*
 * Works out how much memory a generated model may take: the machine's physical memory, capped by
 * the process's address-space limit. It also turns a count or byte total that is over either limit
 * into a refusal line. GeneratedMemoryLimit caches half of that figure on first use, unless an
 * override is set, and the skeleton's share is an eighth of whichever limit is current.
 */
#include "generation/generation_limits.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include "model/number_format.h"

namespace grove {
namespace {

uint64_t limitOverride = 0;

}  // namespace

uint64_t PhysicalMemoryBytes() {
  uint64_t bytes = uint64_t{4} << 30;
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages > 0 && pageSize > 0)
    bytes = static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    bytes = std::min<uint64_t>(bytes, limit.rlim_cur);
  return bytes;
}

uint64_t GeneratedMemoryLimit() {
  if (limitOverride > 0) return limitOverride;
  // Computed once on first call; a later override bypasses this cached value but never changes it.
  static const uint64_t half = PhysicalMemoryBytes() / 2;
  return half;
}

void SetGeneratedMemoryLimit(uint64_t bytes) {
  limitOverride = bytes;
}

uint64_t SkeletonMemoryLimit() {
  return GeneratedMemoryLimit() / 8;
}

std::string TooLargeReason(std::string_view what, uint64_t count, uint64_t bytes) {
  const uint64_t memoryLimit = GeneratedMemoryLimit();
  // Example: 3,000,000,000 vertices exceed MaxGeneratedCount (2,147,483,647) and are refused even
  // when their bytes fit in memory.
  if (count <= static_cast<uint64_t>(MaxGeneratedCount) && bytes <= memoryLimit) return {};
  const double gib = 1024.0 * 1024.0 * 1024.0;
  std::string line = "Tree too large: ";
  AppendInteger(line, static_cast<long long>(count));
  line += " ";
  line += what;
  line += " (";
  line += FormatFixed(static_cast<double>(bytes) / gib, 1);
  line += " GB); the limit is ";
  AppendInteger(line, MaxGeneratedCount);
  line += " and ";
  line += FormatFixed(static_cast<double>(memoryLimit) / gib, 1);
  line += " GB of memory";
  return line;
}

}  // namespace grove
