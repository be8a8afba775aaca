#include "app/core_calls.h"

#if __has_include("generation/skeleton.h")
#include "generation/skeleton.h"
#define GROVECRAFT_HAS_SKELETON 1
#endif
#if __has_include("generation/skin.h")
#include "generation/skin.h"
#define GROVECRAFT_HAS_SKIN 1
#endif
#if __has_include("generation/leaves.h")
#include "generation/leaves.h"
#define GROVECRAFT_HAS_LEAVES 1
#endif
#if __has_include("treefile/tree_file.h")
#include "treefile/tree_file.h"
#define GROVECRAFT_HAS_TREEFILE 1
#endif
#if __has_include("export/pov_export.h")
#include "export/pov_export.h"
#define GROVECRAFT_HAS_POV 1
#endif
#if __has_include("export/x_export.h")
#include "export/x_export.h"
#define GROVECRAFT_HAS_X 1
#endif
#if __has_include("export/obj_export.h")
#include "export/obj_export.h"
#define GROVECRAFT_HAS_OBJ 1
#endif

namespace grove::desktop {
namespace {

[[maybe_unused]] void NotBuilt(UserInterface& ui, std::string_view what) {
  ui.NewMessage(std::string(what) + " is not part of this build.", true);
}

}  // namespace

void BackupSave([[maybe_unused]] Tree& tree, [[maybe_unused]] UserInterface& ui) {
#ifdef GROVECRAFT_HAS_TREEFILE
  SaveTreeFile(tree, ui, false, true);
#endif
}

bool RunCreateSkeleton([[maybe_unused]] Tree& tree, UserInterface& ui) {
#ifdef GROVECRAFT_HAS_SKELETON
  return CreateSkeleton(tree, ui);
#else
  NotBuilt(ui, "Create Skeleton");
  return true;
#endif
}

void RunSkinBranches([[maybe_unused]] Tree& tree, UserInterface& ui) {
#ifdef GROVECRAFT_HAS_SKIN
  SkinBranches(tree, ui);
#else
  NotBuilt(ui, "Skin Trunk & Branches");
#endif
}

bool HasLeaves(const Tree& tree) {
#ifdef GROVECRAFT_HAS_LEAVES
  return TreeHasLeaves(tree);
#else
  for (int i = 1; i <= tree.IterationCount; ++i) {
    if (tree.It(i).LeafTipCount > 0 || tree.It(i).LeafSideCount > 0) return true;
  }
  return false;
#endif
}

std::string_view NoLeavesText() {
#ifdef GROVECRAFT_HAS_LEAVES
  return NoLeavesWarning;
#else
  return "Tree does not have any Leaves defined - Use Leaf Distribution pane to add leaves.";
#endif
}

void RunGenerateLeaves([[maybe_unused]] Tree& tree, UserInterface& ui) {
#ifdef GROVECRAFT_HAS_LEAVES
  GenerateLeaves(tree, ui);
  BuildLeafMeshes(tree, ui);
#else
  NotBuilt(ui, "Generate Leaves");
#endif
}

void RunVerdanixExport([[maybe_unused]] Tree& tree, UserInterface& ui) {
#ifdef GROVECRAFT_HAS_POV
  OutputPOVFile(tree, ui);
#else
  NotBuilt(ui, "The Verdanix/POV-Ray export");
#endif
}

void RunXExport([[maybe_unused]] Tree& tree, UserInterface& ui) {
#ifdef GROVECRAFT_HAS_X
  OutputXFile(tree, ui);
#else
  NotBuilt(ui, "The DirectX export");
#endif
}

void RunObjExport([[maybe_unused]] Tree& tree, UserInterface& ui) {
#ifdef GROVECRAFT_HAS_OBJ
  OutputOBJFile(tree, ui);
#else
  NotBuilt(ui, "The Wavefront export");
#endif
}

void RunSave([[maybe_unused]] Tree& tree, UserInterface& ui, [[maybe_unused]] bool forceDialog) {
#ifdef GROVECRAFT_HAS_TREEFILE
  SaveTreeFile(tree, ui, forceDialog, false);
#else
  NotBuilt(ui, "Saving tree files");
#endif
}

void RunOpen([[maybe_unused]] Tree& tree, UserInterface& ui,
             [[maybe_unused]] const std::string& path) {
#ifdef GROVECRAFT_HAS_TREEFILE
  OpenTreeFile(tree, ui, path);
#else
  NotBuilt(ui, "Opening tree files");
#endif
}

std::string_view TreeFilter() {
#ifdef GROVECRAFT_HAS_TREEFILE
  return TreeFileFilter;
#else
  return "Grovecraft Files (*.gtf)|*.gtf|All Files (*.*)|*.*";
#endif
}

}  // namespace grove::desktop
