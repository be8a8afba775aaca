#include "treefile/output_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>

namespace grove {
namespace {

constexpr int MaxLinkHops = 40;
constexpr int NameAttempts = 100;

std::atomic<long long> simulatedSpace{-1};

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

// A short hidden name in `folder` (".gc" and eight letters or digits), so that a temporary
// name fits wherever the target's own name fits. Whether it is free is found out by
// creating it exclusively.
std::string HiddenNameIn(const std::string& folder) {
  static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  static std::atomic<unsigned> counter{0};
  unsigned char bytes[8] = {};
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    unsigned long long mix = static_cast<unsigned long long>(now.tv_nsec) ^
                             (static_cast<unsigned long long>(::getpid()) << 20) ^
                             (static_cast<unsigned long long>(counter++) << 40);
    for (unsigned char& b : bytes) {
      b = static_cast<unsigned char>(mix);
      mix = mix * 6364136223846793005ull + 1442695040888963407ull;
    }
  }
  std::string name = (folder == "/" ? std::string() : folder) + "/.gc";
  for (unsigned char b : bytes) name += Letters[b % 36];
  return name;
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

// Gives the unnamed file open at fd a hidden name in folder; 0 or the error number.
int NameUnnamed(int fd, const std::string& folder, std::string& name) {
  int error = EEXIST;
  for (int attempt = 0; attempt < NameAttempts && error == EEXIST; ++attempt) {
    name = HiddenNameIn(folder);
    error = LinkUnnamed(fd, name);
  }
  if (error != 0) name.clear();
  return error;
}

// A new file for reading and writing in `folder`: unnamed where the file system allows it
// (name empty), else under a short hidden name created exclusively; with `anonymous` such a
// name is removed at once. -1 with the error number in `error` when none can be made.
int CreateTemporary(const std::string& folder, std::string& name, int& error, bool anonymous) {
  name.clear();
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (fd >= 0) return fd;
  error = errno;
  if (error != EOPNOTSUPP && error != EISDIR && error != EINVAL) return -1;
  for (int attempt = 0; attempt < NameAttempts; ++attempt) {
    name = HiddenNameIn(folder);
    fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) break;
  }
  if (fd < 0) {
    error = errno;
    name.clear();
    return -1;
  }
  if (anonymous) {
    ::unlink(name.c_str());
    name.clear();
  }
  return fd;
}

// Where the new content of a file rewritten in place goes when its own folder cannot be
// written.
std::string TemporaryFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp && *tmp ? std::string(tmp) : std::string("/tmp");
}

void SyncFolder(const std::string& folder) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

// Writes all of data at offset; 0 or the error number.
int WriteAllAt(int fd, const char* data, std::size_t size, off_t offset) {
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, data, size, offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
  return 0;
}

// Takes up to `want` bytes of the simulated disk space; all of them when none is simulated.
std::size_t TakeSpace(std::size_t want) {
  for (long long left = simulatedSpace.load(); left >= 0;) {
    const long long take = std::min<long long>(left, static_cast<long long>(want));
    if (simulatedSpace.compare_exchange_weak(left, left - take))
      return static_cast<std::size_t>(take);
  }
  return want;
}

// Copies the first `size` bytes of `from` over the start of `to`; 0 or the error number.
// With `simulated` the bytes written count against the simulated disk space; putting an old
// content back does not, as it needs no more room than the file had.
int CopyContent(int from, int to, std::uintmax_t size, bool simulated) {
  std::unique_ptr<char[]> buffer(new char[1 << 16]);
  off_t offset = 0;
  while (static_cast<std::uintmax_t>(offset) < size) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uintmax_t>(1 << 16, size - offset));
    const ssize_t n = ::pread(from, buffer.get(), want, offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;  // shorter than it was
    const std::size_t room =
        simulated ? TakeSpace(static_cast<std::size_t>(n)) : static_cast<std::size_t>(n);
    if (const int error = WriteAllAt(to, buffer.get(), room, offset)) return error;
    if (room < static_cast<std::size_t>(n)) return ENOSPC;
    offset += n;
  }
  return 0;
}

