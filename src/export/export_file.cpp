/*
 * Constructs an export file that either owns its OutputFile or is a member of an OutputSet, with a
 * buffer of Capacity bytes. Finish flushes the buffer and commits only an owned file, because a
 * set commits its members together.
 */
#include "export/export_file.h"

#include "treefile/picture_files.h"

namespace grove {

ExportFile::ExportFile(std::string finalPath)
    : own_(std::make_unique<OutputFile>(std::move(finalPath), OutputFile::StandardOutput::Allowed)),
      out_(own_.get()),
      buffer_(new char[Capacity]) {}

ExportFile::ExportFile(OutputSet& set, const std::string& finalPath, bool namesOthers)
    : out_(&set.Add(finalPath, namesOthers)), buffer_(new char[Capacity]) {}

ExportFile::~ExportFile() = default;

void ExportFile::Flush() {
  WriteRaw(buffer_.get(), used_);
  used_ = 0;
}

void ExportFile::Finish() {
  Flush();
  if (own_) own_->Commit(false);
}

void CopyPictureFile(OutputSet& set, const std::string& source, const std::string& target) {
  // Returns before reading anything, so each target is read and added at most once per set.
  if (set.Find(target)) return;
  std::string bytes, reason;
  PictureFormat format = PictureFormat::Unknown;
  if (!ReadCheckedPicture(source, bytes, format, reason))
    throw ExportError(target, "Cannot copy the texture " + source + ": " + reason);
  set.Add(target).Write(bytes.data(), bytes.size());
}

}  // namespace grove
