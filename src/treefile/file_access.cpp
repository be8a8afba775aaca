#include "treefile/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace grove {
namespace {

std::string Reason(int err) {
  return std::strerror(err);
}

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

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::size_t limit, std::string& content,
                   std::string& error, int* errorNumber) {
  content.clear();
  const auto systemError = [errorNumber](int err) {
    if (errorNumber) *errorNumber = err;
    return Reason(err);
  };
  if (errorNumber) *errorNumber = 0;
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    error = "Cannot open " + path + ": " + systemError(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) {
    error = "Cannot read " + path + ": " + systemError(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    error = "Cannot read " + path + ": not a regular file";
    return false;
  }
  if (static_cast<unsigned long long>(st.st_size) > limit) {
    error = "File too large: " + path + " (" + std::to_string(st.st_size / (1024 * 1024)) +
            " MB; tree files are at most " + std::to_string(limit / (1024 * 1024)) + " MB)";
    return false;
  }
  content.resize(static_cast<std::size_t>(st.st_size));
  std::size_t done = 0;
  for (;;) {
    if (done == content.size()) {
      // The file may have grown since fstat: read on, but never beyond the limit.
      if (content.size() > limit) break;
      content.resize(content.size() + 4096);
    }
    const ssize_t n = ::read(fd.get(), content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = "Cannot read " + path + ": " + systemError(errno);
      content.clear();
      return false;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  content.resize(done);
  if (done > limit) {
    error = "File too large: " + path;
    content.clear();
    return false;
  }
  return true;
}

bool WriteFileReplacing(const std::string& requested, std::string_view content, std::string& error,
                        int* errorNumber) {
  const auto systemError = [errorNumber](int err) {
    if (errorNumber) *errorNumber = err;
    return Reason(err);
  };
  if (errorNumber) *errorNumber = 0;
  static std::atomic<unsigned> counter{0};
  std::string path = requested;
  std::error_code ec;
  if (std::filesystem::is_symlink(path, ec)) {
    const auto target = std::filesystem::weakly_canonical(path, ec);
    if (!ec) path = target.string();
  }
  struct stat old {};
  const bool hadFile = ::stat(path.c_str(), &old) == 0;
  if (hadFile && S_ISDIR(old.st_mode)) {
    error = "Cannot write " + requested + ": it is a folder";
    return false;
  }

  std::string temp;
  int raw = -1;
  for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
    temp = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    raw = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (raw < 0 && errno != EEXIST) break;
  }
  if (raw < 0) {
    error = "Cannot write " + requested + ": " + systemError(errno);
    return false;
  }
  FileDescriptor fd(raw);
  auto fail = [&](int err) {
    error = "Cannot write " + requested + ": " + systemError(err);
    ::unlink(temp.c_str());
    return false;
  };
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(fd.get(), content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    done += static_cast<std::size_t>(n);
  }
  if (hadFile && ::fchmod(fd.get(), old.st_mode & 07777) != 0) return fail(errno);
  if (::fsync(fd.get()) != 0) return fail(errno);
  if (fd.Close() != 0) return fail(errno);
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail(errno);
  // Make the rename itself durable.
  const int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace grove
