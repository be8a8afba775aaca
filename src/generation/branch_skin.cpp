// Skinning: one ring of vertices around every node, the ring resolution chosen from the
// branch's thickness, the trunk fluted, every ring radius jittered by MeshDeviation, U from
// the ring's perimeter and V from the node's T, normals from the neighbouring vertices.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "generation/flute_profile.h"
#include "generation/generation_limits.h"
#include "generation/model_memory.h"
#include "generation/skin.h"
#include "generation/world_scale.h"
#include "model/geometry.h"
#include "model/large_pages.h"
#include "model/number_format.h"
#include "model/random.h"
#include "model/user_interface.h"
#include "model/work_threads.h"

namespace grove {
namespace {

struct SinCos {
  double Sin;
  double Cos;
};

// sin and cos of theta(j) = j * 2 * pi / sides for j = 0..sides, built once per resolution.
// Column `sides` takes column 0's values so that it repeats column 0's position exactly.
class RingAngles {
 public:
  const std::vector<SinCos>& For(int sides) {
    if (sides >= static_cast<int>(tables_.size()))
      tables_.resize(static_cast<std::size_t>(sides) + 1);
    std::vector<SinCos>& table = tables_[static_cast<std::size_t>(sides)];
    if (table.empty()) {
      table.resize(static_cast<std::size_t>(sides) + 1);
      for (int j = 0; j < sides; ++j) {
        const double theta = j * 2 * Pi / sides;
        table[static_cast<std::size_t>(j)] = {std::sin(theta), std::cos(theta)};
      }
      table[static_cast<std::size_t>(sides)] = table[0];
    }
    return table;
  }

