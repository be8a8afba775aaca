// One file of an export, written through OutputFile: onto a regular file (or a link to one)
// only, replaced in one step when complete, so that a failed or killed export never leaves a
// truncated file under the final name; "-" and "/dev/stdout" write to standard output. An
// export of several files makes each a member of one OutputSet, which puts them in place
// together. The text is gathered in a large buffer and written in big pieces; numbers are
// formatted straight into that buffer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "export/number_writers.h"
#include "treefile/output_file.h"

namespace grove {

// A failure while writing an export: the path of the file being written and what went wrong.
using ExportError = OutputError;

class ExportFile : public NumberWriters<ExportFile> {
 public:
  // Checks the target and creates the temporary file beside it; throws ExportError.
  explicit ExportFile(std::string finalPath);
  // A member of `set`, put in place by the set's Commit (after the others when it names them).
  ExportFile(OutputSet& set, const std::string& finalPath, bool namesOthers = false);
  ~ExportFile();  // an unfinished file vanishes
  ExportFile(const ExportFile&) = delete;
  ExportFile& operator=(const ExportFile&) = delete;

  void Put(std::string_view text) {
    if (text.size() > Capacity - used_) Flush();
    if (text.size() > Capacity) {
      WriteRaw(text.data(), text.size());
      return;
    }
    std::char_traits<char>::copy(buffer_.get() + used_, text.data(), text.size());
    used_ += text.size();
  }
  void Put(char c) {
    if (used_ == Capacity) Flush();
    buffer_[used_++] = c;
  }

  // Writes what is left and puts the file in place (a member of a set: only writes what is
  // left); throws ExportError.
  void Finish();
  // The final file's length in bytes (after Finish).
  std::uintmax_t FinalSize() const { return out_->BytesWritten(); }
  const std::string& Path() const { return out_->Path(); }

 private:
  friend class NumberWriters<ExportFile>;
  static constexpr std::size_t Capacity = std::size_t{1} << 20;
  char* Free(std::size_t n) {
    if (Capacity - used_ < n) Flush();
    return buffer_.get() + used_;
  }
  void Advance(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.get()); }
  void Flush();
  void WriteRaw(const char* data, std::size_t size) { out_->Write(data, size); }

  std::unique_ptr<OutputFile> own_;  // empty for a member of a set
  OutputFile* out_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

// Copies the texture picture `source` to `target` as a member of `set` (once: a target already
// in the set is left as it is). The picture is read and checked as every picture is
// (ReadCheckedPicture); throws ExportError naming target when it cannot be used.
void CopyPictureFile(OutputSet& set, const std::string& source, const std::string& target);

}  // namespace grove
