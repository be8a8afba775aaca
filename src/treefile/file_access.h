// Whole-file reading with a size limit, and writing that never loses the previous file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace grove {

// Reads the whole file into `content`. False, with a one-line reason in `error`, when it
// cannot be opened or read, is not a regular file, or is larger than `limit` bytes. Where the
// system gave an error number it is put in `errorNumber` (else 0).
bool ReadWholeFile(const std::string& path, std::size_t limit, std::string& content,
                   std::string& error, int* errorNumber = nullptr);

// Writes `content` to a new file beside `path`, flushes it to the disk and only then renames
// it over `path` (following a symbolic link at `path`). An existing file keeps its
// permissions. On any failure the old file stays as it was, the temporary file is removed and
// the reason is put in `error`, the system's error number where there is one in `errorNumber`.
bool WriteFileReplacing(const std::string& path, std::string_view content, std::string& error,
                        int* errorNumber = nullptr);

}  // namespace grove
