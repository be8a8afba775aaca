/*
 * Builds a per-vertex-coloured copy of the tree as chunks of vertices: skeleton lines, skin
 * triangles and leaf triangles, each primitive kept whole within one chunk. Ranges maps slot 0 to
 * the leaves, slots 1..n to the skin of each iteration and slot n+1 to the low-resolution leaves.
 * InitGeometry resets everything and records where the skin ends in MeshChunkCount, so
 * InitLeafGeometry can cut back to that point and append leaves again without rebuilding the skin.
 * ChunksForFrame picks the chunk numbers a frame draws, and the remaining functions give the
 * camera's view, the depth conversion and the vertex lists for the grid and the axes.
 */
#include "preview/prelit_model.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>

#include "model/geometry.h"
#include "preview/preview_lists.h"

namespace grove {

namespace {

// Light comes from 45 degrees up, along +X.
const Vector3 LightDirection = Normalize(Vector3{2, 2, 0});

float Cosine(const Vector3& normal) {
  const double length = Length(normal);
  // A zero-length or NaN normal gives cosine 0, which is the middle shade.
  if (!(length > 0)) return 0;
  return static_cast<float>(
      (normal.X * LightDirection.X + normal.Y * LightDirection.Y + normal.Z * LightDirection.Z) /
      length);
}

// Appends whole primitives to the chunk list.
class ChunkWriter {
 public:
  explicit ChunkWriter(PrelitModel& m) : m_(m) {}
  void StartChunk() { m_.Chunks.emplace_back(); }
  void BeginPrimitive() {
    // A new chunk is started before a primitive's first vertex, never in the middle of it, so a
    // chunk may run a few vertices past the limit.
    if (m_.Chunks.empty() || m_.Chunks.back().size() > PrelitChunkLimit) StartChunk();
  }
  void Add(const Vector3& p, const std::array<float, 3>& colour, float u = 0, float v = 0) {
    m_.Chunks.back().push_back({static_cast<float>(p.X), static_cast<float>(p.Y),
                                static_cast<float>(p.Z), colour[0], colour[1], colour[2], 1, u, v});
  }

