/*
 * Builds the picture and the mouse rules for the per-iteration radius curves of the
 * branch-thickness editor. Each node stores X as a fraction 0-1 inside its own iteration's cell,
 * so it is drawn and hit-tested at a - 1 + X, and Y as a relative height 0-1. A press either picks
 * the nearest node within RadiusNodeReach to drag, deletes an inner node, or inserts a node
 * between two neighbours. Only the release writes the dragged node's new height back into the
 * tree.
 */
#include "editors/growth/radius_curve.h"

#include <algorithm>
#include <cmath>

#include "model/number_format.h"
#include "model/tree_limits.h"

namespace grove::growth {

namespace {
constexpr Rgb Grey{128, 128, 128};
}

UserFrame RadiusFrame(int iterationCount) {
  // The top is 1.05 and the bottom -0.07, so y runs upwards with a margin around 0-1; x starts at
  // 0 and spans at least one cell even when there are no iterations.
  return {0, 1.05, static_cast<double>(std::max(1, iterationCount)), -0.07};
}

DrawList RadiusCurvePicture(const Tree& tree, int current) {
  DrawList d;
  // Iterations beyond those actually stored are never drawn, even if IterationCount claims more.
  const int count = std::min(tree.IterationCount, tree.Iterations.size());
  if (current >= 1 && current <= count)
    d.push_back(BoxShape(current - 1, 0, current, 1, {240, 240, 240}));
  for (int b = 0; b <= 10; ++b) {
    // The grid lines sit at sqrt(b/10), which makes them equally spaced in radius under
    // RadiusAtHeight's y * y rule: b = 4 gives y ≈ 0.632, the height at 40 % of the way from the
    // tip radius to the base radius.
    const double y = std::sqrt(b / 10.0);
    d.push_back(LineShape(0, y, std::max(1, count), y, {232, 232, 232}));
  }
  d.push_back(TextShape(0, 1, FormatFixed(tree.TreeBaseRadius, 1) + "m", Grey, Anchor::TopLeft));
  d.push_back(
      TextShape(0, 0, FormatFixed(tree.TreeTipRadius * 100, 0) + "mm", Grey, Anchor::BottomLeft));
  for (int i = 1; i <= count; ++i) {
    const std::vector<RadiusNode>& nodes = tree.It(i).RadiusNodes;
    const Rgb pen = i == current ? Black : Rgb{192, 192, 192};
    for (std::size_t k = 1; k < nodes.size(); ++k) {
      // The dotted cell border at x = i is pushed again for every segment of that curve, so
      // iterations with fewer than two nodes get no border.
      Shape border = LineShape(i, 0, i, 1, Grey);
      border.Dotted = true;
      d.push_back(border);
      const double x0 = i - 1 + nodes[k - 1].X, y0 = nodes[k - 1].Y;
      const double x1 = i - 1 + nodes[k].X, y1 = nodes[k].Y;
      if (i == current) {
        d.push_back(DiscShape(x0, y0, 0.03, Black, Black));
        d.push_back(DiscShape(x1, y1, 0.03, Black, Black));
      }
      d.push_back(LineShape(x0, y0, x1, y1, pen));
    }
  }
  return d;
}

double RadiusAtHeight(const Tree& tree, double y) {
  // For base 1.0 and TreeTipRadius 0.2 the tip term is 0.02, so y = 0.5 gives 0.02 + 0.98 * 0.25 =
  // 0.265 m.
  const double tip = tree.TreeTipRadius / 10;
  return tip + (tree.TreeBaseRadius - tip) * y * y;
}

std::string RadiusLabel(const Tree& tree, double y) {
  return FormatFixed(RadiusAtHeight(tree, y), 3) + "m";
}

int NearestRadiusNode(const Tree& tree, int a, double x, double y, double& distance2) {
  // Starting at 10000 lets any node win the first comparison; on equal distances the earlier node
  // is kept.
  distance2 = 10000;
  if (a < 1 || a > tree.IterationCount || a > tree.Iterations.size()) return -1;
  const std::vector<RadiusNode>& nodes = tree.It(a).RadiusNodes;
  int nearest = -1;
  for (std::size_t k = 0; k < nodes.size(); ++k) {
    // Distances are measured in frame units, so one cell width on x counts the same as the full
    // 0-1 height on y.
    const double dx = a - 1 + nodes[k].X - x;
    const double dy = nodes[k].Y - y;
    const double d2 = dx * dx + dy * dy;
    if (d2 < distance2) {
      distance2 = d2;
      nearest = static_cast<int>(k);
    }
  }
  return nearest;
}

RadiusPressResult PressRadiusCurve(Tree& tree, int a, int button, bool shiftCtrlAlt, double x,
                                   double y) {
  RadiusPressResult result;
  if (a < 1 || a > tree.IterationCount || a > tree.Iterations.size()) return result;
  std::vector<RadiusNode>& nodes = tree.It(a).RadiusNodes;
  if (button == 1) {
    double d2 = 0;
    const int k = NearestRadiusNode(tree, a, x, y, d2);
    // Written as !(d2 < reach), so a NaN distance is also refused.
    if (k < 0 || !(d2 < RadiusNodeReach)) return result;
    if (!shiftCtrlAlt) {
      result.DragNode = k;
    } else if (k > 0 && k < static_cast<int>(nodes.size()) - 1) {
      nodes.erase(nodes.begin() + k);
      result.Changed = true;
    }
  } else if (button == 2) {
    const double X = x - (a - 1);
    // X must lie strictly inside the cell; a point before the first node or at or after the last
    // node's X finds no gap and inserts nothing.
    if (!(X > 0 && X < 1) || nodes.size() >= MaxRadiusNodesPerIteration) return result;
    for (std::size_t j = 1; j < nodes.size(); ++j) {
      if (nodes[j - 1].X <= X && X < nodes[j].X) {
        nodes.insert(nodes.begin() + static_cast<std::ptrdiff_t>(j), RadiusNode{X, y});
        result.Changed = true;
        break;
      }
    }
  }
  return result;
}

bool ReleaseRadiusCurve(Tree& tree, int a, int dragNode, int button, double y) {
  if (button != 1 || dragNode < 0) return false;
  if (a < 1 || a > tree.IterationCount || a > tree.Iterations.size()) return false;
  std::vector<RadiusNode>& nodes = tree.It(a).RadiusNodes;
  if (dragNode >= static_cast<int>(nodes.size())) return false;
  // A non-finite height becomes 0 instead of being stored.
  nodes[static_cast<std::size_t>(dragNode)].Y = std::isfinite(y) ? std::clamp(y, 0.0, 1.0) : 0.0;
  return true;
}

}  // namespace grove::growth
