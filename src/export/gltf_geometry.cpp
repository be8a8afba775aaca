#include "export/gltf_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "export/mesh_walk.h"

namespace grove {

namespace {

constexpr std::size_t Align4(std::size_t n) {
  return (n + 3) & ~std::size_t{3};
}

// Places one mesh's arrays from `at` on.
void Place(GltfMeshLayout& mesh, std::size_t at) {
  mesh.WideIndices = mesh.Vertices > 65535;
  const auto v = static_cast<std::size_t>(mesh.Vertices);
  mesh.Positions = at;
  mesh.Normals = mesh.Positions + 12 * v;
  mesh.UVs = mesh.Normals + 12 * v;
  mesh.Indices = mesh.UVs + (mesh.HasUV ? 8 * v : 0);
  mesh.End =
      Align4(mesh.Indices + 3 * static_cast<std::size_t>(mesh.Triangles) * mesh.IndexBytes());
}

struct Vec {
  double x, y, z;
};
Vec Sub(const Vector3& a, const Vector3& b) {
  return {a.X - b.X, a.Y - b.Y, a.Z - b.Z};
}
double Dot(const Vec& a, const Vec& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec Cross(const Vec& a, const Vec& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Length(const Vec& a) {
  return std::sqrt(Dot(a, a));
}
bool Normalize(Vec& a) {
  const double l = Length(a);
  if (!(l > 1e-12) || !std::isfinite(l)) return false;
  a = {a.x / l, a.y / l, a.z / l};
  return true;
}

// Model space to file space: metres, the model's Z mirrored.
void Point(const Vector3& p, double scale, float out[3]) {
  out[0] = static_cast<float>(scale * p.X);
  out[1] = static_cast<float>(scale * p.Y);
  out[2] = static_cast<float>(-scale * p.Z);
}
void Direction(const Vec& d, float out[3]) {
  out[0] = static_cast<float>(d.x);
  out[1] = static_cast<float>(d.y);
  out[2] = static_cast<float>(-d.z);
}

// The outward unit normal of skin vertex (ring, column): the stored normal when it is sound,
// otherwise the direction from the ring's skeleton node to the vertex.
Vec BarkNormal(const SkelBranch& branch, int ring, const MeshVertex& v) {
  Vec n{v.Normal.X, v.Normal.Y, v.Normal.Z};
  const bool sound = Normalize(n);
  Vec radial{0, 0, 0};
  bool hasRadial = false;
  if (ring + 1 <= branch.NodeCount()) {
    radial = Sub(v.Position, branch.Nodes[ring + 1].Position);
    hasRadial = Normalize(radial);
  }
  if (sound && (!hasRadial || Dot(n, radial) > 0)) return n;
  if (hasRadial) return radial;
  Vec axis = Sub(branch.End, branch.Start);
  if (Normalize(axis)) return axis;
  return {0, 1, 0};
}

template <class Index>
void PutTriangle(unsigned char* at, int64_t a, int64_t b, int64_t c) {
  const Index t[3] = {static_cast<Index>(a), static_cast<Index>(b), static_cast<Index>(c)};
  std::memcpy(at, t, sizeof t);
}

void PutTriangle(unsigned char* data, const GltfMeshLayout& mesh, int64_t triangle, int64_t a,
                 int64_t b, int64_t c) {
  unsigned char* at =
      data + mesh.Indices + static_cast<std::size_t>(triangle) * 3 * mesh.IndexBytes();
  if (mesh.WideIndices)
    PutTriangle<uint32_t>(at, a, b, c);
  else
    PutTriangle<uint16_t>(at, a, b, c);
}

// Writes vertex k's position, normal and texture coordinate; glTF's V runs downwards.
void PutVertex(unsigned char* data, const GltfMeshLayout& mesh, int64_t k, const float p[3],
               const float n[3], const MeshVertex& v) {
  const auto i = static_cast<std::size_t>(k);
  std::memcpy(data + mesh.Positions + 12 * i, p, 12);
  std::memcpy(data + mesh.Normals + 12 * i, n, 12);
  if (mesh.HasUV) {
    const float uv[2] = {v.U, 1.0f - v.V};
    std::memcpy(data + mesh.UVs + 8 * i, uv, 8);
  }
}

void FillBark(Tree& tree, UserInterface& ui, GltfGeometry& plan, unsigned char* data) {
  const GltfMeshLayout& mesh = plan.Bark;
  int64_t base = 0;
  int64_t triangle = 0;
  for (GltfBarkPrefix& prefix : plan.BarkLevels) {
    GltfBounds bounds;
    StartLevelSection(ui, prefix.Level, " Vertices...");
    ForEachLevelBranch(tree, ui, prefix.Level, [&](const SkelBranch& branch, int) {
      const int64_t first = base + branch.FirstVertex;
      int64_t k = first;
      for (int r = 0; r < branch.RingCount; ++r) {
        for (int c = 0; c <= branch.Sides; ++c, ++k) {
          const MeshVertex& v = branch.Vertex(r, c);
          float p[3], n[3];
          Point(v.Position, plan.Scale, p);
          Direction(BarkNormal(branch, r, v), n);
          bounds.Add(p);
          PutVertex(data, mesh, k, p, n, v);
        }
      }
      // The skin's quads as the other exports write them, turned over: after the mirror they
      // run counter-clockwise seen from outside.
      const int rows = QuadRows(branch);
      for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < branch.Sides; ++c) {
          const QuadCorners q = QuadAt(branch, r, c);
          PutTriangle(data, mesh, triangle++, base + q.A, base + q.D, base + q.B);
          PutTriangle(data, mesh, triangle++, base + q.A, base + q.B, base + q.A + 1);
        }
      }
    });
    base = prefix.Vertices;
    prefix.Bounds = bounds;
  }
  GltfBounds all;
  for (GltfBarkPrefix& prefix : plan.BarkLevels) {
    all.Add(prefix.Bounds);
    prefix.Bounds = all;
  }
  plan.Bark.Bounds = all;
}

// The leaf plane's normal, facing the side its fan (0, l, l + 1) winds counter-clockwise.
Vec LeafNormal(const Leaf& leaf, double scale) {
  Vec sum{0, 0, 0};
  float p0[3];
  Point(leaf.Vertices[0].Position, scale, p0);
  for (int l = 1; l + 1 <= leaf.LastVertex; ++l) {
    float a[3], b[3];
    Point(leaf.Vertices[static_cast<std::size_t>(l)].Position, scale, a);
    Point(leaf.Vertices[static_cast<std::size_t>(l + 1)].Position, scale, b);
    const Vec c = Cross({double(a[0]) - p0[0], double(a[1]) - p0[1], double(a[2]) - p0[2]},
                        {double(b[0]) - p0[0], double(b[1]) - p0[1], double(b[2]) - p0[2]});
    sum = {sum.x + c.x, sum.y + c.y, sum.z + c.z};
  }
  if (Normalize(sum)) return sum;
  Vec face{leaf.FaceAxis.X, leaf.FaceAxis.Y, -leaf.FaceAxis.Z};
  if (Normalize(face)) return face;
  return {0, 1, 0};
}

void FillLeaves(Tree& tree, UserInterface& ui, GltfGeometry& plan, unsigned char* data) {
  GltfMeshLayout& mesh = plan.Leaves;
  int64_t triangle = 0;
  ui.SetProgress(0, "Exporting Leaf Vertices...");
  ForEachLeaf(tree, ui, [&](const Leaf& leaf, int) {
    if (leaf.Vertices.empty()) return;
    const Vec normal = LeafNormal(leaf, plan.Scale);
    const float n[3] = {static_cast<float>(normal.x), static_cast<float>(normal.y),
                        static_cast<float>(normal.z)};
    int64_t k = leaf.FirstVertex;
    for (int j = 0; j <= leaf.LastVertex; ++j, ++k) {
      const MeshVertex& v = leaf.Vertices[static_cast<std::size_t>(j)];
      float p[3];
      Point(v.Position, plan.Scale, p);
      mesh.Bounds.Add(p);
      PutVertex(data, mesh, k, p, n, v);
    }
    const int64_t first = leaf.FirstVertex;
    for (int l = 1; l <= LeafTriangles(leaf); ++l)
      PutTriangle(data, mesh, triangle++, first, first + l, first + l + 1);
  });
}

}  // namespace

void GltfBounds::Add(const float p[3]) {
  for (int i = 0; i < 3; ++i) {
    Min[i] = Empty ? p[i] : std::min(Min[i], p[i]);
    Max[i] = Empty ? p[i] : std::max(Max[i], p[i]);
  }
  Empty = false;
}

void GltfBounds::Add(const GltfBounds& other) {
  if (other.Empty) return;
  Add(other.Min.data());
  Add(other.Max.data());
}

GltfGeometry PlanGltfGeometry(Tree& tree, std::size_t start) {
  GltfGeometry plan;
  plan.Scale = tree.TreeHeight / tree.MaxY;
  for (int level = 1; level <= tree.IterationCount; ++level) {
    const LevelStats stats = NumberLevel(tree, level);
    if (!tree.It(level).ExportMesh || stats.NF == 0) continue;
    plan.Bark.Vertices += stats.NV;
    plan.Bark.Triangles += stats.NF;
    if (tree.It(level).ExportUV) plan.Bark.HasUV = true;
    plan.BarkLevels.push_back({level, plan.Bark.Vertices, plan.Bark.Triangles, {}});
  }
  const LeafStats leaves = NumberLeaves(tree);
  if (leaves.NFL > 0) {
    plan.Leaves.Vertices = leaves.NVL;
    plan.Leaves.Triangles = leaves.NFL;
    plan.Leaves.HasUV = true;
  }
  Place(plan.Bark, Align4(start));
  Place(plan.Leaves, plan.Bark.End);
  plan.Size = plan.Leaves.End - Align4(start);
  return plan;
}

void FillGltfGeometry(Tree& tree, UserInterface& ui, GltfGeometry& plan, unsigned char* data) {
  // the padding after each index array
  if (plan.Bark.Triangles > 0) std::memset(data + plan.Bark.End - 4, 0, 4);
  if (plan.Leaves.Triangles > 0) std::memset(data + plan.Leaves.End - 4, 0, 4);
  if (plan.Bark.Triangles > 0) FillBark(tree, ui, plan, data);
  if (plan.Leaves.Triangles > 0) FillLeaves(tree, ui, plan, data);
}

}  // namespace grove