 private:
  PrelitModel& m_;
};

std::array<float, 3> Scaled(const std::array<float, 3>& c, float f) {
  // Each channel is clamped to 1, because MeshShade reaches 1.5.
  return {std::min(c[0] * f, 1.0f), std::min(c[1] * f, 1.0f), std::min(c[2] * f, 1.0f)};
}

int IterationsOf(const Tree& tree) {
  return PreviewIterationLists(tree);
}

void EnsureRanges(PrelitModel& m, int n) {
  // The ranges need n+2 slots: 0 for leaves, 1..n for iterations and n+1 for low-resolution
  // leaves. This only grows the list and keeps any ranges already set.
  if (static_cast<int>(m.Ranges.size()) < n + 2) m.Ranges.resize(static_cast<std::size_t>(n + 2));
}

template <class Build>
void Guarded(UserInterface& ui, const char* name, PrelitModel& m, int n, Build build) {
  try {
    build();
  } catch (const std::exception& e) {
    // Any failure empties the whole model, the skin included, then clears the progress bar and
    // reports the error under the builder's name.
    ResetPrelitModel(m, n);
    ui.SetProgress(-1, "");
    ui.ReportError(name, e.what());
  }
}

}  // namespace

std::array<float, 3> PrelitLineColour(int i) {
  static constexpr std::array<std::array<float, 3>, 10> colours = {{
      {1, 0, 0},
      {1, 1, 0},
      {0.5f, 0.75f, 1},
      {0.2f, 1, 0.2f},
      {1, 0, 1},
      {1, 0.5f, 0},
      {0, 1, 0},
      {0, 0, 1},
      {0.5f, 0, 1},
      {0, 0, 0},
  }};
  // The index is (i-1) mod 10 made non-negative: i=1 and i=11 both give red, and i=0 gives black.
  return colours[static_cast<std::size_t>((((i - 1) % 10) + 10) % 10)];
}

float MeshShade(const Vector3& normal) {
  // A cosine of -1..1 maps to 0..1, then the square root lifts the dim side. A normal facing the
  // light gives 1.5 (clamped later by Scaled), and a perpendicular normal gives about 1.06.
  return std::sqrt((Cosine(normal) + 1) / 2) * 1.5f;
}

float LeafShade(const Vector3& normal) {
  // Leaves range from 0.4 (facing away) to 1.4 (facing the light).
  return (Cosine(normal) + 1) / 2 + 0.4f;
}

void ResetPrelitModel(PrelitModel& m, int iterationCount) {
  m.Chunks.clear();
  // A negative count is treated as 0, leaving the two leaf slots.
  m.Ranges.assign(static_cast<std::size_t>(std::max(iterationCount, 0) + 2), ChunkRange{});
  m.MeshBuilt = false;
  m.MeshChunkCount = 0;
}

void BuildDirectXSkeleton(const Tree& tree, UserInterface& ui, bool silhouette, PrelitModel& m) {
  const int n = IterationsOf(tree);
  Guarded(ui, "BuildDirectXSkeleton", m, n, [&] {
    // Only the chunks are cleared here; the ranges stay as they were.
    m.Chunks.clear();
    EnsureRanges(m, n);
    ui.SetProgress(0, "Generating Simple DirectX View...");
    ChunkWriter out(m);
    const int b = tree.BranchCount();
    for (int i = 1; i <= n; ++i) {
      out.StartChunk();
      const std::array<float, 3> colour =
          silhouette ? std::array<float, 3>{0, 0, 0} : PrelitLineColour(i);
      for (int k = 1; k <= b; ++k) {
        // Progress is updated every 50 branches.
        if (k % 50 == 0) ui.SetProgress(BranchBuildProgress(i, k, b, n), "");
        const SkelBranch& branch = tree.Branches[k];
        if (branch.IterationIndex != i) continue;
        // Nodes are numbered from 1, so a branch draws NodeCount-1 segments, from node j to node
        // j+1.
        for (int j = 1; j < branch.NodeCount(); ++j) {
          out.BeginPrimitive();
          out.Add(branch.Nodes[j].Position, colour);
          out.Add(branch.Nodes[j + 1].Position, colour);
        }
      }
    }
    ui.SetProgress(-1, "");
  });
  m.MeshBuilt = false;
}

void InitGeometry(const Tree& tree, UserInterface& ui, bool silhouette, PrelitModel& m) {
  const int n = IterationsOf(tree);
  Guarded(ui, "InitGeometry", m, n, [&] {
    ResetPrelitModel(m, n);
    ui.SetProgress(0, "Generating DirectX Model...");
    ChunkWriter out(m);
    const std::array<float, 3> plain = PreviewMaterialColour(tree, TrunkSlot);
    const int b = tree.BranchCount();
    for (int i = 1; i <= n; ++i) {
      // Iterations without ExportMesh get no chunk and keep the range they already had.
      if (!tree.It(i).ExportMesh) continue;
      out.StartChunk();
      // First is the number of the chunk just started, counted from 1 as ChunksForFrame counts.
      m.Ranges[static_cast<std::size_t>(i)].First = m.ChunkCount();
      for (int k = 1; k <= b; ++k) {
        if (k % 50 == 0) ui.SetProgress(BranchBuildProgress(i, k, b, n), "");
        const SkelBranch& branch = tree.Branches[k];
        if (branch.IterationIndex != i || !HasSkin(branch)) continue;
        const auto add = [&](int r, int s) {
          const MeshVertex& v = branch.Vertex(r, s);
          out.Add(v.Position,
                  silhouette ? std::array<float, 3>{0, 0, 0} : Scaled(plain, MeshShade(v.Normal)),
                  v.U, v.V);
        };
        for (int r = 0; r + 1 < branch.RingCount; ++r) {
          for (int s = 0; s < branch.Sides; ++s) {
            // Each quad between ring r and ring r+1 is split into two triangles that share the
            // diagonal (r,s)-(r+1,s+1). Each triangle begins its own primitive, so the pair may
            // fall into different chunks.
            out.BeginPrimitive();
            add(r, s);
            add(r + 1, s);
            add(r + 1, s + 1);
            out.BeginPrimitive();
            add(r, s);
            add(r + 1, s + 1);
            add(r, s + 1);
          }
        }
      }
      m.Ranges[static_cast<std::size_t>(i)].Last = m.ChunkCount();
    }
    ui.SetProgress(-1, "");
    // This is reached only when nothing threw; after a failure the reset leaves MeshBuilt false.
    m.MeshBuilt = true;
    m.MeshChunkCount = m.ChunkCount();
  });
}

void InitLeafGeometry(const Tree& tree, UserInterface& ui, bool silhouette, PrelitModel& m) {
  const int n = IterationsOf(tree);
  Guarded(ui, "InitLeafGeometry", m, n, [&] {
    EnsureRanges(m, n);
    // Earlier leaf chunks are dropped and the skin is kept. The min guards against a skin count
    // above the chunks now held; with no skin built the count is 0 and everything goes.
    m.Chunks.resize(static_cast<std::size_t>(std::min(m.MeshChunkCount, m.ChunkCount())));
    ChunkWriter out(m);
    out.StartChunk();
    m.Ranges[0].First = m.ChunkCount();
    ui.SetProgress(0, "Generating DirectX Leaves...");
    const std::array<float, 3> plain = PreviewMaterialColour(tree, LeafSlot);
    const int leafCount = tree.LeafCount();
    for (int i = 1; i <= leafCount; ++i) {
      // The division is safe here: this line runs only once i reaches 100, so leafCount is at
      // least 100.
      if (i % 100 == 0) ui.SetProgress(static_cast<float>(100.0 * i / leafCount), "");
      const Leaf& leaf = tree.Leaves[i];
      // Last is clamped to the vertices present. The leaf is drawn as a fan from vertex 0, so
      // last=3 gives (0,1,2) and (0,2,3), and no vertices gives no triangles.
      const int last = std::min<int>(leaf.LastVertex, static_cast<int>(leaf.Vertices.size()) - 1);
      const auto add = [&](int k) {
        const MeshVertex& v = leaf.Vertices[static_cast<std::size_t>(k)];
        out.Add(v.Position,
                silhouette ? std::array<float, 3>{0, 0, 0} : Scaled(plain, LeafShade(v.Normal)),
                v.U, v.V);
      };
      for (int j = 1; j + 1 <= last; ++j) {
        out.BeginPrimitive();
        add(0);
        add(j);
        add(j + 1);
      }
    }
    m.Ranges[0].Last = m.ChunkCount();
    ui.SetProgress(-1, "");
  });
}

void InitLRLeafGeometry(const Tree& tree, UserInterface& ui, PrelitModel& m) {
  const int n = IterationsOf(tree);
  Guarded(ui, "InitLRLeafGeometry", m, n, [&] {
    EnsureRanges(m, n);
    ui.SetProgress(0, "Generating DirectX Low Res Leaves...");
    ChunkWriter(m).StartChunk();  // stays empty: there are no low-resolution leaves
    // The range covers just the empty chunk started above.
    m.Ranges[static_cast<std::size_t>(n + 1)] = {m.ChunkCount(), m.ChunkCount()};
    ui.SetProgress(-1, "");
  });
}

PrelitFrameChunks ChunksForFrame(const PrelitModel& m, bool fast, int fastDraw,
                                 int iterationCount) {
  PrelitFrameChunks frame;
  const int count = m.ChunkCount();
  // Without a skin, every chunk is drawn as lines, numbered from 1.
  if (!m.MeshBuilt) {
    frame.Lines = true;
    for (int k = 1; k <= count; ++k) frame.Chunks.push_back(k);
    return frame;
  }
  // Only iterations that have a range slot are read.
  const int n = std::min(iterationCount, static_cast<int>(m.Ranges.size()) - 2);
  const int meshLast = fast ? std::min(fastDraw, n) : n;
  const auto addRange = [&](const ChunkRange& r, int step) {
    if (r.First < 1) return;
    for (int k = r.First; k <= std::min(r.Last, count); k += step) frame.Chunks.push_back(k);
  };
  for (int i = 1; i <= meshLast; ++i) addRange(m.Ranges[static_cast<std::size_t>(i)], 1);
  // In fast mode the leaves are thinned to every fourth chunk, unless fastDraw already covers
  // every iteration.
  if (!m.Ranges.empty()) addRange(m.Ranges[0], (fast && fastDraw != n) ? 4 : 1);
  return frame;
}

PrelitView PrelitViewOf(const PreviewCamera& c) {
  const double d = c.Distance;
  const double yaw = c.Yaw * DegreesToRadians;
  const double pitch = c.Pitch * DegreesToRadians;
  PrelitView view;
  view.Far = d + 1;
  // The eye sits on a sphere of radius d around the origin, raised by 0.4. With d=1 the near plane
  // falls to the 0.0002 floor and the far plane is at 2.
  view.Near = std::max(d - 1.5, 0.0002);
  view.Eye = {d * std::cos(yaw) * std::cos(pitch), 0.4 + d * std::sin(pitch),
              d * std::sin(yaw) * std::cos(pitch)};
  view.LookAt = {0, c.LookHeight, 0};
  return view;
}

double EyeDepthOfDepthValue(const PrelitView& view, double d) {
  // Maps a depth-buffer value back to eye distance: 0 gives Near, and 1 gives Near/(Near/Far) =
  // Far.
  return view.Near / (1 - d * (view.Far - view.Near) / view.Far);
}

int DeviceKindOf(const std::string& setting) {
  const char* text = setting.c_str();
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  // Only the leading integer is read, so "3abc" gives 3; text that does not start with a number
  // gives 0.
  if (end == text) return 0;
  return static_cast<int>(std::clamp<long>(value, -1000, 1000));
}

std::vector<PrelitVertex> PrelitGrid() {
  std::vector<PrelitVertex> lines;
  const auto add = [&](float x, float z, std::array<float, 3> c) {
    // The grid is drawn slightly below y=0.
    lines.push_back({x, -0.002f, z, c[0], c[1], c[2], 1, 0, 0});
  };
  // This makes 17 lines each way, 0.05 apart, spanning -0.4..0.4: green lines run along Z and red
  // lines along X.
  for (int k = -8; k <= 8; ++k) {
    const float at = k * 0.05f;
    add(at, -0.4f, {0.4f, 0.8f, 0.4f});
    add(at, 0.4f, {0.4f, 0.8f, 0.4f});
  }
  for (int k = -8; k <= 8; ++k) {
    const float at = k * 0.05f;
    add(-0.4f, at, {0.8f, 0.4f, 0.4f});
    add(0.4f, at, {0.8f, 0.4f, 0.4f});
  }
  return lines;
}

std::vector<PrelitVertex> PrelitAxes() {
  std::vector<PrelitVertex> lines;
  const auto line = [&](std::array<float, 3> a, std::array<float, 3> b, std::array<float, 3> ca,
                        std::array<float, 3> cb) {
    lines.push_back({a[0], a[1], a[2], ca[0], ca[1], ca[2], 1, 0, 0});
    lines.push_back({b[0], b[1], b[2], cb[0], cb[1], cb[2], 1, 0, 0});
  };
  // Each axis is 0.2 long, with an arrow head of four lines to points 85% along and 0.015 off the
  // axis.
  const float l = 0.2f, h = 0.85f * l, w = 0.075f * l;
  const std::array<float, 3> red{1, 0, 0}, green{0, 1, 0}, lightBlue{0, 0.5f, 1}, blue{0, 0, 1};
  line({0, 0, 0}, {l, 0, 0}, red, red);
  for (auto e : {std::array<float, 3>{h, w, 0}, {h, -w, 0}, {h, 0, w}, {h, 0, -w}}) {
    line({l, 0, 0}, e, red, red);
  }
  line({0, 0, 0}, {0, l, 0}, lightBlue, lightBlue);
  for (auto e : {std::array<float, 3>{0, h, w}, {0, h, -w}, {w, h, 0}, {-w, h, 0}}) {
    line({0, l, 0}, e, lightBlue, blue);  // the arrow head's ends pure blue
  }
  line({0, 0, 0}, {0, 0, l}, green, green);
  for (auto e : {std::array<float, 3>{0, w, h}, {0, -w, h}, {w, 0, h}, {-w, 0, h}}) {
    line({0, 0, l}, e, green, green);
  }
  return lines;
}

}  // namespace grove
