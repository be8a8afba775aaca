// The .gtf tree file: a text of key=value lines holding the parameter set (tree-wide values,
// iterations with radius curves, branch definitions and leaf outlines, colour variations).
// The generated model is never stored; loading a file discards it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "model/tree.h"
#include "model/tree_limits.h"

namespace grove {

class UserInterface;

inline constexpr std::string_view TreeFileFilter =
    "Grovecraft Files (*.gtf)|*.gtf|All Files (*.*)|*.*";
inline constexpr std::string_view BackupFileName = "GrovecraftBackUpSave.gtf";

// Files above this size are refused without reading them.
inline constexpr std::size_t TreeFileSizeLimit = 32u * 1024 * 1024;

// Limits on what one file can create (those of the editors, see tree_limits.h); element
// lines beyond them are ignored together with the keys that follow them until the next
// element line of that kind, and so are names and paths longer than MaxTextLength.
inline constexpr int MaxLoadedIterations = MaxTreeIterations;
inline constexpr int MaxLoadedBranchSpecs = MaxBranchSpecsPerIteration;  // per iteration
inline constexpr int MaxLoadedRadiusNodes = MaxRadiusNodesPerIteration;  // per iteration
inline constexpr int MaxLoadedLeafNodes = MaxLeafNodesPerIteration;      // per iteration
inline constexpr int MaxLoadedVariations = MaxTreeVariations;

// The backup copy in the per-user data folder; empty when there is no data folder.
std::string BackupFilePath(UserInterface& ui);

// File > Save (forceDialog no), File > Save As (yes), and the backup before "Create
// Skeleton" (isBackup yes: no dialog, FilePath unchanged, no message). Asks for a name when
// the tree has no file yet, when forced, or when its file is gone; a cancelled dialog
// changes nothing. True when the file was written. A write error leaves any old file as it
// was and is reported with ReportError("SaveTreeFile").
bool SaveTreeFile(Tree& tree, UserInterface& ui, bool forceDialog, bool isBackup);

// Saves to `path` without a dialog, as File > Save As would after the dialog; "-" and
// "/dev/stdout" write the file to standard output (the command line's --save).
bool SaveTreeFileAs(Tree& tree, UserInterface& ui, const std::string& path);

// Loads the file into the tree: an empty path does nothing. A file that cannot be read, is
// too large or holds no iteration changes nothing and is reported with
// ReportError("OpenTreeFile"). Otherwise the generated model is emptied, the parameter set
// replaced, ui.RefreshAfterLoad() called and "File Opened: " + path logged.
// `picturesBesideFile` is for files shipped with their pictures (the ready trees): a picture
// named without a folder is taken from the tree file's own folder without the moved-file lines.
bool OpenTreeFile(Tree& tree, UserInterface& ui, const std::string& path,
                  bool picturesBesideFile = false);

struct FileDate {
  int Day = 1;    // 1..31
  int Month = 1;  // 1..12
  int Year = 2000;
};
// Today in local time.
FileDate Today();

// The whole file text for the tree, dated `savedOn`.
std::string TreeFileText(const Tree& tree, const FileDate& savedOn);

// Applies a tree file's text to the tree as a load does (without RefreshAfterLoad and the log
// line); `path` becomes the tree's FilePath and is the folder where moved textures are looked
// for. False, with the reason in `refusal`, when the text is refused; the tree is then
// unchanged.
bool LoadTreeFileText(Tree& tree, UserInterface& ui, std::string_view text, const std::string& path,
                      std::string& refusal, bool picturesBesideFile = false);

}  // namespace grove
