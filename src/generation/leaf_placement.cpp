// Leaf placement: the slots of each branch (position, angle, side), then one leaf per slot,
// its frame swung by the leaf direction, tilted toward facing upward and drooped.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "generation/generation_limits.h"
#include "generation/leaf_slots.h"
#include "generation/leaves.h"
#include "generation/model_memory.h"
#include "generation/world_scale.h"
#include "model/geometry.h"
#include "model/iteration_edits.h"
#include "model/large_pages.h"
#include "model/number_format.h"
#include "model/random.h"
#include "model/user_interface.h"
#include "model/work_threads.h"

namespace grove {
namespace {

double Finite(double x) {
  return std::isfinite(x) ? x : 0;
}

// The turn of RotateAboutAxis, set up once for several vectors.
struct AxisTurn {
  double m[9];
  AxisTurn(double angle, const Vector3& axis) {
    const Vector3 u = Normalize(axis);
    const double a = DegreesToRadians * angle;
    const double c = std::cos(a);
    const double s = std::sin(a);
    const double t = 1 - c;
    m[0] = c + t * u.X * u.X;
    m[1] = t * u.X * u.Y - s * u.Z;
    m[2] = t * u.X * u.Z + s * u.Y;
    m[3] = t * u.X * u.Y + s * u.Z;
    m[4] = c + t * u.Y * u.Y;
    m[5] = t * u.Y * u.Z - s * u.X;
    m[6] = t * u.X * u.Z - s * u.Y;
    m[7] = t * u.Y * u.Z + s * u.X;
    m[8] = c + t * u.Z * u.Z;
  }
  Vector3 operator()(const Vector3& v) const {
    return {m[0] * v.X + m[1] * v.Y + m[2] * v.Z, m[3] * v.X + m[4] * v.Y + m[5] * v.Z,
            m[6] * v.X + m[7] * v.Y + m[8] * v.Z};
  }
};

// Elevation of a unit vector above the horizontal, in degrees.
double Elevation(const Vector3& v) {
  if (std::abs(v.Y) == 1) return v.Y > 0 ? 90 : -90;
  const double h = std::sqrt(v.X * v.X + v.Z * v.Z);
  if (!(h > 0)) return v.Y > 0 ? 90 : (v.Y < 0 ? -90 : 0);
  return RadiansToDegrees * std::atan(v.Y / h);
}

// sqrt(1 + x), or 1 (no turn) when 1 + x is not positive, which only hand-edited variations
// above 1 or a negative tilt can give.
double TurnFactor(double x) {
  const double radicand = 1 + x;
  return radicand > 0 && std::isfinite(radicand) ? std::sqrt(radicand) : 1;
}

// The leaf stage's draws, read from the stretch of the chain taken for the whole stage: each
// branch starts at its own place, where the draws of the branches before it end.
struct ChainReader {
  const RandomStretch* chain;
  uint64_t next;
  float Draw() { return chain->At(next++); }
  // What DrawNext gives right after the last Draw.
  float DrawNextValue() const { return chain->DrawNextAfter(next - 1); }
};

struct Slot {
  double T;
  double Angle;
  int Side;
};

// The leaf distribution of an iteration, with values no file should hold made harmless.
struct Distribution {
  double Direction, DirectionVar, Tilt, TiltVar, Droop, DroopVar, Scale, ScaleVar;
  explicit Distribution(const Iteration& it)
      : Direction(Finite(it.LeafDirection)),
        DirectionVar(Finite(it.LeafDirectionVar)),
        Tilt(Finite(it.LeafTilt)),
        TiltVar(Finite(it.LeafTiltVar)),
        Droop(Finite(it.LeafDroop)),
        DroopVar(Finite(it.LeafDroopVar)),
        Scale(Finite(it.LeafScale)),
        ScaleVar(Finite(it.LeafScaleVar)) {}
  double AngleDraw(ChainReader& r) const {
    return Direction + DirectionVar * 60 * (r.Draw() - 0.5);
  }
  // Draws of each leaf: the tilt, and the droop unless there is none.
  uint64_t DrawsPerLeaf() const { return Droop != 0 ? 2 : 1; }
};

void BuildSlots(const BranchSlots& plan, const Distribution& d, ChainReader& r,
                std::vector<Slot>& slots) {
  slots.clear();
  for (int64_t i = 0; i < plan.First.Count; ++i) {
    const double t = plan.First.At(i);
    slots.push_back({t, d.AngleDraw(r), -1});
    if (!plan.Offset) slots.push_back({t, d.AngleDraw(r), 1});
  }
  for (int64_t i = 0; i < plan.Second.Count; ++i) {
    slots.push_back({plan.Second.At(i), d.AngleDraw(r), 1});
  }
  for (int64_t i = 0; i < plan.TipCount; ++i) {
    const double offset = plan.TipStart + static_cast<double>(i) * plan.TipStep;
    slots.push_back({1, 90 + offset + d.DirectionVar * 60 * (r.Draw() - 0.5), 0});
  }
}

void MakeLeaf(Leaf& leaf, const LeafAttachment& at, const Slot& slot, const Distribution& d,
              ChainReader& r) {
  Vector3 p = at.Outward;
  Vector3 q = at.Along;
  Vector3 w = Cross(p, q);
  {
    const AxisTurn turn(slot.Angle, w);
    p = turn(p);
    q = turn(q);
  }
  {  // tilt toward facing upward
    const double f = TurnFactor((1 - r.Draw() * d.TiltVar) * d.Tilt);
    const double a = Elevation(w);
    const double angle = a - a / f;
    if (angle != 0) {  // a turn by 0 leaves both as they are
      const AxisTurn turn(angle, p);
      w = turn(w);
      q = turn(q);
    }
  }
  if (d.Droop != 0) {
    const double f = TurnFactor((1 - r.Draw() * d.DroopVar) * std::abs(d.Droop) / 10);
    const double h = Elevation(p);
    // positive: toward horizontal; negative: toward straight down
    const double angle = d.Droop > 0 ? h / f - h : -90 - h + (90 + h) / f;
    const AxisTurn turn(angle, w);
    p = turn(p);
    q = turn(q);
  }
  leaf.Position = at.Point;
  leaf.LengthAxis = p;
  leaf.FaceAxis = q;
  leaf.WidthAxis = Cross(p, q);
  leaf.Size = d.Scale * (1 + (r.DrawNextValue() - 0.5) * d.ScaleVar);
}

int64_t SaturatingAdd(int64_t a, int64_t b) {
  constexpr int64_t cap = int64_t{1} << 62;
  return a >= cap - b ? cap : a + b;
}

int64_t SaturatingMultiply(int64_t a, int64_t b) {
  constexpr int64_t cap = int64_t{1} << 62;
  if (a == 0 || b == 0) return 0;
  return a > cap / b ? cap : a * b;
}

}  // namespace

bool TreeHasLeaves(const Tree& tree) {
  const int n = std::min<int>(tree.IterationCount, tree.Iterations.size());
  for (int a = 1; a <= n; ++a) {
    if (tree.It(a).LeafTipCount > 0 || tree.It(a).LeafSideCount > 0) return true;
  }
  return false;
}

void LeafSidePoints(const Tree& tree, int k, SidePoints& out) {
  const SkelBranch& b = tree.Branches[k];
  const int n = b.NodeCount();
  out.Left.resize(static_cast<std::size_t>(n));
  out.Right.resize(static_cast<std::size_t>(n));
  // The node radius in skeleton units, as the skin takes it, so that side leaves sit on the
  // bark at every tree height.
  const double radiusToUnits = 10 * SkeletonUnitsPerMetre(tree);
  for (int i = 1; i <= n; ++i) {
    const Vector3& pos = b.Nodes[i].Position;
    Vector3 d{};
    if (i > 1)
      d = Subtract(pos, b.Nodes[i - 1].Position);
    else if (n > 1)
      d = Subtract(b.Nodes[2].Position, pos);
    const Vector3 h = Normalize({d.X, 0, d.Z});  // a vertical piece gives (0, 0, 1)
    const Vector3 across{h.Z, 0, -h.X};
    double r = b.Nodes[i].Radius * radiusToUnits;
    if (!std::isfinite(r)) r = 0;
    out.Left[static_cast<std::size_t>(i - 1)] = Add(pos, Scale(across, r));
    out.Right[static_cast<std::size_t>(i - 1)] = Subtract(pos, Scale(across, r));
  }
}

LeafAttachment AttachLeaf(const Tree& tree, int k, const SidePoints& points, int side, double t) {
  const SkelBranch& b = tree.Branches[k];
  const int n = b.NodeCount();
  const std::vector<Vector3>& pts = side < 0 ? points.Left : points.Right;
  auto pt = [&](int i) { return pts[static_cast<std::size_t>(i - 1)]; };
  auto node = [&](int i) { return b.Nodes[i].Position; };
  if (n < 2) {  // no piece to sit on: the branch's start, facing nowhere in particular
    const Vector3 at = n == 1 ? node(1) : b.Start;
    return {at, {0, 0, 1}, {0, 0, 1}};
  }
  auto atEnd = [&]() {
    return LeafAttachment{pt(n), Normalize(Subtract(pt(n), node(n))),
                          Normalize(Subtract(pt(n), pt(n - 1)))};
  };
  if (t <= 0) {
    return {pt(1), Normalize(Subtract(pt(1), node(1))), Normalize(Subtract(pt(2), pt(1)))};
  }
  if (t >= 1) {
    if (side == 0) {
      const Vector3 left = points.Left[static_cast<std::size_t>(n - 1)];
      const Vector3 before = points.Left[static_cast<std::size_t>(n - 2)];
      return {b.End, Normalize(Subtract(left, node(n))), Normalize(Subtract(left, before))};
    }
    return atEnd();
  }
  int c = 2;
  while (c <= n && !(b.Nodes[c].T > t)) ++c;
  if (c > n) return atEnd();
  const int e = c - 1;
  const double span = b.Nodes[c].T - b.Nodes[e].T;
  const double f = span > 0 ? (t - b.Nodes[e].T) / span : 0;
  return {Lerp(pt(e), pt(c), f), Normalize(Subtract(pt(c), node(c))),
          Normalize(Subtract(pt(c), pt(e)))};
}

void GenerateLeaves(Tree& tree, UserInterface& ui) {
  if (tree.IterationCount < 1 || tree.IterationCount > tree.Iterations.size()) {
    // Only a broken record holds this; the copy rules could not run on it.
    tree.Leaves.items() = std::vector<Leaf>();
    std::string line = "Cannot generate leaves: IterationCount is ";
    AppendInteger(line, tree.IterationCount);
    line += " but ";
    AppendInteger(line, tree.Iterations.size());
    line += " iterations are defined.";
    ui.NewMessage(line, true);
    return;
  }
  CopyLeafDown(tree);
  ui.SetProgress(0, "Please Wait - Reclaiming memory...");
  tree.Leaves.items() = std::vector<Leaf>();
  NextRandom(tree.TreeSeed);
  ui.SetProgress(0, "Generating Leaves...");

  // From here on the windows do not run until the leaves are made. Count first: the model
  // with the leaves and their meshes must fit in memory and the totals in int32.
  const int branchCount = tree.BranchCount();
  int64_t leafCount = 0, vertexCount = 0;
  // Where each branch's leaves and draws begin (the branches before it hold the rest).
  std::vector<int64_t> firstLeaf(static_cast<std::size_t>(branchCount) + 2, 0);
  std::vector<uint64_t> firstDraw(static_cast<std::size_t>(branchCount) + 2, 0);
  for (int k = 1; k <= branchCount; ++k) {
    const SkelBranch& b = tree.Branches[k];
    const int64_t n = PlanBranchSlots(tree, b).LeafCount();
    const std::size_t at = static_cast<std::size_t>(k);
    firstLeaf[at + 1] = SaturatingAdd(firstLeaf[at], n);
    firstDraw[at + 1] = firstDraw[at];
    if (n == 0) continue;
    leafCount = SaturatingAdd(leafCount, n);
    const int64_t outline = std::max(tree.It(b.IterationIndex).LastLeafNode() + 1, 0);
    vertexCount = SaturatingAdd(vertexCount, SaturatingMultiply(n, outline));
    const uint64_t perLeaf = Distribution(tree.It(b.IterationIndex)).DrawsPerLeaf();
    firstDraw[at + 1] += static_cast<uint64_t>(n) * (1 + perLeaf);  // its angles, then each leaf
  }
  const uint64_t bytes = SkeletonBytes(tree) + BranchMeshBytes(tree) +
                         static_cast<uint64_t>(leafCount) * (sizeof(Leaf) + AllocationOverhead) +
                         static_cast<uint64_t>(vertexCount) * sizeof(MeshVertex);
  std::string refusal = TooLargeReason("Leaves", static_cast<uint64_t>(leafCount), bytes);
  if (refusal.empty()) {
    refusal = TooLargeReason("Leaf Vertices", static_cast<uint64_t>(vertexCount), bytes);
  }
  if (!refusal.empty()) {
    ui.SetProgress(-1, "");
    ui.NewMessage(refusal, true);
    return;
  }
  tree.Leaves.reserve(static_cast<std::size_t>(leafCount));
  AdviseLargePages(tree.Leaves.items().data(), tree.Leaves.capacity() * sizeof(Leaf));
  tree.Leaves.resize(static_cast<int>(leafCount));
  const RandomStretch chain =
      TakeRandomStretch(firstDraw[static_cast<std::size_t>(branchCount) + 1]);

  // The leaves of branches first..last-1, each branch from its own place in the chain.
  struct Work {
    SidePoints points;
    std::vector<Slot> slots;
  };
  auto place = [&](int k, Work& w) {
    const SkelBranch& b = tree.Branches[k];
    const BranchSlots plan = PlanBranchSlots(tree, b);
    if (plan.LeafCount() == 0) return;
    ChainReader r{&chain, firstDraw[static_cast<std::size_t>(k)]};
    const Distribution d(tree.It(b.IterationIndex));
    BuildSlots(plan, d, r, w.slots);  // every angle draw of the branch comes first
    LeafSidePoints(tree, k, w.points);
    int i = static_cast<int>(firstLeaf[static_cast<std::size_t>(k)]) + 1;
    for (const Slot& slot : w.slots) {
      Leaf& leaf = tree.Leaves[i++];
      MakeLeaf(leaf, AttachLeaf(tree, k, w.points, slot.Side, slot.T), slot, d, r);
      leaf.IterationIndex = b.IterationIndex;
      leaf.Branch = k;
      leaf.BranchT = slot.T;
    }
  };
  const int threads = WorkThreads();
  if (threads == 1) {
    Work w;
    for (int k = 1; k <= branchCount; ++k) {
      if (k % 30 == 0) {
        ui.SetProgress(static_cast<float>(static_cast<double>(k) * 100 / branchCount), "");
      }
      place(k, w);
    }
  } else {
    // Blocks of about a twentieth of the leaves, shared out among the threads in pieces of
    // similar size; the progress moves between blocks.
    const int64_t blockLeaves = std::max<int64_t>(leafCount / 20, 4096);
    const int64_t pieceLeaves = std::max<int64_t>(blockLeaves / (4 * threads), 1);
    std::vector<int> pieceStart;
    for (int k = 1; k <= branchCount;) {
      ui.SetProgress(static_cast<float>(static_cast<double>(k) * 100 / branchCount), "");
      const int64_t blockEnd = firstLeaf[static_cast<std::size_t>(k)] + blockLeaves;
      pieceStart.assign(1, k);
      int64_t pieceEnd = firstLeaf[static_cast<std::size_t>(k)] + pieceLeaves;
      for (; k <= branchCount && firstLeaf[static_cast<std::size_t>(k)] < blockEnd; ++k) {
        if (firstLeaf[static_cast<std::size_t>(k)] >= pieceEnd) {
          pieceStart.push_back(k);
          pieceEnd = firstLeaf[static_cast<std::size_t>(k)] + pieceLeaves;
        }
      }
      pieceStart.push_back(k);
      RunParts(static_cast<int>(pieceStart.size()) - 1, [&](int piece) {
        Work w;
        for (int b = pieceStart[static_cast<std::size_t>(piece)];
             b < pieceStart[static_cast<std::size_t>(piece) + 1]; ++b) {
          place(b, w);
        }
      });
    }
  }
  ui.SetProgress(-1, "");
}

}  // namespace grove
