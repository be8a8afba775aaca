// Small skeletons built by hand for the skin and leaf tests.
#pragma once

#include <vector>

#include "model/geometry.h"
#include "model/tree.h"

namespace grove::test {

// A branch through `points` whose nodes all have `radius`; T runs with the arc length.
inline SkelBranch MakeBranch(const std::vector<Vector3>& points, double radius, int iteration,
                             int spec = 2) {
  SkelBranch b;
  double arc = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0) arc += Length(Subtract(points[i], points[i - 1]));
    b.Nodes.push_back({points[i], radius, arc, 0});
  }
  for (SkelNode& n : b.Nodes) n.T = arc > 0 ? n.ArcLength / arc : 0;
  b.Start = points.front();
  b.End = points.back();
  b.Radius = radius;
  b.IterationIndex = static_cast<int16_t>(iteration);
  b.SpecIndex = static_cast<int16_t>(spec);
  return b;
}

// `count` evenly spaced points from a to b.
inline std::vector<Vector3> Line(const Vector3& a, const Vector3& b, int count) {
  std::vector<Vector3> pts;
  for (int i = 0; i < count; ++i) pts.push_back(Lerp(a, b, static_cast<double>(i) / (count - 1)));
  return pts;
}

}  // namespace grove::test
