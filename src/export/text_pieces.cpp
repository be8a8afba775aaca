#include "export/text_pieces.h"

#include <algorithm>
#include <exception>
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

void WritePiecesInOrder(ExportFile& file, const std::vector<int64_t>& starts,
                        const std::function<void(TextPiece&, int64_t, int64_t)>& format,
                        const std::function<void(int64_t)>& before) {
  const int pieces = static_cast<int>(starts.size()) - 1;
  if (pieces <= 0) return;
  // Two pieces per thread in each round. While one round is formatted, the one before it
  // is written by a writer thread: two sets of buffers, used in turn and reused.
  const int round = 2 * WorkThreads();
  // The buffers live as long as the program: once grown and touched, every later section and
  // export reuses them instead of asking the kernel for new memory (exports run on the user
  // interface thread only, one at a time).
  static std::vector<TextPiece> sets[2];
  std::thread writer;
  std::exception_ptr writeFailure;
  auto finishWriting = [&] {
    if (writer.joinable()) writer.join();
    if (writeFailure) std::rethrow_exception(writeFailure);
  };
  try {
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
      finishWriting();
      writer = std::thread([&file, &set, n, &writeFailure] {
        try {
          for (int k = 0; k < n; ++k) file.Put(set[static_cast<std::size_t>(k)].Text());
        } catch (...) {
          writeFailure = std::current_exception();
        }
      });
    }
  } catch (...) {
    if (writer.joinable()) writer.join();
    throw;
  }
  finishWriting();
}

}  // namespace grove