// The extended attributes of `from` (a path, links not followed) given to the file open at
// fd, as far as the file systems allow. File capabilities are not carried over: they belong
// to the content they were granted for, as the system drops them when a file is written.
void CopyExtendedAttributes(const std::string& from, int fd) {
  ssize_t size = ::llistxattr(from.c_str(), nullptr, 0);
  if (size <= 0) return;
  std::vector<char> names(static_cast<std::size_t>(size) + 1);
  size = ::llistxattr(from.c_str(), names.data(), names.size());
  if (size <= 0) return;
  std::vector<char> value;
  for (std::size_t at = 0; at < static_cast<std::size_t>(size);) {
    const char* name = names.data() + at;
    at += std::strlen(name) + 1;
    if (std::strcmp(name, "security.capability") == 0) continue;
    const ssize_t length = ::lgetxattr(from.c_str(), name, nullptr, 0);
    if (length < 0) continue;
    value.resize(static_cast<std::size_t>(length) + 1);
    const ssize_t got = ::lgetxattr(from.c_str(), name, value.data(), value.size());
    if (got < 0) continue;
    ::fsetxattr(fd, name, value.data(), static_cast<std::size_t>(got), 0);
  }
}

// The link in `folder` may be followed: outside a sticky folder that everyone may write,
// always; inside, only when it belongs to the caller or to the folder's owner (the rule the
// system keeps for protected links, so that a link planted by another user in a shared
// folder cannot redirect the write).
bool MayFollow(const struct stat& link, const std::string& folder) {
  struct stat dir {};
  if (::stat(folder.c_str(), &dir) != 0) return true;
  const bool shared = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
  return !shared || link.st_uid == ::geteuid() || link.st_uid == dir.st_uid;
}

}  // namespace

bool NamesStandardOutput(std::string_view path) {
  return path == "-" || path == "/dev/stdout";
}

void SimulateDiskSpace(long long bytes) {
  simulatedSpace = bytes < 0 ? -1 : bytes;
}

std::string FollowLinks(const std::string& path) {
  std::string current = path;
  for (int hop = 0; hop <= MaxLinkHops; ++hop) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    const std::string folder = FolderOf(current);
    if (!MayFollow(st, folder)) {
      throw OutputError(path,
                        "Cannot write the file: it is a symbolic link that another user made in "
                        "the shared folder " +
                            folder +
                            " (sticky and writable by everyone) - such links are not followed.",
                        EACCES);
    }
    std::vector<char> target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
    if (n < 0 || static_cast<std::size_t>(n) >= target.size()) return current;
    const std::string to(target.data(), static_cast<std::size_t>(n));
    if (!to.empty() && to[0] == '/') {
      current = to;
    } else {
      current = (current.find('/') == std::string::npos ? std::string() : folder + "/") + to;
    }
  }
  throw OutputError(path, "Cannot write the file: " + std::string(std::strerror(ELOOP)), ELOOP);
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

OutputIdentity IdentityOf(const std::string& path) {
  OutputIdentity id;
  if (path.empty() || NamesStandardOutput(path)) return id;
  std::string target;
  try {
    target = FollowLinks(path);
  } catch (const OutputError&) {
    return id;
  }
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    id.Known = id.Exists = true;
    id.Device = st.st_dev;
    id.Inode = st.st_ino;
    return id;
  }
  if (::stat(FolderOf(target).c_str(), &st) != 0) return id;
  id.Known = true;
  id.Device = st.st_dev;
  id.Inode = st.st_ino;
  id.Name = NameOf(target);
  return id;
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
  folder_ = FolderOf(target_);
  if (::lstat(target_.c_str(), &old_) == 0) {
    if (!S_ISREG(old_.st_mode)) Fail("Cannot write the file", ELOOP);  // a link left over
    hadFile_ = true;
  }
  if (hadFile_ && old_.st_nlink > 1) {
    // Every name of a file with several links must see the new content.
    OpenInPlace(0);
    return;
  }
  int error = 0;
  fd_ = CreateTemporary(folder_, tempName_, error, false);
  if (fd_ >= 0) return;
  if (error == EACCES || error == EPERM) {
    if (hadFile_) {
      OpenInPlace(error);
      return;
    }
    throw OutputError(
        path_, "Cannot create a new file in the folder " + folder_ + ": " + std::strerror(error),
        error);
  }
  Fail("Cannot create the file", error);
}

