#include "export/export_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "treefile/file_access.h"

namespace grove {

ExportFile::ExportFile(std::string finalPath)
    : out_(std::move(finalPath), OutputFile::StandardOutput::Allowed),
      buffer_(new char[Capacity]) {}

ExportFile::~ExportFile() = default;

void ExportFile::Flush() {
  WriteRaw(buffer_.get(), used_);
  used_ = 0;
}

void ExportFile::Finish() {
  Flush();
  out_.Commit(false);
}

void CopyExportFile(const std::string& source, const std::string& target) {
  auto fail = [&](const std::string& why, int number = 0) {
    throw ExportError(target, "Cannot copy the texture " + source + ": " + why, number);
  };
  // Opened without waiting, so that a FIFO named as a texture cannot hang the export.
  const RegularFile file = OpenRegularFile(source);
  if (file.Descriptor < 0)
    fail(file.ErrorNumber != 0 ? std::strerror(file.ErrorNumber) : "not a regular file",
         file.ErrorNumber);
  const int in = file.Descriptor;
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{in};

  OutputFile out(target, OutputFile::StandardOutput::Refused);
  std::unique_ptr<char[]> buffer(new char[1 << 16]);
  for (;;) {
    const ssize_t n = ::read(in, buffer.get(), 1 << 16);
    if (n < 0) {
      if (errno == EINTR) continue;
      {
        const int number = errno;
        fail(std::strerror(number), number);
      }
    }
    if (n == 0) break;
    out.Write(buffer.get(), static_cast<std::size_t>(n));
  }
  out.Commit(false);
}

}  // namespace grove
