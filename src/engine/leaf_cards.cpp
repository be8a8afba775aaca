/*
 * Turns a Tree's leaves into real-time geometry: whole fans for each shown leaf, a thinned set of
 * cards over each leaf's outline box, and the picture such a card carries. Shown decides which
 * leaf records count. For cards, OutlineOf and BoxOfOutline give the outline's box in the leaf's
 * own frame, and LeafCards maps it through the leaf's axes and size into file space.
 * DrawLeafPicture fills the outline of iteration 1 with 4 × 4 samples a pixel, in rows from the
 * top, matching the cards' texture coordinates (X, 1 − Z).
 */
#include "engine/leaf_cards.h"

#include <algorithm>
#include <cmath>

#include "engine/surface_normals.h"
#include "generation/world_scale.h"
#include "model/geometry.h"

namespace grove {
namespace {

// A fan needs vertices 0..LastVertex with LastVertex at least 2, which gives one triangle or more.
bool Shown(const Leaf& leaf) {
  return !leaf.Vertices.empty() && leaf.LastVertex > 1;
}

// The iteration whose outline a leaf took.
const Iteration* OutlineOf(const Tree& tree, const Leaf& leaf) {
  // Bounding by both the count and the vector's size keeps It() within the iterations present. An
  // index out of range falls back to iteration 1, and with none the leaf gets null and LeafCards
  // skips it.
  const int n = std::min<int>(tree.IterationCount, tree.Iterations.size());
  if (leaf.IterationIndex >= 1 && leaf.IterationIndex <= n) return &tree.It(leaf.IterationIndex);
  return n >= 1 ? &tree.It(1) : nullptr;
}

struct OutlineBox {
  double MinX = 0, MaxX = 0, MinZ = 0, MaxZ = 0;
};
// Non-finite nodes are skipped. If every node is, the box stays all zeros, a single point.
OutlineBox BoxOfOutline(const Iteration& it) {
  OutlineBox b;
  bool first = true;
  for (const LeafNode& n : it.LeafNodes) {
    if (!std::isfinite(n.X) || !std::isfinite(n.Z)) continue;
    b.MinX = first ? n.X : std::min(b.MinX, n.X);
    b.MaxX = first ? n.X : std::max(b.MaxX, n.X);
    b.MinZ = first ? n.Z : std::min(b.MinZ, n.Z);
    b.MaxZ = first ? n.Z : std::max(b.MaxZ, n.Z);
    first = false;
  }
  return b;
}

void Put(float to[3], const std::array<float, 3>& from) {
  std::copy(from.begin(), from.end(), to);
}

}  // namespace

int64_t ShownLeafCount(const Tree& tree) {
  int64_t n = 0;
  for (const Leaf& leaf : tree.Leaves) n += Shown(leaf);
  return n;
}

EngineMesh LeafFans(const Tree& tree) {
  EngineMesh mesh;
  const double scale = FileScale(tree);
  // Leaf records run from 1 to LeafCount, and index 0 is not read.
  for (int i = 1; i <= tree.LeafCount(); ++i) {
    const Leaf& leaf = tree.Leaves[i];
    if (!Shown(leaf)) continue;
    const uint32_t first = static_cast<uint32_t>(mesh.Vertices.size());
    const Vector3 n = LeafPlaneNormal(leaf, scale);  // already in file space
    const std::array<float, 3> normal{static_cast<float>(n.X), static_cast<float>(n.Y),
                                      static_cast<float>(n.Z)};
    for (int j = 0; j <= leaf.LastVertex; ++j) {
      const MeshVertex& v = leaf.Vertices[static_cast<std::size_t>(j)];
      EngineVertex e;
      Put(e.Position, FilePoint(v.Position, scale));
      Put(e.Normal, normal);
      e.UV[0] = v.U;
      // V is flipped so rows run from the top, as in DrawLeafPicture.
      e.UV[1] = 1.0f - v.V;
      mesh.Vertices.push_back(e);
      mesh.Sources.push_back({SourceKind::Leaf, i, j});
    }
    // A fan about vertex 0: for LastVertex 4 the triangles are (0,1,2), (0,2,3) and (0,3,4).
    for (uint32_t l = 1; l + 1 <= static_cast<uint32_t>(leaf.LastVertex); ++l)
      mesh.Indices.insert(mesh.Indices.end(), {first, first + l, first + l + 1});
  }
  return mesh;
}

EngineMesh LeafCards(const Tree& tree, double keep) {
  EngineMesh mesh;
  // Clamping keeps the power below finite. For example, keep 0.25 gives grow = 0.25^-0.25 ≈ 1.41
  // each way, which doubles the card's area where the whole left-out area would need four times.
  keep = std::clamp(keep, 1e-6, 1.0);
  // A kept card stands for the leaves left out around it, but those overlapped it and each
  // other: growing it by their whole area (1 / sqrt(keep) each way) covers well beyond the
  // outline they made, most of all round the edge of a clump. The fourth root keeps the
  // outline closest where each level is first shown.
  const double grow = std::pow(keep, -0.25);
  const double scale = FileScale(tree);
  const double unitsPerMillimetre = SkeletonUnitsPerMetre(tree) / 1000;
  // Each shown leaf adds keep, and one is kept whenever the share reaches 1. With keep 0.25 the
  // share starts at 0.75, so leaf 1 reaches 1.0 and is kept. The next three bring it to 0.25, 0.5
  // and 0.75, and the fifth is kept: one in four.
  double share = 1 - keep;  // the first shown leaf is always kept
  for (int i = 1; i <= tree.LeafCount(); ++i) {
    const Leaf& leaf = tree.Leaves[i];
    if (!Shown(leaf)) continue;
    share += keep;
    if (share < 1) continue;
    share -= 1;
    const Iteration* it = OutlineOf(tree, leaf);
    if (it == nullptr || it->LeafNodes.empty()) continue;
    const OutlineBox box = BoxOfOutline(*it);
    const LeafNode& stalk = it->LeafNodes[0];
    // Outline units are scaled by the leaf's size, taken in millimetres, into skeleton units.
    const double s = leaf.Size * unitsPerMillimetre;
    // Corner (x, z) of the outline's box in the leaf's frame, grown about the box's centre.
    const double cx = (box.MinX + box.MaxX) / 2, cz = (box.MinZ + box.MaxZ) / 2;
    const double xs[4] = {box.MinX, box.MaxX, box.MaxX, box.MinX};
    const double zs[4] = {box.MinZ, box.MinZ, box.MaxZ, box.MaxZ};
    const Vector3 n = LeafPlaneNormal(leaf, scale);  // already in file space
    const std::array<float, 3> normal{static_cast<float>(n.X), static_cast<float>(n.Y),
                                      static_cast<float>(n.Z)};
    const uint32_t first = static_cast<uint32_t>(mesh.Vertices.size());
    for (int c = 0; c < 4; ++c) {
      // Offsets are measured from the stalk node so that the stalk lands on leaf.Position, with Z
      // along LengthAxis and X along WidthAxis.
      const double x = cx + (xs[c] - cx) * grow, z = cz + (zs[c] - cz) * grow;
      const Vector3 along = Scale(leaf.LengthAxis, (z - stalk.Z) * s);
      const Vector3 across = Scale(leaf.WidthAxis, (x - stalk.X) * s);
      EngineVertex e;
      Put(e.Position, FilePoint(Add(leaf.Position, Add(along, across)), scale));
      Put(e.Normal, normal);
      // Texture coordinates use the ungrown corners, so the whole picture stretches over the grown
      // card.
      e.UV[0] = static_cast<float>(xs[c]);
      e.UV[1] = static_cast<float>(1 - zs[c]);
      mesh.Vertices.push_back(e);
      mesh.Sources.push_back({SourceKind::Leaf, i, c});
    }
    // Wound to face the leaf's normal.
    const EngineVertex* v = &mesh.Vertices[first];
    const Vector3 a{v[1].Position[0] - v[0].Position[0], v[1].Position[1] - v[0].Position[1],
                    v[1].Position[2] - v[0].Position[2]};
    const Vector3 b{v[2].Position[0] - v[0].Position[0], v[2].Position[1] - v[0].Position[1],
                    v[2].Position[2] - v[0].Position[2]};
    const Vector3 g = Cross(a, b);
    // When the first triangle's winding normal points against the leaf's normal, both triangles
    // are flipped.
    if (g.X * normal[0] + g.Y * normal[1] + g.Z * normal[2] >= 0)
      mesh.Indices.insert(mesh.Indices.end(),
                          {first, first + 1, first + 2, first, first + 2, first + 3});
    else
      mesh.Indices.insert(mesh.Indices.end(),
                          {first, first + 2, first + 1, first, first + 3, first + 2});
  }
  return mesh;
}

Picture DrawLeafPicture(const Tree& tree, const Picture* texture, const std::array<float, 3>& rgb,
                        int size) {
  Picture p(size, size);
  // Without an iteration, or with fewer than three outline nodes, the picture is returned as
  // constructed.
  if (tree.IterationCount < 1 || tree.Iterations.size() < 1) return p;
  const std::vector<LeafNode>& nodes = tree.It(1).LeafNodes;
  if (nodes.size() < 3) return p;
  // The outline in pixels: x = X × size, y = (1 - Z) × size (rows from the top, as the
  // texture coordinates run).
  std::vector<std::array<double, 2>> poly;
  for (const LeafNode& n : nodes) poly.push_back({n.X * size, (1 - n.Z) * size});
  constexpr int Sub = 4;  // 4 × 4 samples a pixel
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      int inside = 0;
      for (int sy = 0; sy < Sub; ++sy) {
        for (int sx = 0; sx < Sub; ++sx) {
          const double px = x + (sx + 0.5) / Sub, py = y + (sy + 0.5) / Sub;
          bool in = false;
          // Even-odd rule: a sample is inside when a ray toward +x crosses the outline an odd
          // number of times. The strict comparison skips horizontal edges, so the division never
          // meets b[1] == a[1].
          for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
            const auto& a = poly[i];
            const auto& b = poly[j];
            if ((a[1] > py) != (b[1] > py) &&
                px < (b[0] - a[0]) * (py - a[1]) / (b[1] - a[1]) + a[0])
              in = !in;
          }
          inside += in;
        }
      }
      uint8_t* out = p.At(x, y);
      if (texture != nullptr && texture->Width > 0) {
        // Nearest texel by scaling. The min keeps the last pixel within the texture.
        const int tx = std::min(texture->Width - 1, x * texture->Width / size);
        const int ty = std::min(texture->Height - 1, y * texture->Height / size);
        const uint8_t* t = texture->At(tx, ty);
        out[0] = t[0];
        out[1] = t[1];
        out[2] = t[2];
        // For example, 12 of 16 samples inside with t[3] = 128 gives inside = 6, so alpha = 6 ×
        // 255 / 16 = 95.
        inside = inside * t[3] / 255;  // the picture's own alpha cuts too
      } else {
        for (int c = 0; c < 3; ++c)
          out[c] = static_cast<uint8_t>(
              std::lround(std::clamp(rgb[static_cast<std::size_t>(c)], 0.0f, 1.0f) * 255));
      }
      // A count of 0..16 samples maps to alpha 0..255.
      out[3] = static_cast<uint8_t>(inside * 255 / (Sub * Sub));
    }
  }
  return p;
}

}  // namespace grove
