// The core operations the desktop program starts, in pipeline order.
#pragma once

#include <string_view>

#include "model/tree.h"
#include "model/user_interface.h"

namespace grove::desktop {

// The backup copy of the tree file, written before every skeleton.
void BackupSave(Tree& tree, UserInterface& ui);
// False when the skeleton stage refused to grow the tree.
bool RunCreateSkeleton(Tree& tree, UserInterface& ui);
void RunSkinBranches(Tree& tree, UserInterface& ui);
bool HasLeaves(const Tree& tree);
std::string_view NoLeavesText();
void RunGenerateLeaves(Tree& tree, UserInterface& ui);
void RunVerdanixExport(Tree& tree, UserInterface& ui);
void RunXExport(Tree& tree, UserInterface& ui);
void RunObjExport(Tree& tree, UserInterface& ui);
void RunSave(Tree& tree, UserInterface& ui, bool forceDialog);
void RunOpen(Tree& tree, UserInterface& ui, const std::string& path);
std::string_view TreeFilter();

}  // namespace grove::desktop
