// Growing the skeleton: the recursive growth of the branches, level by level, and the
// stage that runs it.
#include <algorithm>
#include <cmath>
#include <string>

#include "generation/generation_limits.h"
#include "generation/skeleton.h"
#include "generation/skeleton_checks.h"
#include "model/geometry.h"
#include "model/iteration_edits.h"
#include "model/large_pages.h"
#include "model/number_format.h"
#include "model/random.h"
#include "model/tree_parameters.h"
#include "model/user_interface.h"

namespace grove {
namespace {

// What a branch holds, in nodes, in the trees users grow: the heap is prepared for this many.
constexpr std::uint64_t TypicalNodesPerBranch = 24;

struct Growth {
  Tree& tree;
  UserInterface& ui;
  int n;  // the last iteration
  ShapeScratch scratch;
  std::int64_t nodes = 0;  // nodes allocated so far, cap room included
  std::int64_t nodeLimit = 0;
  bool tooLarge = false;
};

// A NaN start position would make the curve lookup meaningless; such a tree is refused
// after growing, so any value does here.
double Curve(const ModifierCurve& curve, double t) {
  return EvaluateCurve(curve, std::isnan(t) ? 0.0 : t);
}

// A turn about an axis (as RotateAboutAxis, term for term) applied to several vectors.
struct Turn {
  double m[3][3];
  Turn(double angle, const Vector3& axis) {
    const Vector3 u = Normalize(axis);
    const double a = DegreesToRadians * angle;
    const double c = std::cos(a);
    const double s = std::sin(a);
    const double t = 1 - c;
    m[0][0] = c + t * u.X * u.X;
    m[0][1] = t * u.X * u.Y - s * u.Z;
    m[0][2] = t * u.X * u.Z + s * u.Y;
    m[1][0] = t * u.X * u.Y + s * u.Z;
    m[1][1] = c + t * u.Y * u.Y;
    m[1][2] = t * u.Y * u.Z - s * u.X;
    m[2][0] = t * u.X * u.Z - s * u.Y;
    m[2][1] = t * u.Y * u.Z + s * u.X;
    m[2][2] = c + t * u.Z * u.Z;
  }
  Vector3 operator()(const Vector3& v) const {
    return {m[0][0] * v.X + m[0][1] * v.Y + m[0][2] * v.Z,
            m[1][0] * v.X + m[1][1] * v.Y + m[1][2] * v.Z,
            m[2][0] * v.X + m[2][1] * v.Y + m[2][2] * v.Z};
  }
};

// Turns B (and the reference axis R2) toward straight up (u > 0) or down (u < 0) by u².
void ApplyVerticalPull(double u, Vector3& B, Vector3& R2) {
  Vector3 H;
  double e;
  if (B.X != 0 || B.Z != 0) {
    H = Normalize(Vector3{-B.Z, 0, B.X});
    e = RadiansToDegrees * std::atan(B.Y / std::sqrt(B.X * B.X + B.Z * B.Z));
  } else {
    H = {0, 0, 1};
    e = B.Y > 0 ? 90 : -90;
  }
  const double w = u > 0 ? (90 - e) * u * u : -(90 + e) * u * u;
  const Turn turn(w, H);
  B = turn(B);
  R2 = turn(R2);
}

double StartParameter(const BranchSpec& spec, int dupes, int j, double r) {
  const double range = spec.StartPosMax - spec.StartPosMin;
  if (dupes < 2) return spec.StartPosMin + r * range;
  double spread = dupes - 1 + spec.StartVar;
  double share = r * spec.StartVar + (j - 1);
  if (!(spread > 0)) {  // a negative StartVar from a hand-edited file: evenly, no jitter
    spread = dupes - 1;
    share = j - 1;
  }
  return spec.StartPosMin + range * share / spread;
}

// Where a parent vector starts: on stored branch Branch (0 for the ground) at arc length Arc.
struct Attachment {
  int Branch = 0;
  double Arc = 0;
};

void GrowBranches(Growth& g, int a, const Vector3& P, const Vector3& Q, const Vector3& R, double s,
                  Attachment from) {
  Tree& tree = g.tree;
  const int n = g.n;
  if (a > n) a = n;
  const Iteration& it = tree.Iterations[a];
  const double L1 = it.BranchSpecs[1].Length;
  const bool prune = it.UsePruning && tree.PruningOn;
  int cont = 0;
  Vector3 R2{0, 0, 0};

  for (int i = 1; i <= it.BranchSpecCount(); ++i) {
    const BranchSpec& spec = it.BranchSpecs[i];
    // The continuation always grows: the side branches hang on it.
    const int dupes = i == 1 ? std::max<int>(1, spec.Dupes) : spec.Dupes;
    for (int j = 1; j <= dupes; ++j) {
      if (g.tooLarge) return;
      const Vector3 V = Subtract(Q, P);
      double f = (NextRandom(0) - 0.5) * spec.SizeVar + 1;
      const double t = StartParameter(spec, dupes, j, NextRandom(0));
      f *= 0.1 + 0.9 * Curve(spec.LengthModifier, t);

      Vector3 S;
      Vector3 E;
      Vector3 D;
      Attachment at = from;  // where the branch leaves its parent
      if (i >= 2) {
        const double L = spec.LAngleMin + NextRandom(0) * (spec.LAngleMax - spec.LAngleMin);
        const double Ar = spec.RAngleMin + NextRandom(0) * (spec.RAngleMax - spec.RAngleMin);
        const double An = spec.NAngleMin + NextRandom(0) * (spec.NAngleMax - spec.NAngleMin);
        const BranchPoint on = PointAndArcOnBranch(tree.Branches[cont], t);
        S = on.Point;
        at = {cont, on.Arc};
        Vector3 B = Scale(V, f * spec.Length * (1 - t * L1));
        B = RotateAboutAxis(B, L, R);
        const Turn roll(Ar, V);
        B = roll(B);
        R2 = roll(R);
        if (spec.VerticalPull != 0) ApplyVerticalPull(spec.VerticalPull, B, R2);
        E = Add(S, B);
        D = Normalize(B);
        R2 = RotateAboutAxis(R2, An, D);
      } else {
        S = P;
        E = Add(S, Scale(V, f * L1));
        D = Normalize(V);
      }
      const double rad = spec.Radius * s * (0.1 + 0.9 * Curve(spec.RadiusModifier, t));

      if (i == 1 || !spec.HasChildren || a >= n) {
        SkelBranch& branch = tree.Branches.emplace_back();
        const int k = tree.BranchCount();
        branch.Start = S;
        branch.End = E;
        branch.Radius = rad;
        branch.IterationIndex = static_cast<int16_t>(a);
        branch.SpecIndex = static_cast<int16_t>(i);
        branch.Parent = at.Branch;
        branch.ParentArcLength = static_cast<float>(at.Arc);
        if (i == 1) cont = k;
        tree.MaxY = std::max(tree.MaxY, E.Y);
        tree.MinX = std::min(tree.MinX, E.X);
        tree.MaxX = std::max(tree.MaxX, E.X);
        tree.MinZ = std::min(tree.MinZ, E.Z);
        tree.MaxZ = std::max(tree.MaxZ, E.Z);
        if (k == 1) {  // the trunk reaches below ground
          branch.Start.Y = -tree.GrowthBelowGround;
          S.Y = -tree.GrowthBelowGround;
        }
        ShapeBranch(branch, it, S, E, k == 1, g.scratch);
        g.nodes += static_cast<std::int64_t>(branch.Nodes.capacity());
        if (g.nodes > g.nodeLimit) {
          g.tooLarge = true;
          return;
        }
      }

      if (prune) E = PruneToEnvelope(tree, S, E);

      if (a < n && spec.HasChildren) {
        const int skip = std::max<int>(1, spec.SkipIterations);
        // The children's parent vector starts at S: on the continuation just stored (its
        // start), or where this side branch leaves the continuation.
        GrowBranches(g, std::min(a + skip, n), S, E, R2, rad, i == 1 ? Attachment{cont, 0} : at);
        if (g.tooLarge) return;
        if (tree.BranchCount() % 100 == 0) {
          std::string text = "Generating Tree... Branches: ";
          AppendInteger(text, tree.BranchCount());
          g.ui.SetProgress(0, text);
        }
      }
    }
  }
}

bool Finite(const Vector3& v) {
  return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
}

bool SkeletonIsFinite(const Tree& tree) {
  if (!std::isfinite(tree.MaxY) || !std::isfinite(tree.MinX) || !std::isfinite(tree.MaxX) ||
      !std::isfinite(tree.MinZ) || !std::isfinite(tree.MaxZ))
    return false;
  for (const SkelBranch& b : tree.Branches) {
    if (!Finite(b.Start) || !Finite(b.End) || !std::isfinite(b.Radius)) return false;
    for (const SkelNode& node : b.Nodes) {
      if (!Finite(node.Position) || !std::isfinite(node.Radius) || !std::isfinite(node.ArcLength) ||
          !std::isfinite(node.T))
        return false;
    }
  }
  return true;
}

void ClearSkeleton(Tree& tree) {
  tree.Branches = OneBased<SkelBranch>();
  tree.Leaves = OneBased<Leaf>();
  tree.MaxY = tree.MinX = tree.MaxX = tree.MinZ = tree.MaxZ = 0;
  for (Iteration& it : tree.Iterations) {
    it.BranchTotal = it.SegmentTotal = it.VertexTotal = it.PolygonTotal = 0;
    it.LeafTotal = it.LeafVertexTotal = it.LeafFaceTotal = 0;
  }
}

bool Refuse(Tree& tree, UserInterface& ui, const std::string& message) {
  ClearSkeleton(tree);
  ui.SetBusyCursor(false);
  ui.SetProgress(-1, "");
  ui.NewMessage(message, true);
  ui.ShowWarning(message);
  return false;
}

}  // namespace

BranchPoint PointAndArcOnBranch(const SkelBranch& branch, double t) {
  const auto& nodes = branch.Nodes.items();
  const double last = nodes.empty() ? 0 : nodes.back().ArcLength;
  if (t >= 1) return {branch.End, last};
  if (t <= 0) return {branch.Start, 0};
  for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
    const double t0 = nodes[i].T;
    const double t1 = nodes[i + 1].T;
    if (t0 <= t && t <= t1) {
      const double f = t1 > t0 ? (t - t0) / (t1 - t0) : 0;
      return {Lerp(nodes[i].Position, nodes[i + 1].Position, f),
              nodes[i].ArcLength + (nodes[i + 1].ArcLength - nodes[i].ArcLength) * f};
    }
  }
  return {branch.End, last};
}

