/*
 * Derives per-vertex wind weights for bark and leaves from the grown tree. MeasureTreeWind makes
 * one pass over the branches in index order and gives each a pivot, direction, phase, length and
 * base reach. It reads a parent's entry filled earlier in the same pass and records the largest
 * reach. RingWind and the leaf functions look up that per-branch data and turn reach and arc into
 * squared shares through BranchShare. Leaves add a flutter weight from a frame measured once per
 * leaf by MeasureLeafWind.
 */
#include "engine/wind_data.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "generation/skeleton.h"
#include "model/geometry.h"

namespace grove {

namespace {

// A well-mixed 32-bit hash (two multiply-xorshift rounds).
uint32_t Mix(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

// A phase in 0..1 from an index, a salt that keeps branches and leaves apart, and the seed.
float Phase(const Tree& tree, uint32_t index, uint32_t salt) {
  const uint32_t seed = std::bit_cast<uint32_t>(tree.TreeSeed);
  // Salt 0 feeds even inputs and salt 1 odd ones, so branch k and leaf k never hash the same
  // value. The top 24 bits, scaled by 2^-24, give a phase in [0, 1) that never reaches 1.
  return static_cast<float>(Mix(Mix(index * 2U + salt) ^ Mix(seed)) >> 8) * (1.0f / 16777216.0f);
}

double Square(double x) {
  return x * x;
}

// x / total clamped to 0..1, squared; 0 when total is not positive.
double SquaredShare(double x, double total) {
  // For example, x 3 and total 6 give 0.25, and any x beyond total gives 1.
  if (!(total > 0)) return 0;
  return Square(std::clamp(x / total, 0.0, 1.0));
}

Vector3 UnitOr(const Vector3& v, const Vector3& fallback) {
  const double l = Length(v);
  if (!(l > 1e-12) || !std::isfinite(l)) return fallback;
  return {v.X / l, v.Y / l, v.Z / l};
}

// The arc length after which a trunk stays above the ground: where its polyline rises
// through the ground for the last time (0 for a trunk that starts on or above the ground).
double GroundArc(const SkelBranch& b) {
  double g = 0;
  // Each segment starting below ground updates g, so the last one wins. A rising crossing is
  // interpolated: low Y -0.5 at arc 0 and high Y 1.5 at arc 2 give f 0.25 and arc 0.5. Otherwise
  // the segment's upper end is taken.
  for (int i = 1; i < b.NodeCount(); ++i) {
    const SkelNode &low = b.Nodes[i], &high = b.Nodes[i + 1];
    if (!(low.Position.Y < 0)) continue;
    const double rise = high.Position.Y - low.Position.Y;
    const double f = high.Position.Y > 0 && rise > 0 ? -low.Position.Y / rise : 1;
    g = low.ArcLength + (high.ArcLength - low.ArcLength) * f;
  }
  return g;
}

double LastArc(const SkelBranch& b) {
  // Nodes are read as 1..NodeCount, so the last node's arc is the branch length.
  return b.NodeCount() > 0 ? std::max(0.0, b.Nodes[b.NodeCount()].ArcLength) : 0;
}

WindVertex BranchShare(const BranchWind& b, double reach, double maxReach, double arc) {
  WindVertex w;
  w.MainBend = static_cast<float>(SquaredShare(reach, maxReach));
  w.BranchSway = b.Sways ? static_cast<float>(SquaredShare(arc, b.Length)) : 0.0f;
  w.BranchPhase = b.Phase;
  w.Pivot = b.Pivot;
  w.Direction = b.Direction;
  return w;
}

}  // namespace

double WindReach(const TreeWind& wind, int k, double arc) {
  const BranchWind& b = wind.Branches[static_cast<std::size_t>(k)];
  const double along = std::clamp(arc, 0.0, b.Length);
  // A trunk's reach starts where it leaves the ground, so its part below ground gets 0.
  if (!b.Sways) return std::max(0.0, along - b.GroundArc);
  return b.BaseReach + along;
}

TreeWind MeasureTreeWind(const Tree& tree) {
  TreeWind wind;
  const int count = tree.BranchCount();
  wind.Branches.resize(static_cast<std::size_t>(count) + 1);
  for (int k = 1; k <= count; ++k) {
    const SkelBranch& branch = tree.Branches[k];
    BranchWind& b = wind.Branches[static_cast<std::size_t>(k)];
    b.Pivot = branch.NodeCount() > 0 ? branch.Nodes[1].Position : branch.Start;
    b.Direction = UnitOr(Subtract(branch.End, b.Pivot), {0, 1, 0});
    b.Phase = Phase(tree, static_cast<uint32_t>(k), 0);
    b.Length = LastArc(branch);
    // Growth names only earlier branches as parents; anything else is a trunk.
    b.Sways = branch.Parent >= 1 && branch.Parent < k;
    if (b.Sways) {
      b.BaseReach = WindReach(wind, branch.Parent, branch.ParentArcLength);
    } else {
      b.GroundArc = GroundArc(branch);
    }
    // Reach never falls along a branch, so each branch's tip gives its largest reach. A trunk 10
    // long that leaves the ground at arc 0.5 reaches 9.5. A child leaving it at arc 4, 3 long,
    // reaches 3.5 + 3 = 6.5, so MaxReach is 9.5.
    wind.MaxReach = std::max(wind.MaxReach, WindReach(wind, k, b.Length));
  }
  return wind;
}

WindVertex RingWind(const Tree& tree, const TreeWind& wind, int k, int ring) {
  const SkelBranch& branch = tree.Branches[k];
  const BranchWind& b = wind.Branches[static_cast<std::size_t>(k)];
  // Rings past the last node take the last node, and a branch without nodes uses arc 0.
  const int node = std::clamp(ring + 1, 1, std::max(branch.NodeCount(), 1));
  const double arc = branch.NodeCount() > 0 ? branch.Nodes[node].ArcLength : 0;
  return BranchShare(b, WindReach(wind, k, arc), wind.MaxReach, arc);
}

LeafWindFrame MeasureLeafWind(const Tree& tree, const TreeWind& wind, int i) {
  const Leaf& leaf = tree.Leaves[i];
  LeafWindFrame f;
  f.LengthAxis = UnitOr(leaf.LengthAxis, {0, 1, 0});
  f.Stalk = leaf.Vertices.empty() ? leaf.Position : leaf.Vertices[0].Position;
  const int k = leaf.Branch;
  // The size check also covers a TreeWind with fewer entries than the tree has branches.
  if (k >= 1 && k <= tree.BranchCount() && static_cast<std::size_t>(k) < wind.Branches.size()) {
    const double arc = PointAndArcOnBranch(tree.Branches[k], leaf.BranchT).Arc;
    f.Shared = BranchShare(wind.Branches[static_cast<std::size_t>(k)], WindReach(wind, k, arc),
                           wind.MaxReach, arc);
  } else {  // a leaf on no known branch flutters about its own stalk and does not bend
    f.Shared.Pivot = f.Stalk;
    f.Shared.Direction = f.LengthAxis;
  }
  f.Shared.LeafPhase = Phase(tree, static_cast<uint32_t>(i), 1);
  for (const MeshVertex& v : leaf.Vertices) {
    const Vector3 d = Subtract(v.Position, f.Stalk);
    // TipReach starts at 0, so vertices behind the stalk never make it negative.
    f.TipReach =
        std::max(f.TipReach, d.X * f.LengthAxis.X + d.Y * f.LengthAxis.Y + d.Z * f.LengthAxis.Z);
  }
  return f;
}

WindVertex LeafVertexWind(const LeafWindFrame& frame, const Leaf& leaf, int j) {
  WindVertex w = frame.Shared;
  const Vector3 d = Subtract(leaf.Vertices[static_cast<std::size_t>(j)].Position, frame.Stalk);
  const double along =
      d.X * frame.LengthAxis.X + d.Y * frame.LengthAxis.Y + d.Z * frame.LengthAxis.Z;
  w.Flutter =
      frame.TipReach > 0 ? static_cast<float>(std::clamp(along / frame.TipReach, 0.0, 1.0)) : 0.0f;
  return w;
}

WindVertex LeafWind(const Tree& tree, const TreeWind& wind, int i, int j) {
  // Each call measures the leaf's frame again. For all of one leaf's vertices, measure once and
  // call LeafVertexWind.
  return LeafVertexWind(MeasureLeafWind(tree, wind, i), tree.Leaves[i], j);
}

}  // namespace grove
