// The branch-thickness editor of the "Other Settings" page: the radius curves of all
// iterations side by side, iteration i in the cell from x = i - 1 to i, and the mouse rules
// that move, insert and delete the nodes of the current iteration's curve.
#pragma once

#include <string>

#include "editors/growth/draw_list.h"
#include "model/tree.h"

namespace grove::growth {

// x 0 to the iteration count, y 1.05 at the top to -0.07 at the bottom.
UserFrame RadiusFrame(int iterationCount);

DrawList RadiusCurvePicture(const Tree& tree, int current);

// The trunk radius in metres at relative height y of the curve, and its label ("0.123m").
double RadiusAtHeight(const Tree& tree, double y);
std::string RadiusLabel(const Tree& tree, double y);

// The node of iteration a nearest to (x, y) in the area's coordinates, and the squared
// distance to it (10000 when the curve has no node). -1 when a is not an iteration.
int NearestRadiusNode(const Tree& tree, int a, double x, double y, double& distance2);
// Within this squared distance a press takes a node.
inline constexpr double RadiusNodeReach = 0.01;

struct RadiusPressResult {
  int DragNode = -1;     // the node a plain left press starts to drag
  bool Changed = false;  // a node was deleted or inserted: redraw
};

// button 1 left, 2 right; shiftCtrlAlt any of the three held.
RadiusPressResult PressRadiusCurve(Tree& tree, int a, int button, bool shiftCtrlAlt, double x,
                                   double y);
// Releasing the left button over a dragged node sets its height to y within 0-1; returns
// whether the record changed.
bool ReleaseRadiusCurve(Tree& tree, int a, int dragNode, int button, double y);

}  // namespace grove::growth