 private:
  std::vector<std::vector<SinCos>> tables_;
};

// Everything a ring needs besides its branch and node; scratch buffers are reused.
struct RingWork {
  RingAngles angles;
  double radiusToUnits = 0;  // node radius (radius units) to skeleton units
  double deviation = 0;
  FluteShape flutes;
  // The ring jitter: the stretch of the random chain taken for the whole stage, and the
  // place in it of the next ring's first draw.
  RandomStretch chain;
  uint64_t nextDraw = 0;
  void Take(const Tree& tree) {
    radiusToUnits = 10 * SkeletonUnitsPerMetre(tree);
    deviation = std::isfinite(tree.MeshDeviation) ? tree.MeshDeviation : 0;
    flutes = FluteShape::Of(tree);
  }
  std::vector<float> draws;
  std::vector<double> radii;
  std::vector<double> perimeter;
};

// Normalize of (x, y, z), with one division.
inline Vector3 Unit(double x, double y, double z) {
  const double sq = x * x + y * y + z * z;
  if (!(sq > 0)) return {0, 0, 1};
  const double inv = 1 / std::sqrt(sq);
  return {x * inv, y * inv, z * inv};
}
inline Vector3 Unit(const Vector3& v) {
  return Unit(v.X, v.Y, v.Z);
}

// Builds ring i - 1 of branch b. Appending (the skin stage) puts the ring's vertices at the
// end of a grid reserved for the whole branch, so the grid is written once; otherwise the
// ring is written into a grid already sized.
template <bool Append>
void BuildRingWith(SkelBranch& b, int i, bool fluted, const Vector3& ref, RingWork& w) {
  const int n = b.NodeCount();
  const int sides = b.Sides;
  const std::size_t count = static_cast<std::size_t>(sides) + 1;
  const SkelNode& node = b.Nodes[i];
  const Vector3& pc = node.Position;
  const Vector3& pp = b.Nodes[i > 1 ? i - 1 : 1].Position;
  const Vector3& pn = b.Nodes[i < n ? i + 1 : i].Position;

  const Vector3 tn = Unit(Subtract(pn, pp));
  const Vector3 ax = Unit(Cross(tn, Unit(Subtract(ref, pc))));
  const Vector3 ay = Unit(Cross(tn, ax));

  double r0 = node.Radius * w.radiusToUnits;
  if (!std::isfinite(r0)) r0 = 0;

  const std::vector<SinCos>& sc = w.angles.For(sides);
  if (w.draws.size() < count) {
    w.draws.resize(count);
    w.radii.resize(count);
    w.perimeter.resize(count);
  }
  for (std::size_t j = 0; j < count; ++j) w.draws[j] = w.chain.At(w.nextDraw + j);
  w.nextDraw += count;

  double* r = w.radii.data();
  const float* d = w.draws.data();
  const double dev = w.deviation;
  if (fluted) {
    const double amount = w.flutes.Depth(node.T) * w.flutes.Amount;
    for (int j = 0; j <= sides; ++j) {
      const double theta = j * 2 * Pi / sides;
      double f = 1 + amount * w.flutes.Profile(theta);
      if (!std::isfinite(f)) f = 1;
      r[j] = r0 * f * (1 + (static_cast<double>(d[j]) - 0.5) * dev);
    }
  } else {
    for (std::size_t j = 0; j < count; ++j) {
      r[j] = r0 * (1 + (static_cast<double>(d[j]) - 0.5) * dev);
    }
  }
  r[sides] = r[0];  // closes the ring

  double* p = w.perimeter.data();
  p[0] = 0;
  double px = 0, py = r[0];  // (r sin theta, r cos theta) of the previous column
  for (int j = 1; j <= sides; ++j) {
    const double x = r[j] * sc[static_cast<std::size_t>(j)].Sin;
    const double y = r[j] * sc[static_cast<std::size_t>(j)].Cos;
    p[j] = p[j - 1] + std::sqrt((x - px) * (x - px) + (y - py) * (y - py));
    px = x;
    py = y;
  }
  // A ring of radius 0 has no perimeter: U then runs in equal steps.
  const double total = p[sides];
  const double uScale = total > 0 ? 1 / total : 0;
  if (!(total > 0)) {
    for (int j = 0; j <= sides; ++j) p[j] = static_cast<double>(j) / sides;
  }
  const float v = static_cast<float>(node.T);
  MeshVertex* out = Append ? nullptr : &b.Vertex(i - 1, 0);
  for (int j = 0; j <= sides; ++j) {
    const double rs = r[j] * sc[static_cast<std::size_t>(j)].Sin;
    const double rc = r[j] * sc[static_cast<std::size_t>(j)].Cos;
    const Vector3 position{pc.X + ay.X * rs + ax.X * rc, pc.Y + ay.Y * rs + ax.Y * rc,
                           pc.Z + ay.Z * rs + ax.Z * rc};
    const float u = static_cast<float>(total > 0 ? p[j] * uScale : p[j]);
    if constexpr (Append) {
      b.Vertices.push_back(MeshVertex{position, Vector3{}, u, v, 0});
    } else {
      out[j].Position = position;
      out[j].U = u;
      out[j].V = v;
    }
  }
}

void RingNormalsOf(SkelBranch& b) {
  const int s = b.Sides;
  const int rings = b.RingCount;
  if (s < 1) return;
  for (int j = 0; j < rings; ++j) {
    MeshVertex* ring = &b.Vertex(j, 0);
    const MeshVertex* up = &b.Vertex(std::min(j + 1, rings - 1), 0);
    const MeshVertex* down = &b.Vertex(std::max(j - 1, 0), 0);
    for (int i = 0; i <= s; ++i) {
      const int next = i + 1 >= s ? i + 1 - s : i + 1;  // (i + 1) mod s for i in 0..s
      const int prev = i == 0 ? s - 1 : i - 1;          // (i + s - 1) mod s
      const Vector3& a = ring[next].Position;
      const Vector3& c = ring[prev].Position;
      const Vector3 around = Unit(a.X - c.X, a.Y - c.Y, a.Z - c.Z);
      const Vector3& u = up[i].Position;
      const Vector3& l = down[i].Position;
      const Vector3 along = Unit(u.X - l.X, u.Y - l.Y, u.Z - l.Z);
      ring[i].Normal = Cross(around, along);
    }
  }
}

bool HasIteration(const SkelBranch& b, int iterationCount) {
  return b.IterationIndex >= 1 && b.IterationIndex <= iterationCount;
}

Vector3 RingReference(const SkelBranch& b) {
  return Add(Midpoint(b.Start, b.End), Vector3{100, 0, 0});
}

// A grid reserved for exactly `count` vertices, the old one freed first.
void ReserveGrid(SkelBranch& b, std::size_t count) {
  std::vector<MeshVertex>().swap(b.Vertices);
  b.Vertices.reserve(count);
}

std::string LogNumber(int64_t n) {
  std::string s;
  AppendInteger(s, n);
  return s;
}

}  // namespace

int RingSidesForRadius(double radius) {
  const double e = 2 / radius;
  if (e > 600) return 3;
  if (e > 400) return 4;
  if (e > 250) return 5;
  if (e > 135) return 6;
  if (e > 81) return 8;
  if (e > 45) return 10;
  if (e > 27) return 12;
  if (e > 15) return 18;
  if (e > 9) return 24;
  if (e > 5) return 36;
  if (e > 3) return 45;
  if (e > 2) return 60;
  return 90;
}

int RingSides(const Tree& tree, const SkelBranch& branch) {
  int sides = RingSidesForRadius(branch.Radius);
  if (branch.IterationIndex == 1) {
    sides *= tree.FluteCount < 9 ? 2 : 4;
    sides = std::max(sides, 36);
  }
  return sides;
}

void BuildRing(Tree& tree, int k, int i, bool fluted) {
  RingWork work;
  work.Take(tree);
  SkelBranch& b = tree.Branches[k];
  work.chain = TakeRandomStretch(static_cast<uint64_t>(b.Sides) + 1);
  BuildRingWith<false>(b, i, fluted, RingReference(b), work);
}

void RingNormals(Tree& tree, int k) {
  RingNormalsOf(tree.Branches[k]);
}

void SkinBranches(Tree& tree, UserInterface& ui) {
  ui.SetProgress(0, "Generating Branch Skin...");
  // The windows may run while the skin is built (the progress lets them): everything the
  // stage reads from the parameters is taken once, here.
  const int iterationCount = std::min<int>(tree.IterationCount, tree.Iterations.size());
  const int branchCount = tree.BranchCount();
  std::vector<char> exportMesh(static_cast<std::size_t>(iterationCount) + 1, 0);
  for (int a = 1; a <= iterationCount; ++a) {
    exportMesh[static_cast<std::size_t>(a)] = tree.It(a).ExportMesh;
  }
  auto skinned = [&](const SkelBranch& b) {
    return HasIteration(b, iterationCount) &&
           exportMesh[static_cast<std::size_t>(b.IterationIndex)] != 0;
  };
  RingWork work;
  work.Take(tree);

  // Count first: the model with its new meshes must fit in memory and the vertex and polygon
  // totals in int32.
  std::vector<int> sidesOf(static_cast<std::size_t>(branchCount) + 1, 0);
  uint64_t vertices = 0, polygons = 0, newBytes = 0;
  uint64_t bytes = SkeletonBytes(tree) + LeafBytes(tree);
  for (int k = 1; k <= branchCount; ++k) {
    const SkelBranch& b = tree.Branches[k];
    if (!skinned(b)) {
      bytes += BranchMeshBytes(b);  // kept as it is
      continue;
    }
    const int sides = RingSides(tree, b);
    sidesOf[static_cast<std::size_t>(k)] = sides;
    const uint64_t rings = static_cast<uint64_t>(b.NodeCount());
    const uint64_t s = static_cast<uint64_t>(sides);
    vertices += (s + 1) * rings;
    polygons += 2 * s * (rings > 0 ? rings - 1 : 0);
    newBytes += (s + 1) * rings * sizeof(MeshVertex) + AllocationOverhead;
  }
  bytes += newBytes;
  std::string refusal = TooLargeReason("Branch Vertices", vertices, bytes);
  if (refusal.empty()) refusal = TooLargeReason("Branch Polygons", polygons, 0);
  if (!refusal.empty()) {
    ui.SetProgress(-1, "");
    ui.NewMessage(refusal, true);
    return;
  }

  PrepareHeapForModel(newBytes);
  for (int a = 1; a <= iterationCount; ++a) {
    tree.It(a).VertexTotal = 0;
    tree.It(a).PolygonTotal = 0;
  }
  // Every vertex draws once from the chain, branch after branch: the stretch of the chain
  // taken here gives each branch its draws wherever and in whatever order it is skinned.
  work.chain = TakeRandomStretch(vertices);
  std::vector<uint64_t> firstDraw(static_cast<std::size_t>(branchCount) + 2, 0);
  for (int k = 1; k <= branchCount; ++k) {
    const SkelBranch& b = tree.Branches[k];
    const uint64_t sides = static_cast<uint64_t>(sidesOf[static_cast<std::size_t>(k)]);
    firstDraw[static_cast<std::size_t>(k) + 1] =
        firstDraw[static_cast<std::size_t>(k)] +
        (sides > 0 ? (sides + 1) * static_cast<uint64_t>(b.NodeCount()) : 0);
  }
  // Sets up branch k's grid (allocated on this thread, so that the grids of every run come
  // from the same memory) and adds it to the totals.
  auto prepare = [&](int k) {
    SkelBranch& b = tree.Branches[k];
    b.Sides = sidesOf[static_cast<std::size_t>(k)];
    b.RingCount = b.NodeCount();
    ReserveGrid(b, static_cast<std::size_t>(b.Sides + 1) * static_cast<std::size_t>(b.RingCount));
    Iteration& it = tree.It(b.IterationIndex);
    it.VertexTotal += (b.Sides + 1) * b.RingCount;
    it.PolygonTotal += 2 * b.Sides * std::max(b.RingCount - 1, 0);
  };
  auto skin = [&](int k, RingWork& w) {
    SkelBranch& b = tree.Branches[k];
    const Vector3 ref = RingReference(b);
    const bool fluted = b.IterationIndex == 1 && b.SpecIndex == 1;
    w.nextDraw = firstDraw[static_cast<std::size_t>(k)];
    for (int i = 1; i <= b.RingCount; ++i) BuildRingWith<true>(b, i, fluted, ref, w);
    RingNormalsOf(b);
  };
  const SkelBranch* const skeleton = tree.Branches.items().data();
  // The windows run between pieces of work; a new skeleton or tree may have replaced the one
  // being skinned meanwhile, and then its meshes are not ours.
  auto replaced = [&] {
    if (tree.BranchCount() == branchCount && tree.Branches.items().data() == skeleton &&
        tree.Iterations.size() >= iterationCount) {
      return false;
    }
    ui.SetProgress(-1, "");
    ui.NewMessage("Skinning stopped: the skeleton was replaced while it was skinned.", true);
    return true;
  };
  const int threads = WorkThreads();
  if (threads == 1) {
    for (int k = 1; k <= branchCount; ++k) {
      if (sidesOf[static_cast<std::size_t>(k)] == 0) continue;
      if (k % 20 == 1) {
        ui.SetProgress(static_cast<float>(static_cast<double>(k) * 100 / branchCount), "");
        ui.ProcessPendingEvents();
        if (replaced()) return;
      }
      prepare(k);
      skin(k, work);
    }
  } else {
    // Blocks of about a twentieth of the vertices, each shared out among the threads in
    // pieces of similar size; the progress and the windows run between blocks.
    const uint64_t blockDraws = std::max<uint64_t>(vertices / 20, 1 << 16);
    const uint64_t pieceDraws =
        std::max<uint64_t>(blockDraws / (4 * static_cast<uint64_t>(threads)), 1);
    std::vector<int> pieceStart;
    for (int k = 1; k <= branchCount;) {
      ui.SetProgress(static_cast<float>(static_cast<double>(k) * 100 / branchCount), "");
      ui.ProcessPendingEvents();
      if (replaced()) return;
      const uint64_t blockEnd = firstDraw[static_cast<std::size_t>(k)] + blockDraws;
      pieceStart.clear();
      uint64_t pieceEnd = 0;
      for (; k <= branchCount && firstDraw[static_cast<std::size_t>(k)] < blockEnd; ++k) {
        if (sidesOf[static_cast<std::size_t>(k)] == 0) continue;
        prepare(k);
        if (pieceStart.empty() || firstDraw[static_cast<std::size_t>(k)] >= pieceEnd) {
          pieceStart.push_back(k);
          pieceEnd = firstDraw[static_cast<std::size_t>(k)] + pieceDraws;
        }
      }
      pieceStart.push_back(k);
      RunParts(static_cast<int>(pieceStart.size()) - 1, [&](int piece) {
        RingWork w = work;
        for (int b = pieceStart[static_cast<std::size_t>(piece)];
             b < pieceStart[static_cast<std::size_t>(piece) + 1]; ++b) {
          if (sidesOf[static_cast<std::size_t>(b)] != 0) skin(b, w);
        }
      });
    }
  }
  ui.SetProgress(-1, "");

  // The lines are made before the first is written: writing lets the windows run.
  std::vector<std::string> lines;
  int64_t vertexSum = 0, polygonSum = 0;
  for (int a = iterationCount; a >= 1; --a) {
    const Iteration& it = tree.It(a);
    lines.push_back("Iteration " + FormatTwoDigits(a) + ": " + LogNumber(it.BranchTotal) +
                    " Branches, " + LogNumber(it.VertexTotal) + " Vertices, " +
                    LogNumber(it.PolygonTotal) + " Polygons");
    vertexSum += it.VertexTotal;
    polygonSum += it.PolygonTotal;
  }
  ui.NewMessage("", true);
  for (const std::string& line : lines) ui.NewMessage(line, false);
  ui.NewMessage("Totals: " + LogNumber(vertexSum) + " Branch Vertices, " + LogNumber(polygonSum) +
                    " Polygons",
                true);
}

}  // namespace grove
