/*
 * Chooses the unit normals that the exports share for bark and leaves. Each falls back through
 * weaker choices when the preferred vector is degenerate, ending at +Y, so a zero, tiny or
 * non-finite vector is never returned.
 */
#include "engine/surface_normals.h"

#include <cmath>

#include "engine/engine_mesh.h"
#include "model/geometry.h"

namespace grove {
namespace {

double Dot(const Vector3& a, const Vector3& b) {
  return a.X * b.X + a.Y * b.Y + a.Z * b.Z;
}
// Makes a unit vector of a when it has a sound length; false (a unchanged) otherwise.
bool NormalizeIfSound(Vector3& a) {
  const double l = Length(a);
  // Lengths at or below 1e-12, infinite or NaN count as unsound.
  if (!(l > 1e-12) || !std::isfinite(l)) return false;
  a = {a.X / l, a.Y / l, a.Z / l};
  return true;
}

}  // namespace

Vector3 OutwardBarkNormal(const SkelBranch& branch, int ring, const MeshVertex& v) {
  Vector3 n = v.Normal;
  const bool sound = NormalizeIfSound(n);
  Vector3 radial{0, 0, 0};
  bool hasRadial = false;
  if (ring + 1 <= branch.NodeCount()) {
    radial = Subtract(v.Position, branch.Nodes[ring + 1].Position);
    hasRadial = NormalizeIfSound(radial);
  }
  // The stored normal wins unless it points inward, toward the ring's node.
  if (sound && (!hasRadial || Dot(n, radial) > 0)) return n;
  if (hasRadial) return radial;
  Vector3 axis = Subtract(branch.End, branch.Start);
  if (NormalizeIfSound(axis)) return axis;
  return {0, 1, 0};
}

Vector3 LeafPlaneNormal(const Leaf& leaf, double scale) {
  Vector3 sum{0, 0, 0};
  const std::array<float, 3> p0 = FilePoint(leaf.Vertices[0].Position, scale);
  // This sums the cross products of the fan triangles (0, l, l + 1), each twice its triangle's
  // area. Larger triangles weigh more, and one degenerate triangle cannot zero the sum.
  for (int l = 1; l + 1 <= leaf.LastVertex; ++l) {
    const std::array<float, 3> a =
        FilePoint(leaf.Vertices[static_cast<std::size_t>(l)].Position, scale);
    const std::array<float, 3> b =
        FilePoint(leaf.Vertices[static_cast<std::size_t>(l + 1)].Position, scale);
    const Vector3 c = Cross({double(a[0]) - p0[0], double(a[1]) - p0[1], double(a[2]) - p0[2]},
                            {double(b[0]) - p0[0], double(b[1]) - p0[1], double(b[2]) - p0[2]});
    sum = Add(sum, c);
  }
  if (NormalizeIfSound(sum)) return sum;
  // The face axis is mirrored in Z to match file space.
  Vector3 face{leaf.FaceAxis.X, leaf.FaceAxis.Y, -leaf.FaceAxis.Z};
  if (NormalizeIfSound(face)) return face;
  return {0, 1, 0};
}

}  // namespace grove
