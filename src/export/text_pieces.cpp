#include "export/text_pieces.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "export/export_file.h"
#include "model/work_threads.h"

namespace grove {

std::vector<int64_t> CutIntoPieces(int64_t count, const std::function<int64_t(int64_t)>& weight,
                                   int64_t weightPerPiece) {
  std::vector<int64_t> starts;
  int64_t load = 0;
  for (int64_t i = 0; i < count; ++i) {
    if (starts.empty() || load >= weightPerPiece) {
      starts.push_back(i);
      load = 0;
    }
    load += weight(i);
  }
  starts.push_back(count);
  return starts;
}

namespace {

// A thread that writes rounds of pieces into the file in the order they are handed over, one
// round at a time: while it writes one, the next is formatted.
class RoundWriter {
 public:
  explicit RoundWriter(ExportFile& file) : file_(file), thread_([this] { Serve(); }) {}
  ~RoundWriter() {
    {
      const std::lock_guard<std::mutex> lock(lock_);
      stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  RoundWriter(const RoundWriter&) = delete;
  RoundWriter& operator=(const RoundWriter&) = delete;

  // Waits until the round before is written, then hands this one over.
  void Write(const std::vector<TextPiece>& set, int n) {
    std::unique_lock<std::mutex> lock(lock_);
    changed_.wait(lock, [this] { return round_ == nullptr; });
    if (failure_) std::rethrow_exception(failure_);
    round_ = &set;
    pieces_ = n;
    changed_.notify_all();
  }
  // Waits until everything handed over is written.
  void Finish() {
    std::unique_lock<std::mutex> lock(lock_);
    changed_.wait(lock, [this] { return round_ == nullptr; });
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  void Serve() {
    std::unique_lock<std::mutex> lock(lock_);
    for (;;) {
      changed_.wait(lock, [this] { return stopping_ || round_ != nullptr; });
      if (round_ == nullptr) return;  // stopping with nothing left
      const std::vector<TextPiece>& set = *round_;
      const int n = pieces_;
      lock.unlock();
      try {
        if (!failure_)
          for (int k = 0; k < n; ++k) file_.Put(set[static_cast<std::size_t>(k)].Text());
      } catch (...) {
        failure_ = std::current_exception();
      }
      lock.lock();
      round_ = nullptr;
      changed_.notify_all();
    }
  }

  ExportFile& file_;
  std::mutex lock_;
  std::condition_variable changed_;
  const std::vector<TextPiece>* round_ = nullptr;
  int pieces_ = 0;
  bool stopping_ = false;
  std::exception_ptr failure_;  // written by the writer only while it holds a round
  std::thread thread_;          // last: starts when everything above is ready
};

}  // namespace

void WritePiecesInOrder(ExportFile& file, const std::vector<int64_t>& starts,
                        const std::function<void(TextPiece&, int64_t, int64_t)>& format,
                        const std::function<void(int64_t)>& before) {
  const int pieces = static_cast<int>(starts.size()) - 1;
  if (pieces <= 0) return;
  // Two pieces per thread in each round. While one round is formatted, the one before it
  // is written by the writer thread: two sets of buffers, used in turn and reused.
  const int round = 2 * WorkThreads();
  // The buffers live as long as the program: once grown and touched, every later section and
  // export reuses them instead of asking the kernel for new memory (exports run on the user
  // interface thread only, one at a time).
  static std::vector<TextPiece> sets[2];
  RoundWriter writer(file);
  for (int first = 0, turn = 0; first < pieces; first += round, turn ^= 1) {
    const int n = std::min(round, pieces - first);
    std::vector<TextPiece>& set = sets[turn];
    if (set.size() < static_cast<std::size_t>(n)) set.resize(static_cast<std::size_t>(n));
    before(starts[static_cast<std::size_t>(first)]);
    RunParts(n, [&](int k) {
      TextPiece& piece = set[static_cast<std::size_t>(k)];
      piece.Clear();
      const std::size_t p = static_cast<std::size_t>(first + k);
      format(piece, starts[p], starts[p + 1]);
    });
    writer.Write(set, n);
  }
  writer.Finish();
}

}  // namespace grove
