// Turns a grown branch from a straight line into its polyline: fractal midpoint
// displacement, cubic smoothing, and the node parameters ArcLength and T.
#include <cstddef>

#include "generation/generation_limits.h"
#include "generation/skeleton.h"
#include "model/geometry.h"
#include "model/random.h"

namespace grove {

void FractalSubdivide(std::vector<Vector3>& points, const Iteration& it, int depth,
                      const Vector3& Dn, const Vector3& A, const Vector3& B) {
  const double len = Length(Subtract(B, A));
  Vector3 M = Midpoint(A, B);

  // F sideways and G downward across the branch, both of length sin(angle from vertical):
  // steep branches are displaced less.
  Vector3 F;
  Vector3 G;
  if (Dn.X != 0 || Dn.Z != 0) {
    F = Cross(Dn, Vector3{0, 1, 0});
    G = Cross(Dn, F);
  } else {
    G = {1, 0, 0};
    F = {0, 0, 1};
  }

  const double r1 = NextRandom(0);
  const double v = ((r1 - 0.05) - 0.9 * it.FractalVertDir) * it.FractalBalance;
  const double r2 = NextRandom(0);
  const double h1 = (r2 - 0.5) * (1 - it.FractalBalance) * 2;
  const double r3 = NextRandom(0);
  const double h2 = (r3 - 0.5) * (1 - it.FractalBalance) * 2;

  M = Add(M, Scale(Add(Scale(G, v + h1), Scale(F, h2)), len * it.FractalAmount / 2));

  // The finest level: its displaced midpoints become nodes. A branch shorter than the limit
  // stays straight. The depth bound keeps a zero or missing limit from recursing forever.
  if (len < it.FractalLimit || depth >= MaxFractalDepth) {
    if (depth > 1) points.push_back(M);
    return;
  }
  FractalSubdivide(points, it, depth + 1, Dn, A, M);
  FractalSubdivide(points, it, depth + 1, Dn, M, B);
}

void SmoothBranch(std::vector<Vector3>& points, std::vector<Vector3>& spare) {
  const std::size_t n = points.size();
  if (n < 2) return;
  spare.resize(2 * n - 1);
  for (std::size_t m = 0; m + 1 < n; ++m) {  // the pair P(m), P(m+1), 0-based here
    const Vector3& p0 = points[m];
    const Vector3& p1 = points[m + 1];
    const Vector3 T0 =
        m == 0 ? Scale(Subtract(p1, p0), 0.5) : Scale(Subtract(p1, points[m - 1]), 0.25);
    const Vector3 T1 =
        m + 2 == n ? Scale(Subtract(p1, p0), 0.5) : Scale(Subtract(points[m + 2], p0), 0.25);
    const Vector3 C1 = Add(p0, T0);
    const Vector3 C2 = Subtract(p1, T1);
    const Vector3 c = Scale(Subtract(C1, p0), 3);
    const Vector3 b = Subtract(Scale(Subtract(C2, C1), 3), c);
    const Vector3 a = Subtract(Subtract(Subtract(p1, p0), c), b);
    spare[2 * m] = p0;
    spare[2 * m + 1] = Add(Add(Add(p0, Scale(a, 1.0 / 8)), Scale(b, 1.0 / 4)), Scale(c, 1.0 / 2));
  }
  spare[2 * n - 2] = points[n - 1];
  points.swap(spare);
}

void ParameteriseBranch(SkelBranch& branch, bool isTrunk) {
  auto& nodes = branch.Nodes.items();
  const std::size_t n = nodes.size();
  if (n == 0) return;
  nodes[0].ArcLength = 0;
  double g = 0;  // arc length where the branch last leaves the ground
  for (std::size_t i = 0; i + 1 < n; ++i) {
    nodes[i + 1].ArcLength =
        nodes[i].ArcLength + Length(Subtract(nodes[i + 1].Position, nodes[i].Position));
    if (nodes[i].Position.Y < 0) g = nodes[i + 1].ArcLength;
  }
  const double total = nodes[n - 1].ArcLength;
  nodes[0].T = 0;
  if (n < 2) return;
  nodes[n - 1].T = 1;
  // The trunk counts from the ground. When even its last segment starts below ground there
  // is no length above it to count along, and it counts from its start like every branch.
  const bool fromGround = isTrunk && total - g > 0;
  for (std::size_t i = 1; i + 1 < n; ++i) {
    if (fromGround) {
      nodes[i].T = (nodes[i].ArcLength - g) / (total - g);
    } else if (total > 0) {
      nodes[i].T = nodes[i].ArcLength / total;
    } else {  // all nodes in one place: spread T evenly
      nodes[i].T = static_cast<double>(i) / static_cast<double>(n - 1);
    }
  }
}

void ShapeBranch(SkelBranch& branch, const Iteration& it, const Vector3& S, const Vector3& E,
                 bool isTrunk, ShapeScratch& scratch) {
  std::vector<Vector3>& points = scratch.points;
  points.clear();
  points.push_back(S);
  if (it.FractalAmount > 0) FractalSubdivide(points, it, 1, Normalize(Subtract(E, S)), S, E);
  points.push_back(E);
  if (points.size() > 2) {
    for (int pass = 0; pass < it.FractalSmoothing; ++pass) {
      if (2 * points.size() - 1 > static_cast<std::size_t>(MaxNodesPerBranch)) break;
      SmoothBranch(points, scratch.spare);
    }
  }

  // Exactly the nodes needed, and room for the end cap thick branches get when finished.
  const std::size_t capRoom = branch.IterationIndex < 5 ? 1 : 0;
  std::vector<SkelNode> nodes;
  nodes.reserve(points.size() + capRoom);
  for (const Vector3& p : points) nodes.push_back(SkelNode{p, 0, 0, 0});
  branch.Nodes.items() = std::move(nodes);
  ParameteriseBranch(branch, isTrunk);
}

void ShapeBranch(SkelBranch& branch, const Iteration& it, const Vector3& S, const Vector3& E,
                 bool isTrunk) {
  ShapeScratch scratch;
  ShapeBranch(branch, it, S, E, isTrunk, scratch);
}

}  // namespace grove
