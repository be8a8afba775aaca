// Finishing the skeleton: node radii from the iterations' radius curves, an end cap on
// thick branches, the per-iteration totals and the totals message.
#include <cmath>
#include <cstdint>
#include <string>

#include "generation/skeleton.h"
#include "model/geometry.h"
#include "model/number_format.h"
#include "model/user_interface.h"

namespace grove {

double RadiusAt(const Tree& tree, int a, double t) {
  const std::vector<RadiusNode>& curve = tree.Iterations[a].RadiusNodes;
  double y;
  if (curve.empty()) {
    // A missing curve behaves as the reset one: this iteration's share of a linear fall.
    const double n = tree.IterationCount;
    const double y0 = (n - a + 1) / n;
    const double y1 = (n - a) / n;
    y = y0 + (y1 - y0) * t;
  } else if (curve.size() == 1) {
    y = curve[0].Y;
  } else {
    std::size_t j = 1;
    while (j + 1 < curve.size() && !(t <= curve[j].X)) ++j;
    const RadiusNode& lo = curve[j - 1];
    const RadiusNode& hi = curve[j];
    const double width = hi.X - lo.X;
    if (width != 0) {
      y = lo.Y + (hi.Y - lo.Y) * (t - lo.X) / width;
    } else {  // two nodes at the same X make a step
      y = t > hi.X ? hi.Y : lo.Y;
    }
  }
  const double tip = tree.TreeTipRadius / 10;
  return 0.1 * (tip + (tree.TreeBaseRadius - tip) * y * y);
}

void FinishBranches(Tree& tree) {
  const double sin50 = std::sin(0.872664626);
  const double cos50 = std::cos(0.872664626);
  for (SkelBranch& branch : tree.Branches) {
    auto& nodes = branch.Nodes.items();
    const std::size_t n = nodes.size();
    if (n == 0) continue;
    double sum = 0;
    for (SkelNode& node : nodes) {
      node.Radius = branch.Radius * RadiusAt(tree, branch.IterationIndex, node.T);
      sum += node.Radius;
    }
    branch.Radius = sum / static_cast<double>(n);

    // A thick branch ends in a short cone that closes it. A branch of no length has no
    // direction to close along and gets none.
    const double L = nodes[n - 1].ArcLength;
    if (branch.IterationIndex < 5 && branch.Radius > 0.01 && n >= 2 && L > 0) {
      const SkelNode last = nodes[n - 1];
      const Vector3 dir = Normalize(Subtract(last.Position, nodes[n - 2].Position));
      const double r1 = nodes[0].Radius;
      const double rn = last.Radius;
      const double d = rn * sin50 * 10 * tree.MaxY / tree.TreeHeight;
      SkelNode cap;
      cap.Position = Add(last.Position, Scale(dir, d));
      cap.Radius = rn * cos50 - (r1 - rn) / L * d;
      cap.ArcLength = L + d;
      cap.T = 1 + d / L;
      nodes.push_back(cap);
      const double lastT = cap.T;
      for (SkelNode& node : nodes) node.T /= lastT;
    }

    Iteration& it = tree.Iterations[branch.IterationIndex];
    ++it.BranchTotal;
    it.SegmentTotal += static_cast<int32_t>(nodes.size() - 1);
  }
}

void LogSkeletonTotals(Tree& tree, UserInterface& ui) {
  std::int64_t branches = 0;
  std::int64_t segments = 0;
  for (int a = 1; a <= tree.IterationCount && a <= tree.Iterations.size(); ++a) {
    branches += tree.Iterations[a].BranchTotal;
    segments += tree.Iterations[a].SegmentTotal;
  }
  const double average =
      branches > 0 ? static_cast<double>(segments) / static_cast<double>(branches) : 0;
  std::string line = "Totals: ";
  AppendInteger(line, branches);
  line += " Branches, ";
  AppendInteger(line, segments);
  line += " Segments (Avg: ";
  line += FormatFixed(average, 1);
  line += " Seg/Br)";
  ui.NewMessage("", true);
  ui.NewMessage(line, true);
}

void FinishSkeleton(Tree& tree, UserInterface& ui) {
  FinishBranches(tree);
  LogSkeletonTotals(tree, ui);
}

}  // namespace grove
