/*
 * Runs the skeleton stage when its header exists; otherwise it logs a message and returns true, so
 * callers never see a refusal.
 */
#include "app/core_calls.h"

#if __has_include("generation/skeleton.h")
#include "generation/skeleton.h"
#define GROVECRAFT_HAS_SKELETON 1
#endif

namespace grove::desktop {

bool RunCreateSkeleton([[maybe_unused]] Tree& tree, UserInterface& ui) {
#ifdef GROVECRAFT_HAS_SKELETON
  return CreateSkeleton(tree, ui);
#else
  ui.NewMessage("Create Skeleton is not part of this build.", true);
  return true;
#endif
}

}  // namespace grove::desktop