void OutputFile::OpenInPlace(int folderError) {
  placement_ = Placement::InPlace;
  targetFd_ = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (targetFd_ < 0) {
    const int error = errno;
    if (folderError != 0) {
      throw OutputError(
          path_,
          "Cannot create a new file in the folder " + folder_ + " (" + std::strerror(folderError) +
              "), and the file itself cannot be written either: " + std::strerror(error),
          error);
    }
    Fail("Cannot write the file", error);
  }
  struct stat now {};
  if (::fstat(targetFd_, &now) != 0) Fail("Cannot write the file", errno);
  if (!S_ISREG(now.st_mode) || now.st_dev != old_.st_dev || now.st_ino != old_.st_ino)
    Fail("Cannot write the file", EAGAIN);  // replaced by another file meanwhile
  ::fcntl(targetFd_, F_SETFL, ::fcntl(targetFd_, F_GETFL) & ~O_NONBLOCK);
  // The new content is made complete beside the file where the folder allows it, else in
  // the temporary folder; only then is the file rewritten.
  int error = 0;
  tempFolder_ = folder_;
  if (folderError == 0) fd_ = CreateTemporary(tempFolder_, tempName_, error, true);
  if (fd_ < 0) {
    tempFolder_ = TemporaryFolder();
    fd_ = CreateTemporary(tempFolder_, tempName_, error, true);
  }
  if (fd_ < 0) Fail("Cannot create a temporary file for the new content", error);
}

OutputFile::~OutputFile() {
  if (toStandardOutput_) return;
  for (int fd : {fd_, targetFd_, backupFd_})
    if (fd >= 0) ::close(fd);
  if (!tempName_.empty()) ::unlink(tempName_.c_str());
  if (!backupName_.empty()) ::unlink(backupName_.c_str());
}

void OutputFile::Fail(const std::string& what, int error) const {
  throw OutputError(path_, what + ": " + std::strerror(error), error);
}

void OutputFile::Write(const char* data, std::size_t size) {
  bool full = false;
  if (!toStandardOutput_) {
    const std::size_t room = TakeSpace(size);
    full = room < size;
    size = room;
  }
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
  if (full) Fail("Cannot write the file", ENOSPC);
}

void OutputFile::Prepare(bool durable, bool forSet) {
  if (toStandardOutput_) return;
  if (placement_ == Placement::InPlace) {
    if (durable && ::fsync(fd_) != 0) Fail("Cannot write the file", errno);
    // A copy of the old content, written back should the rewrite fail.
    const int old =
        ::open(target_.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (old < 0)
      Fail("Cannot write the file in place: its old content cannot be read to keep a copy", errno);
    struct stat now {};
    const bool same =
        ::fstat(old, &now) == 0 && now.st_dev == old_.st_dev && now.st_ino == old_.st_ino;
    std::string unused;
    int error = same ? 0 : EAGAIN;
    if (same) {
      backupFd_ = CreateTemporary(tempFolder_, unused, error, true);
      if (backupFd_ >= 0) {
        old_.st_size = now.st_size;
        error = CopyContent(old, backupFd_, static_cast<std::uintmax_t>(now.st_size), true);
      }
    }
    ::close(old);
    if (error != 0)
      Fail("Cannot write the file in place: no copy of its old content could be kept", error);
    return;
  }
  if (hadFile_) {
    // Owner and group where the system allows; never setuid or setgid for another owner.
    if (::fchown(fd_, old_.st_uid, old_.st_gid) != 0)
      (void)::fchown(fd_, static_cast<uid_t>(-1), old_.st_gid);
    struct stat now {};
    if (::fstat(fd_, &now) != 0) Fail("Cannot write the file", errno);
    mode_t mode = old_.st_mode & 07777;
    if (now.st_uid != old_.st_uid) mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
    if (now.st_gid != old_.st_gid) mode &= ~static_cast<mode_t>(S_ISGID);
    CopyExtendedAttributes(target_, fd_);
    if (::fchmod(fd_, mode) != 0) Fail("Cannot write the file", errno);
  }
  if (durable && ::fsync(fd_) != 0) Fail("Cannot write the file", errno);
  if (!forSet) return;
  if (tempName_.empty()) {
    if (const int error = NameUnnamed(fd_, folder_, tempName_))
      Fail("Cannot put the finished file in place", error);
  }
  if (hadFile_) {
    // A second name for the old file, so that it can be put back. A file system without
    // hard links gets none, and its old file cannot be put back after a later failure.
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
      backupName_ = HiddenNameIn(folder_);
      if (::link(target_.c_str(), backupName_.c_str()) == 0) break;
      const int error = errno;
      backupName_.clear();
      if (error != EEXIST) break;
    }
  }
}

