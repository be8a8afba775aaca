/*
 * Finds the presets folder beside the running program or in the source tree, lists the NAME.gtf
 * files in it and turns a preset name into a path. Every filesystem call uses the error_code form,
 * so a missing or unreadable folder gives an empty answer instead of an exception.
 */
#include "treefile/presets.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "model/tree.h"

namespace grove {
namespace fs = std::filesystem;

namespace {

bool IsFolder(const fs::path& p) {
  std::error_code ec;
  return !p.empty() && fs::is_directory(p, ec);
}

}  // namespace

std::string RunningProgramFolder() {
  std::error_code ec;
  // On Linux this link names the program's own file, so a program at /usr/bin/x gives /usr/bin.
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return self.parent_path().string();
}

std::string PresetFolder(const std::string& programFolder) {
  if (!programFolder.empty()) {
    // With /usr/bin this is /usr/bin/../share/grovecraft/presets, returned normalised as
    // /usr/share/grovecraft/presets.
    const fs::path installed = fs::path(programFolder) / ".." / "share" / "grovecraft" / "presets";
    if (IsFolder(installed)) return installed.lexically_normal().string();
  }
#ifdef GROVECRAFT_SOURCE_PRESETS
  if (IsFolder(GROVECRAFT_SOURCE_PRESETS)) return GROVECRAFT_SOURCE_PRESETS;
#endif
  return {};
}

bool IsPresetName(const std::string& name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

std::vector<std::string> PresetNames(const std::string& folder) {
  std::vector<std::string> names;
  if (!IsFolder(folder)) return names;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    const fs::path& p = entry.path();
    std::error_code fileError;
    if (p.extension() != ".gtf" || !entry.is_regular_file(fileError)) continue;
    const std::string name = p.stem().string();
    if (IsPresetName(name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string PresetPath(const std::string& folder, const std::string& name) {
  // The name test also keeps "/" and ".." out of the name, so the path stays inside folder.
  if (folder.empty() || !IsPresetName(name)) return {};
  const fs::path path = fs::path(folder) / (name + ".gtf");
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return {};
  return path.string();
}

void MarkAsNewTree(Tree& tree) {
  tree.FilePath.clear();
}

}  // namespace grove
