/*
 * Exports the tree into a library folder read from the settings. The library must already exist as
 * a folder, while its trees folder and the tree's own folder beneath it are created when missing.
 * The mesh file is written first, then an include file and a library file for each variation. All
 * files go through one OutputSet, committed only after the last one finishes; on any failure, the
 * folders this run created are removed again in reverse order if they are still empty.
 * PovExportFiles lists the same paths without writing anything.
 */
#include "export/pov_export.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "export/export_checks.h"
#include "export/export_textures.h"
#include "export/pov_files.h"

namespace grove {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view ModuleName = "OutputPOVFile";

// The folders an export made, removed again (when still empty) should it fail.
struct MadeFolders {
  std::vector<fs::path> made;
  bool keep = false;
  ~MadeFolders() {
    if (keep) return;
    // Newest first, so the tree folder goes before the trees folder that holds it; the error_code
    // overload keeps a failed removal from throwing in the destructor.
    for (auto f = made.rbegin(); f != made.rend(); ++f) {
      std::error_code ec;
      fs::remove(*f, ec);  // only an empty folder goes
    }
  }
};

// Makes sure folder exists, creating this one level when missing; false after reporting.
bool EnsureFolder(UserInterface& ui, const fs::path& folder, std::string_view what,
                  MadeFolders& made) {
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return true;
  if (fs::exists(folder, ec)) {
    ReportExportFailure(ui, ModuleName, folder.string(), "A file stands where the folder belongs.");
    return false;
  }
  if (!fs::create_directory(folder, ec) || ec) {
    ReportExportFailure(
        ui, ModuleName, folder.string(),
        "Cannot create the folder: " + (ec ? ec.message() : std::string("unknown")));
    return false;
  }
  // Only folders this call creates are recorded, so a failed export never removes a folder that
  // already existed.
  made.made.push_back(folder);
  ui.NewMessage(std::string("Created ") + std::string(what) + ": " + folder.string(), false);
  return true;
}

// Empty when the library folder can take the export, else why not.
std::string LibraryProblem(const std::string& libraryFolder) {
  struct stat st {};
  // stat follows a link to its target, so a link to a folder passes; any error other than a
  // missing path is reported with its system text.
  if (::stat(libraryFolder.c_str(), &st) != 0) {
    const int error = errno;
    if (error == ENOENT) return "does not exist";
    return "cannot be reached: " + std::string(std::strerror(error));
  }
  if (!S_ISDIR(st.st_mode)) return "is not a folder";
  return {};
}

}  // namespace

std::vector<std::string> PovExportFiles(const Tree& tree, const std::string& libraryFolder) {
  const fs::path treeFolder = fs::path(libraryFolder) / "trees" / tree.TreeName;
  std::vector<std::string> files = {(treeFolder / (tree.TreeName + "_mesh.inc")).string()};
  // Capped at the last stored variation, so with no variations only the mesh file is listed.
  const int last = std::min<int>(tree.LastVariation, static_cast<int>(tree.Variations.size()) - 1);
  for (int v = 0; v <= last; ++v) {
    files.push_back((treeFolder / (PovObjectName(tree, v) + ".inc")).string());
    files.push_back(
        (treeFolder / (tree.TreeName + "_" +
                       tree.Variations[static_cast<std::size_t>(v)].VariationName + ".olf"))
            .string());
  }
  return files;
}

bool OutputPOVFile(Tree& tree, UserInterface& ui) {
  // An unset setting reads as the empty string, which OutputPOVFileTo turns into a warning.
  return OutputPOVFileTo(tree, ui, ui.ReadSetting("Verdanix", "Filepaths", "Library", ""));
}

bool OutputPOVFileTo(Tree& tree, UserInterface& ui, const std::string& libraryFolder) {
  if (!ExportAllowed(tree, ui, true)) return false;
  if (libraryFolder.empty()) {
    ui.ShowWarning(
        "Cannot export to Verdanix: no library folder is set (the Verdanix setting "
        "\"Filepaths\" / \"Library\" is empty).");
    return false;
  }
  if (const std::string problem = LibraryProblem(libraryFolder); !problem.empty()) {
    ui.ShowWarning("Cannot export to Verdanix: the library folder \"" + libraryFolder + "\" " +
                   problem + ".");
    return false;
  }
  UsableTextures usable(tree, ui, 0, tree.LastVariation);
  const fs::path trees = fs::path(libraryFolder) / "trees";
  const fs::path treeFolder = trees / tree.TreeName;
  MadeFolders made;
  if (!EnsureFolder(ui, trees, "the folder \"trees\" of the Verdanix library", made)) return false;
  if (!EnsureFolder(ui, treeFolder, "the tree folder", made)) return false;

  // Every file is put in place only when all are complete: the mesh file and the picture
  // copies first, then the files that name them.
  std::string currentPath = (treeFolder / (tree.TreeName + "_mesh.inc")).string();
  // currentPath is passed by reference, so a failure that names no file is reported against the
  // file being written at that moment; a false result leaves keep unset, and the created folders
  // are removed.
  made.keep = WriteReportingFailures(ui, ModuleName, currentPath, [&] {
    OutputSet set;
    ExportFile mesh(set, currentPath);
    const PovMeshContents contents = WritePovMeshFile(tree, ui, mesh);
    mesh.Finish();
    const std::uintmax_t meshSize = mesh.FinalSize();

    for (int v = 0; v <= tree.LastVariation; ++v) {
      currentPath = (treeFolder / (PovObjectName(tree, v) + ".inc")).string();
      ExportFile include(set, currentPath, true);
      WriteVerdanixTreeInclude(tree, v, contents, treeFolder.string(), set, include, currentPath);
      include.Finish();

      currentPath =
          (treeFolder / (tree.TreeName + "_" +
                         tree.Variations[static_cast<std::size_t>(v)].VariationName + ".olf"))
              .string();
      ExportFile library(set, currentPath, true);
      WriteVerdanixLibraryFile(tree, v, contents, library);
      library.Finish();
    }
    set.Commit(false);
    // Only the mesh file's size is reported, measured before the include and library files were
    // written.
    ReportExportSize(ui, meshSize);
    return true;
  });
  return made.keep;
}

}  // namespace grove