void OutputFile::RewriteInPlace(int from, std::uintmax_t size, bool durable, bool simulated) {
  int error = CopyContent(from, targetFd_, size, simulated);
  if (error == 0 && ::ftruncate(targetFd_, static_cast<off_t>(size)) != 0) error = errno;
  if (error == 0 && durable && ::fsync(targetFd_) != 0) error = errno;
  if (error != 0)
    throw OutputError(path_, std::string("Cannot write the file: ") + std::strerror(error), error);
}

void OutputFile::Place(bool durable) {
  if (toStandardOutput_) return;
  if (placement_ == Placement::InPlace) {
    try {
      RewriteInPlace(fd_, written_, durable, true);
    } catch (const OutputError&) {
      try {
        RewriteInPlace(backupFd_, static_cast<std::uintmax_t>(old_.st_size), durable, false);
      } catch (const OutputError&) {
        // Nothing more can be done: the error of the rewrite is the one to report.
      }
      throw;
    }
    placed_ = true;
    return;
  }
  if (tempName_.empty()) {
    if (!hadFile_) {
      const int error = LinkUnnamed(fd_, target_);
      if (error == 0) {
        placed_ = true;
        return;
      }
      if (error != EEXIST) Fail("Cannot put the finished file in place", error);
      // A file appeared meanwhile: replace it as any existing file.
    }
    if (const int error = NameUnnamed(fd_, folder_, tempName_))
      Fail("Cannot put the finished file in place", error);
  }
  if (::rename(tempName_.c_str(), target_.c_str()) != 0)
    Fail("Cannot put the finished file in place", errno);
  tempName_.clear();
  placed_ = true;
}

void OutputFile::PutBack() {
  if (!placed_) return;
  placed_ = false;
  if (placement_ == Placement::InPlace) {
    try {
      RewriteInPlace(backupFd_, static_cast<std::uintmax_t>(old_.st_size), false, false);
    } catch (const OutputError&) {
    }
    return;
  }
  if (!backupName_.empty()) {
    if (::rename(backupName_.c_str(), target_.c_str()) == 0) backupName_.clear();
    return;
  }
  if (hadFile_) return;  // no second name was possible: the new file stays
  // A new file: removed again, when it is still the one written here.
  struct stat mine {
  }, there{};
  if (::fstat(fd_, &mine) == 0 && ::lstat(target_.c_str(), &there) == 0 &&
      mine.st_dev == there.st_dev && mine.st_ino == there.st_ino)
    ::unlink(target_.c_str());
}

void OutputFile::Commit(bool durable) {
  if (!toStandardOutput_) {
    Prepare(durable, false);
    Place(durable);
    if (durable && placement_ == Placement::Rename) SyncFolder(folder_);
  }
}

OutputSet::~OutputSet() = default;

OutputFile* OutputSet::Find(const std::string& path) {
  std::string target;
  try {
    target = FollowLinks(path);
  } catch (const OutputError&) {
    return nullptr;
  }
  for (const auto& f : files_)
    if (f->Path() == path || f->Target() == target) return f.get();
  return nullptr;
}

OutputFile& OutputSet::Add(const std::string& path, bool namesOthers) {
  if (OutputFile* known = Find(path)) return *known;
  files_.push_back(std::make_unique<OutputFile>(path, OutputFile::StandardOutput::Refused));
  namesOthers_.push_back(namesOthers);
  return *files_.back();
}

void OutputSet::Commit(bool durable) {
  std::vector<OutputFile*> order;
  for (const bool naming : {false, true})
    for (std::size_t i = 0; i < files_.size(); ++i)
      if (namesOthers_[i] == naming) order.push_back(files_[i].get());
  for (OutputFile* f : order) f->Prepare(durable, true);
  std::size_t placed = 0;
  try {
    for (; placed < order.size(); ++placed) order[placed]->Place(durable);
  } catch (const OutputError&) {
    while (placed-- > 0) order[placed]->PutBack();
    throw;
  }
  std::set<std::string> folders;
  for (const OutputFile* f : order)
    if (durable && f->placement_ == OutputFile::Placement::Rename) folders.insert(f->folder_);
  for (const std::string& folder : folders) SyncFolder(folder);
}

}  // namespace grove