Vector3 PointOnBranch(const SkelBranch& branch, double t) {
  return PointAndArcOnBranch(branch, t).Point;
}

bool CreateSkeleton(Tree& tree, UserInterface& ui) {
  ui.SetBusyCursor(true);
  ui.SetProgress(0, "Please Wait - Reclaiming memory...");
  ClearSkeleton(tree);
  NextRandom(tree.TreeSeed);

  if (std::string problem = CheckIterationCount(tree); !problem.empty())
    return Refuse(tree, ui, problem);

  OneBased<Iteration> parameters = tree.Iterations;  // kept to undo the copy rules on refusal
  auto refuse = [&](const std::string& message) {
    tree.Iterations = std::move(parameters);
    return Refuse(tree, ui, message);
  };
  ApplyCopyRules(tree);
  if (std::string problem = CheckGrowthParameters(tree); !problem.empty()) return refuse(problem);

  const double branches = CountBranches(tree);
  const std::int64_t maxBranches = MaxSkeletonBranches();
  if (branches > static_cast<double>(maxBranches)) {
    std::string message =
        "Tree too large: " + FormatCount(branches) + " branches, the limit on this computer is ";
    AppendInteger(message, maxBranches);
    return refuse(message + " branches.");
  }

  // The growth lets the window system run (progress texts), and a window may touch the
  // tree meanwhile: it grows in a copy of the parameters and lands in the tree at the end.
  Tree work = tree;
  ui.SetProgress(0, "Generating Tree...");
  // The branch records and their nodes (a few dozen each, as a rule) come from one stretch of
  // large pages: a big skeleton would otherwise take thousands of page faults.
  PrepareHeapForModel(static_cast<std::uint64_t>(branches) *
                      (sizeof(SkelBranch) + TypicalNodesPerBranch * sizeof(SkelNode)));
  work.Branches.reserve(static_cast<std::size_t>(branches));
  Growth growth{work, ui, work.IterationCount, {}, 0, 0, false};
  const std::uint64_t budget = SkeletonMemoryLimit();
  const std::uint64_t branchBytes = work.Branches.capacity() * sizeof(SkelBranch);
  growth.nodeLimit = static_cast<std::int64_t>(std::min<std::uint64_t>(
      budget > branchBytes ? (budget - branchBytes) / sizeof(SkelNode) : 0, MaxGeneratedCount));
  GrowBranches(growth, 1, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, 1, {});
  if (growth.tooLarge) {
    std::string message = "Tree too large: more than ";
    AppendInteger(message, growth.nodes);
    message += " skeleton nodes after ";
    AppendInteger(message, work.BranchCount());
    message += " of ";
    message += FormatCount(branches);
    message += " branches, the limit on this computer is ";
    AppendInteger(message, growth.nodeLimit);
    return refuse(message + " nodes.");
  }
  if (!(work.MaxY > 0))
    return refuse(
        "Cannot create skeleton: no branch ends above the ground, so the tree has "
        "no height.");
  ui.SetBusyCursor(false);
  ui.SetProgress(-1, "");

  FinishBranches(work);
  if (!SkeletonIsFinite(work))
    return refuse("Cannot create skeleton: the parameters give sizes too large to compute.");

  ClearSkeleton(tree);
  tree.Branches = std::move(work.Branches);
  CopyExtents(tree, work);
  for (int a = 1; a <= work.IterationCount && a <= tree.Iterations.size(); ++a) {
    tree.Iterations[a].BranchTotal = work.Iterations[a].BranchTotal;
    tree.Iterations[a].SegmentTotal = work.Iterations[a].SegmentTotal;
  }
  LogSkeletonTotals(tree, ui);
  return true;
}

}  // namespace grove
