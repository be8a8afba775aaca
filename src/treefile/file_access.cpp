/*
 * Reads whole files under a size limit and writes files through OutputFile, turning failures into
 * one-line messages. OpenRegularFile opens without blocking and keeps only regular files.
 * ReadRegularFile reads from that descriptor and grows its buffer if the file grew, and
 * ReadWholeFile turns its ReadFailure into text. WriteFileReplacing writes and commits through
 * OutputFile and rewrites its error so it names the path.
 */
#include "treefile/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace grove {
namespace {

std::string Reason(int err) {
  return std::strerror(err);
}

// Closes its descriptor when it goes out of scope, so every early return in ReadRegularFile closes
// the file.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Closes now and reports the error of close (a delayed write error shows here).
  int Close() {
    const int r = ::close(fd_);
    fd_ = -1;
    return r;
  }

 private:
  int fd_;
};

}  // namespace

RegularFile OpenRegularFile(const std::string& path) {
  RegularFile file;
  // O_NONBLOCK keeps open from waiting for a writer when the path is a FIFO.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    file.ErrorNumber = errno;
    file.OpenFailed = true;
    return file;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    // OpenFailed stays false with ErrorNumber set; ReadRegularFile maps that to CannotRead.
    file.ErrorNumber = errno;
    ::close(fd);
    return file;
  }
  // A file that is not regular returns with ErrorNumber 0 and OpenFailed false, which maps to
  // NotRegular.
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return file;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  file.Descriptor = fd;
  file.Size = static_cast<std::size_t>(st.st_size);
  return file;
}

ReadFailure ReadRegularFile(const std::string& path, std::size_t limit, std::string& content) {
  content.clear();
  ReadFailure failure;
  const RegularFile file = OpenRegularFile(path);
  if (file.Descriptor < 0) {
    failure.ErrorNumber = file.ErrorNumber;
    failure.What = file.OpenFailed         ? ReadFailure::CannotOpen
                   : file.ErrorNumber != 0 ? ReadFailure::CannotRead
                                           : ReadFailure::NotRegular;
    return failure;
  }
  FileDescriptor fd(file.Descriptor);
  // The size is checked before the buffer is allocated.
  if (file.Size > limit) {
    failure.What = ReadFailure::TooLarge;
    failure.Size = file.Size;
    return failure;
  }
  content.resize(file.Size);
  std::size_t done = 0;
  for (;;) {
    if (done == content.size()) {
      // The file may have grown since fstat: read on, but never beyond the limit.
      if (content.size() > limit) break;
      // Grows in 4096-byte steps, capped at limit + 1, so one byte past the limit is enough to
      // notice. With limit 10000 and fstat size 10000, the buffer becomes 10001 bytes.
      content.resize(std::min(content.size() + 4096, limit + 1));
    }
    const ssize_t n = ::read(fd.get(), content.data() + done, content.size() - done);
    if (n < 0) {
      // A read cut short by a signal is simply retried.
      if (errno == EINTR) continue;
      failure.What = ReadFailure::CannotRead;
      failure.ErrorNumber = errno;
      content.clear();
      return failure;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  content.resize(done);
  if (done > limit) {
    // Size stays 0, which ReadWholeFile reports as "more than" the limit.
    failure.What = ReadFailure::TooLarge;  // grown while it was read: its length is unknown
    content.clear();
  }
  return failure;
}

std::string SizeText(std::uintmax_t bytes) {
  std::string text = std::to_string(bytes) + " bytes";
  // Only whole megabytes get the suffix: 33554432 (32 << 20) gives " (32 MB)", while 33554433 does
  // not.
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0)
    text += " (" + std::to_string(bytes >> 20) + " MB)";
  return text;
}

bool ReadWholeFile(const std::string& path, std::size_t limit, std::string& content,
                   std::string& error, int* errorNumber, std::string_view kind) {
  const ReadFailure failure = ReadRegularFile(path, limit, content);
  // Set even on success, where it is 0.
  if (errorNumber) *errorNumber = failure.ErrorNumber;
  switch (failure.What) {
    case ReadFailure::None:
      return true;
    case ReadFailure::CannotOpen:
      error = "Cannot open " + path + ": " + Reason(failure.ErrorNumber);
      break;
    case ReadFailure::NotRegular:
      error = "Cannot read " + path + ": not a regular file";
      break;
    case ReadFailure::CannotRead:
      error = "Cannot read " + path + ": " + Reason(failure.ErrorNumber);
      break;
    case ReadFailure::TooLarge:
      error = "File too large: " + path + " (" +
              (failure.Size > 0 ? SizeText(failure.Size) : "more than " + SizeText(limit)) + "; " +
              std::string(kind) + " are at most " + SizeText(limit) + ")";
      break;
  }
  return false;
}

bool WriteFileReplacing(const std::string& path, std::string_view content, std::string& error,
                        OutputFile::StandardOutput standardOutput, int* errorNumber) {
  // Cleared first, so success leaves 0.
  if (errorNumber) *errorNumber = 0;
  try {
    OutputFile out(path, standardOutput);
    out.Write(content.data(), content.size());
    out.Commit(true);
    return true;
  } catch (const OutputError& e) {
    if (errorNumber) *errorNumber = e.Number();
    error = std::string(e.what());
    // "Cannot write the file: why" names the file for the one-line report.
    constexpr std::string_view Lead = "Cannot write the file";
    // rfind at position 0 is a prefix test: "Cannot write the file: No space left" becomes "Cannot
    // write /p: No space left".
    if (error.rfind(Lead, 0) == 0)
      error = "Cannot write " + path + error.substr(Lead.size());
    else
      error = "Cannot write " + path + ": " + error;
    return false;
  }
}

}  // namespace grove
