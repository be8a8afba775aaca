// Writing output files (a tree file, an export, or an export of several files) onto whatever
// path the user names, so that nothing but the named files can change and a failed or killed
// write leaves the old files as they were:
// - a symbolic link is followed and its final target replaced; a link in a shared sticky
//   folder (mode 1777, as /tmp) is followed only when it belongs to the caller or to the
//   folder's owner, the rule the system keeps for protected links;
// - a target that exists and is not a regular file (folder, device, FIFO, socket) is refused
//   and left alone;
// - the bytes go to an unnamed file in the target's own folder (where the file system has no
//   unnamed files: a new file under a short hidden name, created exclusively), which takes
//   the target's name only when complete; the replaced file's owner and group are kept where
//   the system allows it, its permissions (without setuid and setgid when the owner or group
//   could not be kept) and its extended attributes;
// - a target with more than one hard link, and a target whose folder cannot be written, is
//   rewritten in place instead, so that every name of it sees the new content: only after the
//   new content is complete in a file of its own and a copy of the old content has been made,
//   which is written back when the rewrite fails;
// - an OutputSet writes several files that belong together (an export with its side files):
//   none takes its name until all are complete, then they take their names in the order they
//   were added (the file that names the others last); a failure puts every old file back;
// - "-" and "/dev/stdout" may stand for standard output, written directly (for pipes).
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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
// loop of links and for a link that the protected-links rule forbids following.
std::string FollowLinks(const std::string& path);

// Why `path` (after following links) cannot be replaced by a regular file: "it is a folder"
// and so on, or empty when it is a regular file or does not exist.
std::string NotReplaceableReason(const std::string& path);

// What an output path would write: the file itself (device and inode) when it exists, else
// the name in its folder (the folder's device and inode and the name). Two paths with equal
// identities write the same file. Empty (Known false) when the path cannot be looked at.
struct OutputIdentity {
  bool Known = false;
  bool Exists = false;
  dev_t Device = 0;
  ino_t Inode = 0;
  std::string Name;  // for a file that does not exist yet
  bool operator==(const OutputIdentity&) const = default;
};
OutputIdentity IdentityOf(const std::string& path);

// For tests and the fuzz target: from now on the output files of this process behave as if
// the disk had `bytes` bytes left (a write beyond them fails with "No space left on device");
// a negative value returns to the real disk.
void SimulateDiskSpace(long long bytes);

class OutputSet;

class OutputFile {
 public:
  enum class StandardOutput { Refused, Allowed };
  // Checks the target and creates the file the bytes go to; throws OutputError.
  OutputFile(std::string path, StandardOutput standardOutput);
  ~OutputFile();  // an unfinished file is removed, and an old file stays as it was
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Write(const char* data, std::size_t size);  // throws OutputError
  // Puts the complete file in place of the target (flushed to the disk first when durable).
  // Throws OutputError; the old file then stays.
  void Commit(bool durable);

  const std::string& Path() const { return path_; }
  // The file written, after following links (the path itself for standard output).
  const std::string& Target() const { return toStandardOutput_ ? path_ : target_; }
  bool ToStandardOutput() const { return toStandardOutput_; }
  std::uintmax_t BytesWritten() const { return written_; }

 private:
  friend class OutputSet;
  enum class Placement { Rename, InPlace };

  [[noreturn]] void Fail(const std::string& what, int error) const;
  void OpenInPlace(int folderError);
  // Completes the new file: attributes, flushed when durable, given a hidden name beside
  // the target when `forSet` (so that placing it cannot fail for want of a name), and for a
  // set a way back to the old file (a second link to it, or for a rewrite in place a copy).
  void Prepare(bool durable, bool forSet);
  // Puts the prepared file in place of the target.
  void Place(bool durable);
  // Puts the old file back after Place (for a set whose later file failed).
  void PutBack();
  void RewriteInPlace(int from, std::uintmax_t size, bool durable, bool simulated);

  std::string path_;        // as named
  std::string target_;      // after following links
  std::string folder_;      // the target's folder
  std::string tempFolder_;  // in place: where the new content and the old copy are kept
  Placement placement_ = Placement::Rename;
  int fd_ = -1;           // the new content
  std::string tempName_;  // the new content's hidden name; empty while it is unnamed
  bool hadFile_ = false;
  struct stat old_ {};
  int targetFd_ = -1;       // in place: the target, open for writing
  int backupFd_ = -1;       // in place: a copy of the old content
  std::string backupName_;  // renamed: a second link to the old file
  bool toStandardOutput_ = false;
  bool placed_ = false;
  std::uintmax_t written_ = 0;
};

// Files written together: none replaces its target until all are complete.
class OutputSet {
 public:
  OutputSet() = default;
  OutputSet(const OutputSet&) = delete;
  OutputSet& operator=(const OutputSet&) = delete;
  ~OutputSet();

  // A new member written to `path`. Members take their names in the order they were added,
  // those that name the others (`namesOthers`) after all the rest. A path already in the set
  // gives its member again. Throws OutputError.
  OutputFile& Add(const std::string& path, bool namesOthers = false);
  // The member writing `path`, or nullptr.
  OutputFile* Find(const std::string& path);
  // Puts every member in place, in order; when one fails every member already placed gets
  // its old file back and the error is thrown.
  void Commit(bool durable);

 private:
  std::vector<std::unique_ptr<OutputFile>> files_;
  std::vector<bool> namesOthers_;
};

}  // namespace grove
