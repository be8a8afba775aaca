#include "model/large_pages.h"

#include <sys/mman.h>

#include <new>
#include <utility>

#if defined(__linux__) && defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#define GROVE_LARGE_PAGES 1
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "model/work_threads.h"
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif
#endif

namespace grove {

#ifdef GROVE_LARGE_PAGES
namespace {

constexpr uintptr_t LargePage = uintptr_t{2} << 20;
// Allocations from here on are mapped one by one by the allocator (and can be advised
// one by one); everything smaller comes from the heap.
constexpr int MappingThreshold = 32 << 20;

void Advise(uintptr_t from, uintptr_t to) {
  from = (from + LargePage - 1) & ~(LargePage - 1);
  to &= ~(LargePage - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

// Memory the process has never touched costs far more at its first write than at later
// ones (the kernel clears every page, and a virtual machine's host may first have to find
// it). With more than one work thread, a helper thread makes that first touch from the end
// of a new stretch backward while the stage writes it from the start forward; a page is
// never written by the helper, only brought in.
class Toucher {
 public:
  ~Toucher() { Stop(); }
  void Start(uintptr_t from, uintptr_t to) {
    Stop();
    if (WorkThreads() < 2 || to <= from) return;
    stop_ = false;
    helper_ = std::thread([this, from, to] {
      for (uintptr_t end = to; end > from && !stop_.load(std::memory_order_relaxed);) {
        const uintptr_t start = end - from > LargePage ? end - LargePage : from;
        if (madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE) != 0)
          return;  // not offered by this kernel, or the memory went away: the stage touches it
        end = start;
      }
    });
  }
  // Ends the helper at its next step: what it has not brought in, the stage touches itself.
  void Stop() {
    stop_ = true;
    if (helper_.joinable()) helper_.join();
  }

 private:
  std::thread helper_;
  std::atomic<bool> stop_{false};
};

Toucher toucher;

bool heapSettled = false;
uintptr_t advisedEnd = 0;  // the heap up to here has been advised

}  // namespace

void PrepareHeapForModel(uint64_t bytes) {
  if (bytes < LargePage) return;
  if (!heapSettled) {
    // A fixed threshold keeps the model's many grids in the heap, and freed memory stays
    // there for the next stage instead of going back to the kernel and being faulted in
    // again.
    mallopt(M_MMAP_THRESHOLD, MappingThreshold);
    mallopt(M_TRIM_THRESHOLD, -1);
    heapSettled = true;
  }
  const struct mallinfo2 info = mallinfo2();
  // Free memory already in the heap (freed grids, the untouched top) serves first.
  if (info.fordblks >= bytes) return;
  // A request larger than every free piece makes the allocator extend the heap by it plus
  // the pad, in one step, at the heap's end.
  const std::size_t probeSize = info.fordblks + 4096;
  if (probeSize >= static_cast<std::size_t>(MappingThreshold)) return;
  const uint64_t grow = bytes - info.fordblks + LargePage;
  if (grow > (uint64_t{1} << 30)) return;  // beyond what the pad can say; 4 KiB pages then
  mallopt(M_TOP_PAD, static_cast<int>(grow));
  const uintptr_t before = reinterpret_cast<uintptr_t>(sbrk(0));
  // Kept in a volatile so that the request and its release are not optimised away.
  void* volatile probe = malloc(probeSize);
  const uintptr_t after = reinterpret_cast<uintptr_t>(sbrk(0));
  mallopt(M_TOP_PAD, 0);
  if (after > before) {
    Advise(advisedEnd > before ? advisedEnd : before, after);
    advisedEnd = after;
    toucher.Start((before + 4095) & ~uintptr_t{4095}, after & ~uintptr_t{4095});
  }
  free(probe);
}

void RestartWithLargePageHeaps(char** argv) {
  constexpr const char* Tunables = "GLIBC_TUNABLES";
  constexpr const char* Asked = "glibc.malloc.hugetlb";
  // Set while the program starts again: the user's own tunables, after a '=' (none without).
  constexpr const char* Kept = "GROVECRAFT_KEPT_TUNABLES";
  if (const char* kept = getenv(Kept)) {
    const std::string before = kept;
    unsetenv(Kept);
    if (before.empty()) {
      unsetenv(Tunables);
    } else {
      setenv(Tunables, before.c_str() + 1, 1);
    }
    return;
  }
  const char* own = getenv(Tunables);
  if (own != nullptr && std::strstr(own, Asked) != nullptr) return;  // the user's choice
  std::string keep, tunables;
  if (own != nullptr) {
    keep.append(1, '=').append(own);
    if (*own != 0) tunables.append(own).append(1, ':');
  }
  tunables.append(Asked).append("=1");
  const bool hadOwn = own != nullptr;
  // Started by its own file's name, so that the program keeps its name in the process list.
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return;
  self[length] = 0;
  if (setenv(Kept, keep.c_str(), 1) == 0 && setenv(Tunables, tunables.c_str(), 1) == 0) {
    execv(self, argv);
  }
  // Not started again: on as before.
  unsetenv(Kept);
  if (!hadOwn) {
    unsetenv(Tunables);
  } else {
    setenv(Tunables, keep.c_str() + 1, 1);
  }
}

void AdviseLargePages(const void* data, std::size_t bytes) {
  if (bytes < LargePage) return;
  const uintptr_t from = reinterpret_cast<uintptr_t>(data);
  Advise(from, from + bytes);
  toucher.Start((from + 4095) & ~uintptr_t{4095}, (from + bytes) & ~uintptr_t{4095});
}

#else

void PrepareHeapForModel(uint64_t) {}
void RestartWithLargePageHeaps(char**) {}
void AdviseLargePages(const void*, std::size_t) {}

#endif

LargePageBuffer::LargePageBuffer(std::size_t bytes) {
  constexpr std::size_t Page = std::size_t{2} << 20;
  if (bytes == 0) return;
  if (bytes > SIZE_MAX - Page) throw std::bad_alloc();
  const std::size_t size = (bytes + Page - 1) & ~(Page - 1);
  void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
#ifdef GROVE_LARGE_PAGES
  ::madvise(p, size, MADV_HUGEPAGE);
#endif
  data_ = static_cast<char*>(p);
  size_ = size;
}

LargePageBuffer::~LargePageBuffer() {
  if (data_ != nullptr) ::munmap(data_, size_);
}

LargePageBuffer::LargePageBuffer(LargePageBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

LargePageBuffer& LargePageBuffer::operator=(LargePageBuffer&& other) noexcept {
  if (this != &other) {
    if (data_ != nullptr) ::munmap(data_, size_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

}  // namespace grove
