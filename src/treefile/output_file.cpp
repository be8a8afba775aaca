#include "treefile/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace grove {
namespace {

constexpr int MaxLinkHops = 40;

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A hidden name beside target that no other writer uses: ".<name>.<pid>-<count>-<time>.part".
std::string UniqueNameBeside(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const std::string folder = FolderOf(target);
  return (folder == "/" ? std::string() : folder) + "/." + NameOf(target) + "." +
         std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
         std::to_string(now.tv_nsec) + ".part";
}

// Gives the unnamed file open at fd the name `name`; 0 or the error number.
int LinkUnnamed(int fd, const std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  int error = errno;
  if (error == ENOENT && ::access("/proc/self/fd", F_OK) != 0) {
    // No /proc: the direct form (needs the right to search any folder).
    if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
    error = errno;
  }
  return error;
}

void SyncFolder(const std::string& folder) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace

bool NamesStandardOutput(std::string_view path) {
  return path == "-" || path == "/dev/stdout";
}

std::string FollowLinks(const std::string& path) {
  std::string current = path;
  for (int hop = 0; hop <= MaxLinkHops; ++hop) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::vector<char> target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
    if (n < 0 || static_cast<std::size_t>(n) >= target.size()) return current;
    const std::string to(target.data(), static_cast<std::size_t>(n));
    if (!to.empty() && to[0] == '/') {
      current = to;
    } else {
      const std::string folder = FolderOf(current);
      current = (current.find('/') == std::string::npos ? std::string() : folder + "/") + to;
    }
  }
  throw OutputError(path, "Cannot write the file: " + std::string(std::strerror(ELOOP)));
}

std::string NotReplaceableReason(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
  if (S_ISDIR(st.st_mode)) return "it is a folder";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "it is a device";
  if (S_ISFIFO(st.st_mode)) return "it is a named pipe (FIFO)";
  if (S_ISSOCK(st.st_mode)) return "it is a socket";
  return "it is not a regular file";
}

OutputFile::OutputFile(std::string path, StandardOutput standardOutput) : path_(std::move(path)) {
  if (standardOutput == StandardOutput::Allowed && NamesStandardOutput(path_)) {
    toStandardOutput_ = true;
    std::fflush(stdout);  // what was printed before comes first
    fd_ = STDOUT_FILENO;
    return;
  }
  if (path_.empty()) throw OutputError(path_, "Cannot write the file: no file name");
  target_ = FollowLinks(path_);
  if (const std::string reason = NotReplaceableReason(target_); !reason.empty()) {
    throw OutputError(path_, "Cannot write the file: " + reason +
                                 " - only a regular file can be replaced, so it was left alone.");
  }
  struct stat old {};
  hadFile_ = ::stat(target_.c_str(), &old) == 0;
  oldMode_ = hadFile_ ? static_cast<unsigned>(old.st_mode & 07777) : 0;

  fd_ = ::open(FolderOf(target_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd_ >= 0) return;
  const int error = errno;
  if (error != EOPNOTSUPP && error != EISDIR && error != EINVAL) {
    Fail("Cannot create the file", error);
  }
  // No unnamed files here: a new file under a unique name, never an existing one.
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    tempName_ = UniqueNameBeside(target_);
    fd_ = ::open(tempName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    const int createError = errno;
    tempName_.clear();
    Fail("Cannot create the file", createError);
  }
}

OutputFile::~OutputFile() {
  if (toStandardOutput_) return;
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !tempName_.empty()) ::unlink(tempName_.c_str());
}

void OutputFile::Fail(const std::string& what, int error) const {
  throw OutputError(path_, what + ": " + std::strerror(error), error);
}

void OutputFile::Write(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd_, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("Cannot write the file", errno);
    }
    data += n;
    size -= static_cast<std::size_t>(n);
    written_ += static_cast<std::uintmax_t>(n);
  }
}

void OutputFile::LinkIntoPlace() {
  if (!hadFile_) {
    const int error = LinkUnnamed(fd_, target_);
    if (error == 0) return;
    if (error != EEXIST) Fail("Cannot put the finished file in place", error);
    // A file appeared meanwhile: replace it as any existing file.
  }
  std::string name;
  int error = EEXIST;
  for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    name = UniqueNameBeside(target_);
    error = LinkUnnamed(fd_, name);
  }
  if (error != 0) Fail("Cannot put the finished file in place", error);
  if (::rename(name.c_str(), target_.c_str()) != 0) {
    const int renameError = errno;
    ::unlink(name.c_str());
    Fail("Cannot put the finished file in place", renameError);
  }
}

void OutputFile::Commit(bool durable) {
  if (toStandardOutput_) {
    committed_ = true;
    return;
  }
  if (hadFile_ && ::fchmod(fd_, oldMode_) != 0) Fail("Cannot write the file", errno);
  if (durable && ::fsync(fd_) != 0) Fail("Cannot write the file", errno);
  if (tempName_.empty()) {
    LinkIntoPlace();
    ::close(fd_);
    fd_ = -1;
  } else {
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) Fail("Cannot write the file", errno);
    if (::rename(tempName_.c_str(), target_.c_str()) != 0) {
      Fail("Cannot put the finished file in place", errno);
    }
  }
  committed_ = true;
  if (durable) SyncFolder(FolderOf(target_));
}

}  // namespace grove
