#include "model/work_threads.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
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

namespace {

// Hands out parts in order to whichever thread is free; remembers the first failure.
struct Job {
  const std::function<void(int)>* work = nullptr;
  int parts = 0;
  std::atomic<int> next{0};
  std::mutex failureLock;
  std::exception_ptr failure;
  void Run() {
    for (int part = next.fetch_add(1); part < parts; part = next.fetch_add(1)) {
      try {
        (*work)(part);
      } catch (...) {
        const std::lock_guard<std::mutex> lock(failureLock);
        if (!failure) failure = std::current_exception();
      }
    }
  }
};

// Helper threads that live as long as the program and wait for the next job: a stage or an
// export runs hundreds of rounds of parts, and starting threads for each round would cost
// more than many a round's work.
class Helpers {
 public:
  ~Helpers() {
    {
      const std::lock_guard<std::mutex> lock(lock_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  // Runs the job on the calling thread and up to `helpers` of these threads.
  void Run(Job& job, int helpers) {
    {
      std::unique_lock<std::mutex> lock(lock_);
      while (static_cast<int>(threads_.size()) < helpers)
        threads_.emplace_back([this] { Serve(); });
      job_ = &job;
      seats_ = helpers;
      ++generation_;
    }
    wake_.notify_all();
    job.Run();
    std::unique_lock<std::mutex> lock(lock_);
    seats_ = 0;  // no helper joins from here on
    job_ = nullptr;
    finished_.wait(lock, [this] { return busy_ == 0; });
  }

 private:
  void Serve() {
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(lock_);
    for (;;) {
      wake_.wait(lock, [&] { return stopping_ || (generation_ != seen && seats_ > 0); });
      if (stopping_) return;
      seen = generation_;
      Job* job = job_;
      --seats_;
      ++busy_;
      lock.unlock();
      job->Run();
      lock.lock();
      if (--busy_ == 0) finished_.notify_all();
    }
  }

  std::mutex lock_;
  std::condition_variable wake_, finished_;
  std::vector<std::thread> threads_;
  Job* job_ = nullptr;
  int seats_ = 0;  // helpers that may still join the current job
  int busy_ = 0;   // helpers working on it
  uint64_t generation_ = 0;
  bool stopping_ = false;
};

// One job at a time uses the helpers; a job started while another runs (from another thread,
// or from inside a part) starts threads of its own.
std::mutex helpersInUse;

}  // namespace

void RunParts(int parts, const std::function<void(int)>& work) {
  if (parts <= 0) return;
  const int threads = std::min(parts, WorkThreads());
  if (threads == 1) {
    for (int part = 0; part < parts; ++part) work(part);
    return;
  }
  Job job;
  job.work = &work;
  job.parts = parts;
  std::unique_lock<std::mutex> use(helpersInUse, std::try_to_lock);
  if (use.owns_lock()) {
    static Helpers helpers;
    helpers.Run(job, threads - 1);
  } else {
    std::vector<std::thread> own;
    own.reserve(static_cast<std::size_t>(threads - 1));
    for (int t = 1; t < threads; ++t) own.emplace_back([&job] { job.Run(); });
    job.Run();
    for (std::thread& t : own) t.join();
  }
  if (job.failure) std::rethrow_exception(job.failure);
}

}  // namespace grove
