// The skeleton stage: grows the branches of the tree from its parameter set, shapes each
// branch into a polyline of nodes, and finishes the nodes with radii and end caps.
#pragma once

#include <vector>

#include "model/tree.h"
#include "model/vector3.h"

namespace grove {

class UserInterface;

// Replaces the skeleton (and drops the leaves) with a freshly grown one, restarting the
// random chain from TreeSeed. Returns false when it refused the tree (too large for this
// computer, or parameters it cannot grow); the reason is logged and shown as a warning, the
// generated part is then empty and the parameters are as they were.
bool CreateSkeleton(Tree& tree, UserInterface& ui);

// The point at parameter t along a stored branch: its Start for t <= 0, its End for t >= 1,
// otherwise on its shaped polyline.
Vector3 PointOnBranch(const SkelBranch& branch, double t);
// The same point with its arc length along the branch (0 at Start, the last node's ArcLength
// at End).
struct BranchPoint {
  Vector3 Point;
  double Arc = 0;
};
BranchPoint PointAndArcOnBranch(const SkelBranch& branch, double t);
inline Vector3 PointOnBranch(const Tree& tree, int k, double t) {
  return PointOnBranch(tree.Branches[k], t);
}

// Reusable buffers for shaping, so growing a large tree does not allocate per node.
struct ShapeScratch {
  std::vector<Vector3> points;
  std::vector<Vector3> spare;
};

// Gives the branch its nodes from S to E: fractal midpoints when the iteration's
// FractalAmount is above 0, FractalSmoothing smoothing passes, then ArcLength and T. The
// trunk's T counts from where it leaves the ground.
void ShapeBranch(SkelBranch& branch, const Iteration& it, const Vector3& S, const Vector3& E,
                 bool isTrunk, ShapeScratch& scratch);
void ShapeBranch(SkelBranch& branch, const Iteration& it, const Vector3& S, const Vector3& E,
                 bool isTrunk);

// Displaces the midpoint of A..B and appends the midpoints of the finest level to points
// (which already holds the start). Three random draws per call.
void FractalSubdivide(std::vector<Vector3>& points, const Iteration& it, int depth,
                      const Vector3& Dn, const Vector3& A, const Vector3& B);

// One smoothing pass: a new point on a cubic curve between every two neighbours, so n
// points become 2n - 1. spare is a work buffer.
void SmoothBranch(std::vector<Vector3>& points, std::vector<Vector3>& spare);

// ArcLength and T of every node from the node positions; T of the first node stays 0 and
// of the last 1. For the trunk, T counts from the ground and is negative below it.
void ParameteriseBranch(SkelBranch& branch, bool isTrunk);

// Moves E back along S..E onto the pruning envelope, or returns E unchanged when the
// segment does not meet it.
Vector3 PruneToEnvelope(const Tree& tree, const Vector3& S, const Vector3& E);

// The radius (in units of 10 m) of iteration a's branches at parameter t, from the
// iteration's radius curve and the trunk's base and tip radii.
double RadiusAt(const Tree& tree, int a, double t);

// Node radii, end caps on thick branches, the per-iteration totals and the totals message.
void FinishSkeleton(Tree& tree, UserInterface& ui);
// The two parts of FinishSkeleton: the branches, then the totals message.
void FinishBranches(Tree& tree);
void LogSkeletonTotals(Tree& tree, UserInterface& ui);

}  // namespace grove
