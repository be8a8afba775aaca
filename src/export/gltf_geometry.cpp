/*
 * Plans and writes a tree's glTF geometry. PlanGltfGeometry counts the bark's vertices and
 * triangles level by level, counts the leaves, and places each mesh's vertex array and then its
 * index array in the buffer. MeasureGltfBounds fills in the per-level and per-mesh bounds that the
 * accessors need. WriteGltfGeometry then streams bark vertices for every level, bark indices and
 * padding, then leaf vertices, leaf indices and padding. The write relies on the plan's counts,
 * WideIndices and Scale, so the plan must come first.
 */
#include "export/gltf_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/bark_layout.h"
#include "engine/engine_frame.h"
#include "engine/surface_normals.h"
#include "export/gltf_wind.h"
#include "export/mesh_walk.h"
#include "export/piece_walk.h"

namespace grove {

namespace {

// Rounds up to a multiple of four, e.g. 13 becomes 16 and 16 stays 16.
constexpr std::size_t Align4(std::size_t n) {
  return (n + 3) & ~std::size_t{3};
}

// Places one mesh's arrays from `at` on.
void Place(GltfMeshLayout& mesh, std::size_t at) {
  // With more than 65535 vertices the indices are written as 32-bit words, otherwise as 16-bit
  // ones.
  mesh.WideIndices = mesh.Vertices > 65535;
  mesh.VertexData = at;
  // The index array follows the vertex array directly and ends on a four-byte boundary, e.g.
  // indices at 1000 with 5 triangles of 2-byte indices (30 bytes) give End 1032.
  mesh.Indices = mesh.VertexData + mesh.Stride() * static_cast<std::size_t>(mesh.Vertices);
  mesh.End =
      Align4(mesh.Indices + 3 * static_cast<std::size_t>(mesh.Triangles) * mesh.IndexBytes());
}

// One vertex as the file holds it: position, normal, (with UVs) the texture coordinate, and
// the wind data, which is set once for the vertices that share it (a ring, a leaf).
class VertexRecord {
 public:
  // One record is reused for many vertices; the wind bytes at wind_ keep their value between Put
  // calls, so SetWind is needed only once per ring or leaf.
  explicit VertexRecord(const GltfMeshLayout& mesh)
      : uv_(mesh.HasUV), wind_(mesh.WindOffset()), stride_(mesh.Stride()) {}

  void SetWind(const WindVertex& w, double scale) { PutGltfWind(bytes_ + wind_, w, scale); }
  void SetFlutter(float flutter) { PutGltfFlutter(bytes_ + wind_, flutter); }

  // glTF's V runs downwards.
  template <class Sink>
  void Put(Sink& out, const float p[3], const float n[3], const MeshVertex& v) {
    // Copies 32 bytes with UVs, else 24; the wind bytes after them are untouched, and stride_
    // bytes are written in all. V 0.25 becomes 0.75.
    const float head[8] = {p[0], p[1], p[2], n[0], n[1], n[2], v.U, 1.0f - v.V};
    if (uv_)
      std::memcpy(bytes_, head, 32);
    else
      std::memcpy(bytes_, head, 24);
    out.Put(std::string_view(bytes_, stride_));
  }

