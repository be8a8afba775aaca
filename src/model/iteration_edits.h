// Operations behind the growth settings window's buttons and the copy rules that run before
// generation.
#pragma once

#include "model/tree.h"

namespace grove {

class UserInterface;

void MakeTipIteration(Tree& tree);
void ResetRadii(Tree& tree);
// False, changing nothing, when the tree already has MaxTreeIterations iterations.
bool AddIteration(Tree& tree);
void RemoveIteration(Tree& tree);
// b is the selected spec (1 when no side branch is selected). False, changing nothing, when
// iteration a already has MaxBranchSpecsPerIteration branch definitions.
bool AddBranchSpec(Tree& tree, int a, int b);
// Refuses, with a warning, to delete when the iteration has 2 specs or fewer.
void DeleteBranchSpec(Tree& tree, UserInterface& ui, int a, int b);

void CopyBranchSpecsDown(Tree& tree);
void CopyLeafDown(Tree& tree);
void CopyFractalDown(Tree& tree);
// CopyBranchSpecsDown, CopyLeafDown, CopyFractalDown in this order.
void ApplyCopyRules(Tree& tree);

}  // namespace grove
