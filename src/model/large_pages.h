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

// Starts the program again at once, with the allocator asked to back every heap it makes
// with large pages (the tunable glibc.malloc.hugetlb=1, read only at start-up): the heaps of
// threads other than the first, where stages run away from the window, then arrive in few,
// cheap steps too. The program started again finds the environment as it was. Returns when
// the program already runs so, when the user's own GLIBC_TUNABLES names the tunable, where
// there are no large pages to ask for, or when it cannot start again. Call it first thing in
// main, before any thread starts.
void RestartWithLargePageHeaps(char** argv);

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
