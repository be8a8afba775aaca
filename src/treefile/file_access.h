// Whole-file reading with a size limit, and writing that never loses the previous file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "treefile/output_file.h"

namespace grove {

// A file opened for reading without waiting (a FIFO named by mistake would wait for a writer)
// and kept open only when it is a regular file; the descriptor then reads normally and the
// caller closes it. On failure Descriptor is -1 and ErrorNumber holds the system's error, or 0
// when the file is not a regular file; OpenFailed tells a failed open from a failed check.
struct RegularFile {
  int Descriptor = -1;
  std::size_t Size = 0;
  int ErrorNumber = 0;
  bool OpenFailed = false;
};
RegularFile OpenRegularFile(const std::string& path);

// Why a whole file could not be read.
struct ReadFailure {
  enum Kind { None, CannotOpen, NotRegular, CannotRead, TooLarge } What = None;
  int ErrorNumber = 0;      // the system's, where it gave one
  std::uintmax_t Size = 0;  // for TooLarge: the file's length; 0 when it grew while read
};

// Reads the whole regular file into `content`, never more than `limit` bytes.
ReadFailure ReadRegularFile(const std::string& path, std::size_t limit, std::string& content);

// A size in bytes as a text for messages: "33554433 bytes", with the megabytes when it is
// that large ("33554432 bytes (32 MB)").
std::string SizeText(std::uintmax_t bytes);

// Reads the whole file into `content`. False, with a one-line reason in `error`, when it
// cannot be opened or read, is not a regular file, or is larger than `limit` bytes (`kind`
// names such files in that message: "tree files"). Where the system gave an error number
// it is put in `errorNumber` (else 0).
bool ReadWholeFile(const std::string& path, std::size_t limit, std::string& content,
                   std::string& error, int* errorNumber = nullptr,
                   std::string_view kind = "tree files");

// Writes `content` as a new file in place of `path` through OutputFile (links followed, only
// a regular file replaced, flushed to the disk before it takes the name; with standard output
// allowed "-" and "/dev/stdout" write there). An existing file keeps its permissions. On any
// failure the old file stays as it was and the reason, naming the path, is put in `error`,
// the system's error number where there is one in `errorNumber` (else 0).
bool WriteFileReplacing(
    const std::string& path, std::string_view content, std::string& error,
    OutputFile::StandardOutput standardOutput = OutputFile::StandardOutput::Refused,
    int* errorNumber = nullptr);

}  // namespace grove
