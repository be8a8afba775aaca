#include "export/pov_export.h"

#include <filesystem>
#include <system_error>

#include "export/export_checks.h"
#include "export/pov_files.h"

namespace grove {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view ModuleName = "OutputPOVFile";

// Makes sure folder exists, creating this one level when missing; false after reporting.
bool EnsureFolder(UserInterface& ui, const fs::path& folder, std::string_view what) {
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
  ui.NewMessage(std::string("Created ") + std::string(what) + ": " + folder.string(), false);
  return true;
}

}  // namespace

bool OutputPOVFile(Tree& tree, UserInterface& ui) {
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
  std::error_code ec;
  if (!fs::is_directory(libraryFolder, ec)) {
    ui.ShowWarning("Cannot export to Verdanix: the library folder \"" + libraryFolder +
                   "\" does not exist.");
    return false;
  }
  const fs::path trees = fs::path(libraryFolder) / "trees";
  const fs::path treeFolder = trees / tree.TreeName;
  if (!EnsureFolder(ui, trees, "the folder \"trees\" of the Verdanix library")) return false;
  if (!EnsureFolder(ui, treeFolder, "the tree folder")) return false;

  std::string currentPath = (treeFolder / (tree.TreeName + "_mesh.inc")).string();
  return WriteReportingFailures(ui, ModuleName, currentPath, [&] {
    ExportFile mesh(currentPath);
    const PovMeshContents contents = WritePovMeshFile(tree, ui, mesh);
    mesh.Finish();
    const std::uintmax_t meshSize = mesh.FinalSize();

    for (int v = 0; v <= tree.LastVariation; ++v) {
      currentPath = (treeFolder / (PovObjectName(tree, v) + ".inc")).string();
      ExportFile include(currentPath);
      WriteVerdanixTreeInclude(tree, v, contents, treeFolder.string(), include, currentPath);
      include.Finish();

      currentPath =
          (treeFolder / (tree.TreeName + "_" +
                         tree.Variations[static_cast<std::size_t>(v)].VariationName + ".olf"))
              .string();
      ExportFile library(currentPath);
      WriteVerdanixLibraryFile(tree, v, contents, library);
      library.Finish();
    }
    ReportExportSize(ui, meshSize);
    return true;
  });
}

}  // namespace grove
