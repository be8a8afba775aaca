// Ready trees a user starts from: tree files named NAME.gtf in a presets folder, found beside
// the installed program (../share/grovecraft/presets from its folder) or, for a program run
// from its build folder, in the source tree.
#pragma once

#include <string>
#include <vector>

namespace grove {

class UserInterface;
struct Tree;

// The folder of the running program (from /proc/self/exe); empty when it cannot be told.
std::string RunningProgramFolder();

// The presets folder for a program in `programFolder`: the installed folder beside it when it
// exists, else the source tree's folder this program was built from when that exists, else
// the empty text.
std::string PresetFolder(const std::string& programFolder);

// The names (file names without ".gtf") of the presets in `folder`, sorted. Only names of
// letters, digits and "_" count, so every name can be typed and exported without renaming.
std::vector<std::string> PresetNames(const std::string& folder);

// The path of preset `name` in `folder`, or the empty text when there is no such preset.
std::string PresetPath(const std::string& folder, const std::string& name);

// A preset name may hold letters, digits and "_" only, and is not empty.
bool IsPresetName(const std::string& name);

// After a preset was loaded as a tree file: the tree has no file of its own yet, so that
// File > Save asks for a name instead of writing over the preset.
void MarkAsNewTree(Tree& tree);

}  // namespace grove
