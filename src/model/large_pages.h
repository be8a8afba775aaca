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

// A buffer of its own, mapped apart from the heap and in large pages where the system offers
// them, for text or bytes written once and then reused: its size is rounded up to whole
// large pages, and nothing is cleared beyond what the kernel does. Throws std::bad_alloc.
class LargePageBuffer {
 public:
  LargePageBuffer() = default;
  explicit LargePageBuffer(std::size_t bytes);
  ~LargePageBuffer();
  LargePageBuffer(LargePageBuffer&& other) noexcept;
  LargePageBuffer& operator=(LargePageBuffer&& other) noexcept;
  LargePageBuffer(const LargePageBuffer&) = delete;
  LargePageBuffer& operator=(const LargePageBuffer&) = delete;
  char* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace grove
