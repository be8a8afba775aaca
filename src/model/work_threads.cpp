#include "model/work_threads.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace grove {
namespace {

std::atomic<int> workThreads{1};

}  // namespace

int WorkThreads() {
  return workThreads.load(std::memory_order_relaxed);
}

void SetWorkThreads(int threads) {
  workThreads.store(std::clamp(threads, 1, MaxWorkThreads), std::memory_order_relaxed);
}

int MachineCores() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int>(std::min<unsigned>(n, MaxWorkThreads));
}

void RunParts(int parts, const std::function<void(int)>& work) {
  if (parts <= 0) return;
  const int threads = std::min(parts, WorkThreads());
  if (threads == 1) {
    for (int part = 0; part < parts; ++part) work(part);
    return;
  }
  // Parts are handed out in order to whichever thread is free.
  std::atomic<int> next{0};
  std::mutex failureLock;
  std::exception_ptr failure;
  auto run = [&] {
    for (int part = next.fetch_add(1); part < parts; part = next.fetch_add(1)) {
      try {
        work(part);
      } catch (...) {
        const std::lock_guard<std::mutex> lock(failureLock);
        if (!failure) failure = std::current_exception();
      }
    }
  };
  std::vector<std::thread> helpers;
  helpers.reserve(static_cast<std::size_t>(threads - 1));
  for (int t = 1; t < threads; ++t) helpers.emplace_back(run);
  run();
  for (std::thread& helper : helpers) helper.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace grove
