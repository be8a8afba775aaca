// Large pages for the generated model. A big model is written into memory it has never
// touched, and every first touch of a 4 KiB page costs a trip into the kernel; with 2 MiB
// pages the model's memory arrives in few, cheap steps. Where the system offers no large
// pages (or another allocator stands in, as under the sanitizers) these do nothing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace grove {

// Makes sure the next `bytes` of allocations below the allocator's mapping threshold come
// from one stretch of the heap that the kernel backs with large pages. Memory freed later
// stays with the process for the next run of a stage.
void PrepareHeapForModel(uint64_t bytes);

// Asks for large pages under [data, data + bytes) of one allocation not yet written.
void AdviseLargePages(const void* data, std::size_t bytes);

}  // namespace grove
