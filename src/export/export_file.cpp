#include "export/export_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace grove {

namespace fs = std::filesystem;

namespace {

std::string TemporaryName(const std::string& finalPath) {
  return finalPath + ".part";
}

std::string SystemText(int error) {
  return std::error_code(error, std::generic_category()).message();
}

}  // namespace

ExportFile::ExportFile(std::string finalPath)
    : finalPath_(std::move(finalPath)),
      tempPath_(TemporaryName(finalPath_)),
      buffer_(new char[Capacity]) {
  file_ = std::fopen(tempPath_.c_str(), "wb");
  if (!file_) {
    const int number = errno;
    Fail("Cannot create the file: " + SystemText(number), number);
  }
}

ExportFile::~ExportFile() {
  if (file_) std::fclose(file_);
  if (!finished_) {
    std::error_code ec;
    fs::remove(tempPath_, ec);
  }
}

void ExportFile::WriteRaw(const char* data, std::size_t size) {
  if (size == 0) return;
  errno = 0;
  if (std::fwrite(data, 1, size, file_) != size) {
    const int number = errno ? errno : EIO;
    Fail("Cannot write the file: " + SystemText(number), number);
  }
}

void ExportFile::Flush() {
  WriteRaw(buffer_.get(), used_);
  used_ = 0;
}

void ExportFile::Finish() {
  Flush();
  errno = 0;
  const bool flushed = std::fflush(file_) == 0;
  const int flushError = errno;
  const bool closed = std::fclose(file_) == 0;
  const int closeError = errno;
  file_ = nullptr;
  if (!flushed || !closed) {
    const int number = !flushed ? flushError : closeError;
    Fail("Cannot write the file: " + SystemText(number), number);
  }
  std::error_code ec;
  fs::rename(tempPath_, finalPath_, ec);
  if (ec) Fail("Cannot rename the finished file into place: " + ec.message(), ec.value());
  finished_ = true;
}

std::uintmax_t ExportFile::FinalSize() const {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(finalPath_, ec);
  return ec ? 0 : size;
}

void ExportFile::Fail(const std::string& what, int number) {
  throw ExportError(finalPath_, what, number);
}

void CopyExportFile(const std::string& source, const std::string& target) {
  const std::string temp = TemporaryName(target);
  std::error_code ec;
  fs::copy_file(source, temp, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::rename(temp, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    throw ExportError(target, "Cannot copy the texture " + source + ": " + ec.message(),
                      ec.value());
  }
}

}  // namespace grove
