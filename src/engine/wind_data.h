// Wind data for engines: per vertex of the bark and the leaves, how far it may move in the wind
// and about what, as a vertex program reads it. Plain functions of the grown model; the
// exports and the preview call them. Every value is a function of the model alone, so the same
// parameters and seed give the same data.
//
// The motion is built of three parts, each with its own weight in 0..1:
//
// - Main bend, the whole tree leaning with the wind: 0 at the ground, rising with the
//   distance from the ground measured along the branches (the trunk up to where a branch
//   leaves it, then along that branch, and so on out to the twigs):
//       MainBend = (reach / MaxReach)²
//   where reach is that distance (0 everywhere below ground) and MaxReach the largest reach
//   of the tree (the farthest branch tip). The square keeps the lower trunk nearly still, as
//   a stem bends under a load spread along it; the farthest tips get 1. The value never falls
//   from a branch's base to its tip and is the same on both sides of a fork.
// - Branch sway, each branch swinging about the point where it leaves its parent (Pivot),
//   across its direction (Direction, unit, from Pivot toward the branch's end):
//       BranchSway = (arc / length)²
//   where arc is the distance along the branch from its pivot and length the branch's whole
//   length: 0 at the pivot (the branch leaves its parent smoothly), 1 at its tip. The trunk
//   (a branch without a parent) has 0 everywhere: the main bend moves it. BranchPhase, in
//   0..1, is a hash of the branch's record index and the tree's seed: it differs between
//   branches and is the same for every vertex of one branch and for the leaves on it.
// - Leaf flutter: Flutter = (distance along the leaf's length axis from its stalk) / (that
//   distance at the leaf's tip), 0 at the stalk, 1 at the tip, linear in between (points
//   behind the stalk count as 0). LeafPhase, in 0..1, is a hash of the leaf's index and the
//   tree's seed. A leaf moves with the point of its branch where it sits: its main bend, branch
//   sway, pivot, direction and branch phase are those of that point, the same for all its
//   vertices, so the leaf stays on its twig; only the flutter varies over the leaf.
//
// Bark vertices get Flutter 0 and LeafPhase 0. Positions (Pivot) are in the model's skeleton
// units, directions in the model's axes; the exports convert them as they convert positions.
#pragma once

#include <vector>

#include "model/tree.h"
#include "model/vector3.h"

namespace grove {

// The wind data of one vertex.
struct WindVertex {
  float MainBend = 0;
  float BranchSway = 0;
  float BranchPhase = 0;
  float Flutter = 0;
  float LeafPhase = 0;
  Vector3 Pivot;
  Vector3 Direction{0, 1, 0};
};

// What all vertices of one branch share, and what its children and leaves need of it.
struct BranchWind {
  Vector3 Pivot;
  Vector3 Direction{0, 1, 0};
  float Phase = 0;
  bool Sways = false;    // false for a trunk (a branch without a parent)
  double BaseReach = 0;  // reach at the pivot
  double GroundArc = 0;  // a trunk's arc length where it rises through the ground for good
  double Length = 0;     // the branch's arc length, pivot to tip
};

struct TreeWind {
  std::vector<BranchWind> Branches;  // 1..BranchCount, as the tree's branches; [0] unused
  double MaxReach = 0;
};

// The per-branch part of the tree's wind data, and the largest reach. One pass over the
// branches.
TreeWind MeasureTreeWind(const Tree& tree);

// The distance from the ground along the branches to the point of branch k at arc length arc.
double WindReach(const TreeWind& wind, int k, double arc);

// Every vertex of ring `ring` of branch k (ring r belongs to node r + 1) has this wind data:
// columns do not differ.
WindVertex RingWind(const Tree& tree, const TreeWind& wind, int k, int ring);

// What every vertex of leaf i shares (everything but Flutter), and the scale of its flutter.
struct LeafWindFrame {
  WindVertex Shared;
  Vector3 Stalk;        // vertex 0
  Vector3 LengthAxis;   // unit
  double TipReach = 0;  // the largest distance of a vertex along LengthAxis from the stalk
};
LeafWindFrame MeasureLeafWind(const Tree& tree, const TreeWind& wind, int i);

// The wind data of vertex j of the leaf that `frame` belongs to.
WindVertex LeafVertexWind(const LeafWindFrame& frame, const Leaf& leaf, int j);

// The same in one call, for callers that visit single vertices.
WindVertex LeafWind(const Tree& tree, const TreeWind& wind, int i, int j);

}  // namespace grove