 private:
  bool uv_;
  std::size_t wind_, stride_;
  // Sized for the largest record and zeroed, so bytes a shorter layout does not set stay zero.
  char bytes_[32 + GltfLeafWindBytes] = {};
};

template <class Sink>
void PutTriangle(Sink& out, bool wide, int64_t a, int64_t b, int64_t c) {
  // The 16-bit casts keep the values because narrow indices are only chosen for meshes of at most
  // 65535 vertices.
  if (wide) {
    const uint32_t t[3] = {static_cast<uint32_t>(a), static_cast<uint32_t>(b),
                           static_cast<uint32_t>(c)};
    out.Put(std::string_view(reinterpret_cast<const char*>(t), sizeof t));
  } else {
    const uint16_t t[3] = {static_cast<uint16_t>(a), static_cast<uint16_t>(b),
                           static_cast<uint16_t>(c)};
    out.Put(std::string_view(reinterpret_cast<const char*>(t), sizeof t));
  }
}

// Pads a section to four bytes, e.g. 30 bytes written need 2 zeros.
void PadTo4(ExportFile& f, std::size_t written) {
  static constexpr char Zeros[4] = {0, 0, 0, 0};
  f.Put(std::string_view(Zeros, Align4(written) - written));
}

void WriteBark(Tree& tree, UserInterface& ui, const GltfGeometry& plan, ExportFile& f) {
  const GltfMeshLayout& mesh = plan.Bark;
  for (const GltfBarkPrefix& prefix : plan.BarkLevels) {
    StartLevelSection(ui, prefix.Level, " Vertices...");
    // Each ring holds Sides + 1 vertices, the first column repeated at the seam.
    EachLevelBranch(tree, ui, prefix.Level, f, [&](auto& sink, const SkelBranch& branch, int k) {
      auto& out = sink;
      const MeshVertex* v = branch.Vertices.data();
      VertexRecord vertex(mesh);
      for (int r = 0; r < branch.RingCount; ++r) {
        vertex.SetWind(RingWind(tree, plan.Wind, k, r), plan.Scale);
        for (int c = 0; c <= branch.Sides; ++c, ++v) {
          float p[3], n[3];
          EnginePoint(v->Position, plan.Scale, p);
          EngineDirection(OutwardBarkNormal(branch, r, *v), n);
          vertex.Put(out, p, n, *v);
        }
      }
    });
  }
  // The prefixes count vertices cumulatively, so each level's quad corners are shifted past the
  // vertices of the levels before it.
  int64_t base = 0;
  for (const GltfBarkPrefix& prefix : plan.BarkLevels) {
    StartLevelSection(ui, prefix.Level, " Faces Indices...");
    EachLevelBranch(tree, ui, prefix.Level, f, [&](auto& sink, const SkelBranch& branch, int) {
      // The skin's quads as the other exports write them, turned over: after the mirror they
      // run counter-clockwise seen from outside.
      auto& out = sink;
      const int rows = QuadRows(branch);
      for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < branch.Sides; ++c) {
          const QuadCorners q = QuadAt(branch, r, c);
          PutTriangle(out, mesh.WideIndices, base + q.A, base + q.D, base + q.B);
          PutTriangle(out, mesh.WideIndices, base + q.A, base + q.B, base + q.A + 1);
        }
      }
    });
    base = prefix.Vertices;
  }
  PadTo4(f, 3 * static_cast<std::size_t>(mesh.Triangles) * mesh.IndexBytes());
}

void WriteLeaves(Tree& tree, UserInterface& ui, const GltfGeometry& plan, ExportFile& f) {
  const GltfMeshLayout& mesh = plan.Leaves;
  ui.SetProgress(0, "Exporting Leaf Vertices...");
  // One plane normal and one shared wind frame per leaf; only the flutter changes from vertex to
  // vertex.
  EachLeaf(tree, ui, f, [&](auto& sink, const Leaf& leaf, int i) {
    if (leaf.Vertices.empty()) return;
    auto& out = sink;
    const Vector3 normal = LeafPlaneNormal(leaf, plan.Scale);
    const float n[3] = {static_cast<float>(normal.X), static_cast<float>(normal.Y),
                        static_cast<float>(normal.Z)};
    const LeafWindFrame frame = MeasureLeafWind(tree, plan.Wind, i);
    VertexRecord vertex(mesh);
    vertex.SetWind(frame.Shared, plan.Scale);
    for (int j = 0; j <= leaf.LastVertex; ++j) {
      const MeshVertex& v = leaf.Vertices[static_cast<std::size_t>(j)];
      float p[3];
      EnginePoint(v.Position, plan.Scale, p);
      vertex.SetFlutter(LeafVertexWind(frame, leaf, j).Flutter);
      vertex.Put(out, p, n, v);
    }
  });
  ui.SetProgress(0, "Exporting Leaf Face Indices...");
  EachLeaf(tree, ui, f, [&](auto& sink, const Leaf& leaf, int) {
    if (leaf.Vertices.empty()) return;
    auto& out = sink;
    const int64_t first = leaf.FirstVertex;
    // A fan around the first vertex: 4 vertices with 2 triangles give (f, f+1, f+2) and (f, f+2,
    // f+3).
    for (int l = 1; l <= LeafTriangles(leaf); ++l)
      PutTriangle(out, mesh.WideIndices, first, first + l, first + l + 1);
  });
  PadTo4(f, 3 * static_cast<std::size_t>(mesh.Triangles) * mesh.IndexBytes());
}

}  // namespace

