#include "generation/generation_limits.h"

#include <unistd.h>

#include "model/number_format.h"

namespace grove {

uint64_t GeneratedMemoryLimit() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return uint64_t{4} << 30;
  return static_cast<uint64_t>(pages) / 2 * static_cast<uint64_t>(pageSize);
}

std::string TooLargeReason(std::string_view what, uint64_t count, uint64_t bytes) {
  const uint64_t memoryLimit = GeneratedMemoryLimit();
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
