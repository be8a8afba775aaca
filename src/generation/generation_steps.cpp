/*
 * Maps a step number to its name and runs the matching stage. Stages that return nothing are
 * judged by whether the log's newest line is a too-large refusal.
 */
#include "generation/generation_steps.h"

#include <array>
#include <string>

#include "generation/leaves.h"
#include "generation/skeleton.h"
#include "generation/skin.h"
#include "model/user_interface.h"

namespace grove {

std::string_view GenerationStepName(int step) {
  static constexpr std::array<std::string_view, GenerationStepCount> Names = {
      "Create Skeleton", "Skin Trunk & Branches", "Generate Leaves"};
  return step >= 1 && step <= GenerationStepCount ? Names[static_cast<std::size_t>(step - 1)]
                                                  : std::string_view();
}

std::string_view TooLargeRefusal(const UserInterface& ui) {
  constexpr std::string_view Prefix = "Tree too large: ";
  const std::string_view log = ui.Log().Text;
  // The newest message is taken as the text before the first CRLF; a log with no CRLF is taken
  // whole.
  const std::string_view newest = log.substr(0, log.find("\r\n"));
  return newest.starts_with(Prefix) ? newest : std::string_view();
}

bool RunGenerationStep(Tree& tree, UserInterface& ui, int step) {
  switch (step) {
    case 1:
      return CreateSkeleton(tree, ui);
    case 2:
      SkinBranches(tree, ui);
      return TooLargeRefusal(ui).empty();
    case 3: {
      if (!TreeHasLeaves(tree)) {
        ui.ShowWarning(std::string(NoLeavesWarning));
        return false;
      }
      GenerateLeaves(tree, ui);
      // Read before the meshes run, because a later mesh message becomes the newest line and would
      // hide a refusal from leaf placement.
      const bool placed = TooLargeRefusal(ui).empty();
      BuildLeafMeshes(tree, ui);
      return placed && TooLargeRefusal(ui).empty();
    }
    default:
      return false;
  }
}

}  // namespace grove