// The first point added sets both corners; later points only widen them.
void GltfBounds::Add(const float p[3]) {
  for (int i = 0; i < 3; ++i) {
    Min[i] = Empty ? p[i] : std::min(Min[i], p[i]);
    Max[i] = Empty ? p[i] : std::max(Max[i], p[i]);
  }
  Empty = false;
}

// Adding the other box's two corners gives the union of both boxes.
void GltfBounds::Add(const GltfBounds& other) {
  if (other.Empty) return;
  Add(other.Min.data());
  Add(other.Max.data());
}

GltfGeometry PlanGltfGeometry(Tree& tree, std::size_t start) {
  GltfGeometry plan;
  plan.Scale = EngineScale(tree);
  // The counts are overwritten at each level, so after the loop they hold the last prefix, which
  // covers all levels; UVs are on if any level exports them.
  for (const BarkLevel& level : LayOutBark(tree)) {
    plan.Bark.Vertices = level.Vertices;
    plan.Bark.Triangles = level.Triangles;
    if (tree.It(level.Level).ExportUV) plan.Bark.HasUV = true;
    plan.BarkLevels.push_back({level.Level, level.Vertices, level.Triangles, {}});
  }
  const LeafStats leaves = NumberLeaves(tree);
  if (leaves.NFL > 0) {
    plan.Leaves.Vertices = leaves.NVL;
    plan.Leaves.Triangles = leaves.NFL;
    plan.Leaves.HasUV = true;
    plan.Leaves.HasLeafPhase = true;
  }
  plan.Wind = MeasureTreeWind(tree);
  // The bark starts at the aligned start (10 becomes 12) and the leaves directly at the bark's
  // end; Size is measured from that aligned start.
  Place(plan.Bark, Align4(start));
  Place(plan.Leaves, plan.Bark.End);
  plan.Size = plan.Leaves.End - Align4(start);
  return plan;
}

void MeasureGltfBounds(Tree& tree, GltfGeometry& plan) {
  GltfBounds all;
  // Each prefix gets the union of its own level and all earlier ones, matching the prefix meshes,
  // which hold the first Vertices of the array.
  for (GltfBarkPrefix& prefix : plan.BarkLevels) {
    GltfBounds level;
    for (int i = 1; i <= tree.BranchCount(); ++i) {
      const SkelBranch& branch = tree.Branches[i];
      if (branch.IterationIndex != prefix.Level) continue;
      const MeshVertex* v = branch.Vertices.data();
      for (int k = 0; k < branch.RingCount * (branch.Sides + 1); ++k, ++v) {
        float p[3];
        EnginePoint(v->Position, plan.Scale, p);
        level.Add(p);
      }
    }
    all.Add(level);
    prefix.Bounds = all;
  }
  plan.Bark.Bounds = all;
  // Reset to empty, so a tree without leaves keeps Empty bounds.
  plan.Leaves.Bounds = {};
  if (plan.Leaves.Triangles == 0) return;
  for (int i = 1; i <= tree.LeafCount(); ++i) {
    const Leaf& leaf = tree.Leaves[i];
    if (leaf.Vertices.empty()) continue;
    for (int j = 0; j <= leaf.LastVertex; ++j) {
      float p[3];
      EnginePoint(leaf.Vertices[static_cast<std::size_t>(j)].Position, plan.Scale, p);
      plan.Leaves.Bounds.Add(p);
    }
  }
}

void WriteGltfGeometry(Tree& tree, UserInterface& ui, const GltfGeometry& plan, ExportFile& f) {
  // Bark before leaves, the order in which Place laid them out.
  if (plan.Bark.Triangles > 0) WriteBark(tree, ui, plan, f);
  if (plan.Leaves.Triangles > 0) WriteLeaves(tree, ui, plan, f);
}

}  // namespace grove
