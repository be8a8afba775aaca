// The three small views of the growth settings window: the branch sketch of the Branches
// page (turned by the mouse), the leaf distribution sketch and the trunk flute sketch. Each
// is a plain function of the tree.
#pragma once

#include "editors/growth/draw_list.h"
#include "model/tree.h"

namespace grove::growth {

inline constexpr UserFrame BranchSketchFrame{-0.6, 0.8, 0.63, -0.84};
inline constexpr UserFrame LeafSketchFrame{-0.5, 1.4, 0.52, -0.12};
inline constexpr UserFrame FluteSketchFrame{-0.1, 1.1, 1.42, -0.12};

// One segment of the branch sketch; style 0 a listed branch, 1 the base, 2 the highlight
// under the selected branch. Angles in degrees.
void AddBranchSegment(DrawList& d, double start, double length, double lAngle, double rAngle,
                      int style, double yaw, double pitch);
// The base of iteration a and its listed branches, the selected one (b >= 2) highlighted.
// Empty when a is not an iteration. Does not touch the random chain; the window restarts it.
DrawList BranchSketch(const Tree& tree, int a, int b, double yaw, double pitch);
// The view angles for the pointer at (x, y) of the sketch while the left button is held.
void BranchSketchAngles(double x, double y, double& yaw, double& pitch);

DrawList LeafDistributionSketch(const Iteration& it);
DrawList FluteSketch(const Tree& tree);

}  // namespace grove::growth
