// The box around what the preview shows of a tree: the skeleton's lines or the skin of the
// iterations it draws, and the leaves when they are shown. Framing fits this box in the view.
#pragma once

#include "model/tree.h"
#include "preview/camera_steering.h"

namespace grove {

// `skin`: the branches are drawn as their skin, else as the skeleton's lines.
Box3 ShownTreeBox(const Tree& tree, bool skin, bool leaves);

}  // namespace grove
