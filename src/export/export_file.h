// One file of an export, written under a temporary name next to its final name and renamed
// into place only when it is complete, so that a failed export never leaves a truncated
// file under the final name. The text is gathered in a large buffer and written in big
// pieces; numbers are formatted straight into that buffer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "model/number_format.h"

namespace grove {

// A failure while writing an export: the path of the file being written, what went wrong and
// the system's error number (0 where the system gave none).
class ExportError : public std::runtime_error {
 public:
  ExportError(std::string path, const std::string& what, int number = 0)
      : std::runtime_error(what), path_(std::move(path)), number_(number) {}
  const std::string& Path() const { return path_; }
  int Number() const { return number_; }

 private:
  std::string path_;
  int number_;
};

class ExportFile {
 public:
  // Creates the temporary file next to finalPath; throws ExportError.
  explicit ExportFile(std::string finalPath);
  ~ExportFile();  // removes the temporary file unless Finish succeeded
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
  // floor(value × 10^decimals) / 10^decimals, in the trimmed POV form (".25") or the plain
  // form ("0.25").
  void PovRoundedDown(double value, int decimals) {
    Room(MaxNumberChars);
    Advance(WritePovRoundedDown(buffer_.get() + used_, value, decimals));
  }
  void PlainRoundedDown(double value, int decimals) {
    Room(MaxNumberChars);
    Advance(WritePlainRoundedDown(buffer_.get() + used_, value, decimals));
  }
  void Integer(long long value) {
    Room(MaxNumberChars);
    Advance(WriteInteger(buffer_.get() + used_, value));
  }

  // Writes what is left, closes the file and renames it to its final name; throws ExportError.
  void Finish();
  // The final file's length in bytes (after Finish).
  std::uintmax_t FinalSize() const;
  const std::string& Path() const { return finalPath_; }

 private:
  static constexpr std::size_t Capacity = std::size_t{1} << 20;
  void Room(std::size_t n) {
    if (Capacity - used_ < n) Flush();
  }
  void Advance(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.get()); }
  void Flush();
  void WriteRaw(const char* data, std::size_t size);
  [[noreturn]] void Fail(const std::string& what, int number = 0);

  std::string finalPath_;
  std::string tempPath_;
  std::FILE* file_ = nullptr;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  bool finished_ = false;
};

// Copies a file to target through a temporary name; throws ExportError naming target.
void CopyExportFile(const std::string& source, const std::string& target);

}  // namespace grove
