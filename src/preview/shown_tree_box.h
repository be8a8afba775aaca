// The outline of what the preview shows of a tree: the skeleton's lines or the skin of the
// iterations it draws, and the leaves when they are shown. Framing fits this outline in the
// view.
#pragma once

#include "model/tree.h"
#include "preview/camera_steering.h"

namespace grove {

// `skin`: the branches are drawn as their skin, else as the skeleton's lines. The outline's
// grid has `cells` cells a side.
Outline ShownTreeOutline(const Tree& tree, bool skin, bool leaves, int cells = 16);

}  // namespace grove
