// Writing one output file (a tree file or an export) onto whatever path the user names, so
// that nothing but the named file can change and a failed or killed write leaves the old
// file as it was:
// - a symbolic link is followed and its final target replaced;
// - a target that exists and is not a regular file (folder, device, FIFO, socket) is refused
//   and left alone;
// - the bytes go to an unnamed file in the target's own folder, linked into place only when
//   complete (where the file system has no unnamed files: a new file under a unique name,
//   created exclusively), so a planted temporary name cannot redirect the write and a killed
//   write leaves nothing behind;
// - "-" and "/dev/stdout" may stand for standard output, written directly (for pipes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace grove {

// A failure while writing an output file: the path as the user named it, the reason and the
// system's error number (0 where the system gave none, as for a refused target).
class OutputError : public std::runtime_error {
 public:
  OutputError(std::string path, const std::string& what, int number = 0)
      : std::runtime_error(what), path_(std::move(path)), number_(number) {}
  const std::string& Path() const { return path_; }
  int Number() const { return number_; }

 private:
  std::string path_;
  int number_;
};

// True for the names that stand for standard output: "-" and "/dev/stdout".
bool NamesStandardOutput(std::string_view path);

// The file at the end of the symbolic links starting at path (path itself when it is no
// link); a link pointing nowhere gives the path where it points. Throws OutputError for a
// loop of links.
std::string FollowLinks(const std::string& path);

// Why `path` (after following links) cannot be replaced by a regular file: "it is a folder"
// and so on, or empty when it is a regular file or does not exist.
std::string NotReplaceableReason(const std::string& path);

class OutputFile {
 public:
  enum class StandardOutput { Refused, Allowed };
  // Checks the target and creates the temporary file; throws OutputError.
  OutputFile(std::string path, StandardOutput standardOutput);
  ~OutputFile();  // an unfinished file is removed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Write(const char* data, std::size_t size);  // throws OutputError
  // Puts the complete file in place of the target (flushed to the disk first when durable);
  // an existing file keeps its permissions. Throws OutputError; the old file then stays.
  void Commit(bool durable);

  const std::string& Path() const { return path_; }
  bool ToStandardOutput() const { return toStandardOutput_; }
  std::uintmax_t BytesWritten() const { return written_; }

 private:
  [[noreturn]] void Fail(const std::string& what, int error) const;
  void LinkIntoPlace();

  std::string path_;      // as named
  std::string target_;    // after following links
  std::string tempName_;  // the fallback's unique name; empty for an unnamed file
  int fd_ = -1;
  bool toStandardOutput_ = false;
  bool hadFile_ = false;
  unsigned oldMode_ = 0;
  bool committed_ = false;
  std::uintmax_t written_ = 0;
};

}  // namespace grove
