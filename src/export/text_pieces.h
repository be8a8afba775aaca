// Export text formatted on several threads and written in order: the items of a section are
// cut into pieces, each piece is formatted into its own buffer (TextPiece, which takes the
// same calls as ExportFile), and the buffers go into the file one after the other, so the
// file is byte for byte what one thread writes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "export/number_writers.h"
#include "model/large_pages.h"

namespace grove {

class ExportFile;

// Each piece sits on cache lines of its own: the threads formatting neighbouring pieces update
// their fill marks on every call.
class alignas(64) TextPiece : public NumberWriters<TextPiece> {
 public:
  void Put(std::string_view text) {
    Room(text.size());
    std::char_traits<char>::copy(text_.data() + used_, text.data(), text.size());
    used_ += text.size();
  }
  void Put(char c) {
    Room(1);
    text_.data()[used_++] = c;
  }
  std::string_view Text() const { return {text_.data(), used_}; }
  void Clear() { used_ = 0; }

 private:
  friend class NumberWriters<TextPiece>;
  void Room(std::size_t n) {
    if (capacity_ - used_ < n) Grow(n);
  }
  char* Free(std::size_t n) {
    Room(n);
    return text_.data() + used_;
  }
  // Room for n more characters, in large pages: a piece holds megabytes of text, and its
  // first filling would otherwise fault in every 4 KiB of it.
  void Grow(std::size_t n) {
    LargePageBuffer bigger(std::max(capacity_ * 2, used_ + n + (std::size_t{1} << 16)));
    if (used_ > 0) std::char_traits<char>::copy(bigger.data(), text_.data(), used_);
    text_ = std::move(bigger);
    capacity_ = text_.size();
  }
  void Advance(const char* end) { used_ = static_cast<std::size_t>(end - text_.data()); }
  LargePageBuffer text_;
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
};

// Cuts items 0..count-1 into runs of about `weightPerPiece` (weight(i) of each item) and
// returns where each run starts, ending with count.
std::vector<int64_t> CutIntoPieces(int64_t count, const std::function<int64_t(int64_t)>& weight,
                                   int64_t weightPerPiece);

// Formats piece p (items starts[p]..starts[p+1]-1) with format(piece buffer, first, end) on
// the work threads, a few pieces at a time, and writes the pieces into the file in order.
// before(first item) runs on the calling thread before each round (progress, events).
void WritePiecesInOrder(ExportFile& file, const std::vector<int64_t>& starts,
                        const std::function<void(TextPiece&, int64_t, int64_t)>& format,
                        const std::function<void(int64_t)>& before);

}  // namespace grove
