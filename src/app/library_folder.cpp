/*
 * Finds the export library folder from two stored settings, in priority order. It asks with a
 * folder dialog only when neither gives one and stores a chosen folder in this program's settings.
 */
#include "app/library_folder.h"

#include <filesystem>
#include <system_error>

#include "app/file_dialogs.h"
#include "app/program_identity.h"
#include "app/settings_store.h"

namespace grove::desktop {
namespace {

constexpr const char* OwnKey = "LibraryFolder";

// The error_code overload turns a missing or unreadable path into false instead of an exception.
bool IsFolder(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_directory(path, ec);
}

}  // namespace

std::string SceneLibraryFolder() {
  return ReadStoreValue(SceneProgram, "Filepaths", "Library", "");
}

std::string OwnLibraryFolder() {
  return ReadStoreValue(ProgramTitle, PlacementSection, OwnKey, "");
}

void WriteOwnLibraryFolder(const std::string& folder) {
  WriteStoreValue(ProgramTitle, PlacementSection, OwnKey, folder);
}

std::string LibraryFolderForExport(QWidget* parent) {
  // Any non-empty scene entry wins without an existence check, unlike the program's own folder.
  if (std::string scene = SceneLibraryFolder(); !scene.empty()) return scene;
  if (std::string own = OwnLibraryFolder(); IsFolder(own)) return own;
  return ChooseLibraryFolder(parent);
}

std::string ChooseLibraryFolder(QWidget* parent) {
  const std::string folder =
      RunFolderDialog(parent, "Choose the Verdanix Object Library Folder", OwnLibraryFolder());
  if (!folder.empty()) WriteOwnLibraryFolder(folder);
  return folder;
}

}  // namespace grove::desktop
