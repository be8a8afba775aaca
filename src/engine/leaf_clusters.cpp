#include "engine/leaf_clusters.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/picture_files.h"

namespace grove {
namespace {

using Vec = std::array<float, 3>;

float Dot(const Vec& a, const Vec& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Vec Sub(const Vec& a, const Vec& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
Vec Along(const Vec& a, const Vec& d, float k) {
  return {a[0] + d[0] * k, a[1] + d[1] * k, a[2] + d[2] * k};
}
Vec Cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The centre of each shown leaf's fan, in file space, by leaf record index.
std::vector<Vec> LeafCentres(const Tree& tree, const EngineMesh& fans) {
  std::vector<Vec> sum(static_cast<std::size_t>(tree.LeafCount()) + 1, Vec{0, 0, 0});
  std::vector<int> count(sum.size(), 0);
  for (std::size_t v = 0; v < fans.Vertices.size(); ++v) {
    const auto i = static_cast<std::size_t>(fans.Sources[v].Item);
    for (int c = 0; c < 3; ++c) sum[i][static_cast<std::size_t>(c)] += fans.Vertices[v].Position[c];
    ++count[i];
  }
  for (std::size_t i = 0; i < sum.size(); ++i)
    if (count[i] > 0)
      for (float& c : sum[i]) c /= static_cast<float>(count[i]);
  return sum;
}

// A card's rectangle in the atlas, in texels.
struct Tile {
  int X = 0, Y = 0, Width = 0, Height = 0;
};

// Texels along a screen pixel where the level is first shown: the card's texels fall
// anywhere on the screen's pixels, and at one texel a pixel a leaf's edge lands a whole
// pixel off in the cut-out; at three the edge stays within a third of a pixel.
constexpr double TexelsPerPixel = 3;
constexpr int AtlasSide = 2048;  // the atlas' largest side
constexpr int LargestTile = 64;  // texels along a card's side, at most

// One tile a card, each side as many texels as the card's side covers screen pixels where
// the level is first shown times TexelsPerPixel (2 to LargestTile; `pixel` 0: the largest
// card LargestTile), packed in rows, the tallest first, into an atlas no side of which
// exceeds AtlasSide: when they do not fit, every tile shrinks alike (so many cards that even
// their least tiles do not fit make a taller atlas).
std::vector<Tile> LayOutTiles(const std::vector<std::array<float, 2>>& sizes, double pixel) {
  std::vector<Tile> tiles(sizes.size());
  if (sizes.empty()) return tiles;
  double perMetre = 0;
  if (pixel > 0) {
    perMetre = TexelsPerPixel / pixel;
  } else {
    float largest = 0;
    for (const auto& s : sizes) largest = std::max({largest, s[0], s[1]});
    perMetre = LargestTile / std::max(largest, 1e-6f);
  }
  std::vector<std::size_t> order(sizes.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Shrinking 64 times by at least a tenth brings every tile down to its least.
  for (int round = 0;; ++round) {
    double area = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      for (int c = 0; c < 2; ++c) {
        const double texels = std::ceil(sizes[i][static_cast<std::size_t>(c)] * perMetre);
        (c == 0 ? tiles[i].Width : tiles[i].Height) =
            static_cast<int>(std::clamp(texels, 2.0, static_cast<double>(LargestTile)));
      }
      area += static_cast<double>(tiles[i].Width) * tiles[i].Height;
    }
    std::stable_sort(order.begin(), order.end(), [&tiles](std::size_t a, std::size_t b) {
      return tiles[a].Height > tiles[b].Height;
    });
    // Rows about as wide as the atlas is tall.
    const int width =
        std::clamp(static_cast<int>(std::ceil(std::sqrt(area) * 1.05)), LargestTile, AtlasSide);
    int x = 0, y = 0, rowHeight = 0;
    for (std::size_t i : order) {
      if (x + tiles[i].Width > width) {
        x = 0;
        y += rowHeight;
        rowHeight = 0;
      }
      tiles[i].X = x;
      tiles[i].Y = y;
      x += tiles[i].Width;
      rowHeight = std::max(rowHeight, tiles[i].Height);
    }
    if (y + rowHeight <= AtlasSide || round == 64) return tiles;
    perMetre *= 0.9 * std::sqrt(static_cast<double>(AtlasSide) / (y + rowHeight));
  }
}

std::vector<std::vector<int32_t>> Group(const std::vector<Vec>& centres,
                                        const std::vector<int32_t>& shown, double cell) {
  std::unordered_map<uint64_t, std::size_t> cells;
  std::vector<std::vector<int32_t>> groups;
  for (int32_t i : shown) {
    const Vec& p = centres[static_cast<std::size_t>(i)];
    uint64_t key = 0;
    for (int c = 0; c < 3; ++c)
      key = key * 2097152 +
            static_cast<uint64_t>(
                static_cast<int64_t>(std::floor(p[static_cast<std::size_t>(c)] / cell)) + 1048576) %
                2097152;
    const auto [it, added] = cells.try_emplace(key, groups.size());
    if (added) groups.emplace_back();
    groups[it->second].push_back(i);
  }
  return groups;
}

}  // namespace

bool BuildLeafClusters(const Tree& tree, const EngineMesh& fans, const Picture* leafTexture,
                       const std::array<float, 4>& leafColour, bool cut, int64_t clusters,
                       double pixel, ViewRenderer& renderer, LeafClusters& out,
                       std::string& error) {
  out = LeafClusters();
  if (fans.Empty() || clusters < 1) return true;
  const std::vector<Vec> centres = LeafCentres(tree, fans);
  std::vector<int32_t> shown;
  {
    std::vector<char> seen(centres.size(), 0);
    for (const VertexSource& s : fans.Sources)
      if (!seen[static_cast<std::size_t>(s.Item)]) {
        seen[static_cast<std::size_t>(s.Item)] = 1;
        shown.push_back(s.Item);
      }
  }
  // The grid's cell: the largest whose cells number at least `clusters` (halving search).
  const FileBox box = BoxOf(fans);
  double hi = std::max({box.Max[0] - box.Min[0], box.Max[1] - box.Min[1], box.Max[2] - box.Min[2]});
  double lo = hi / 4096;
  for (int step = 0; step < 24; ++step) {
    const double mid = std::sqrt(lo * hi);
    if (static_cast<int64_t>(Group(centres, shown, mid).size()) >= clusters)
      lo = mid;
    else
      hi = mid;
  }
  out.Leaves = Group(centres, shown, lo);
  const std::size_t count = out.Leaves.size();

  // Each leaf's triangles in the fans, and the fans' triangles again cluster by cluster.
  std::vector<std::pair<int64_t, int64_t>> leafTriangles(centres.size(), {0, 0});
  for (std::size_t t = 0; t < fans.Indices.size(); t += 3) {
    const auto leaf = static_cast<std::size_t>(fans.Sources[fans.Indices[t]].Item);
    if (leafTriangles[leaf].second == 0) leafTriangles[leaf].first = static_cast<int64_t>(t);
    leafTriangles[leaf].second += 3;
  }
  EngineMesh bake;
  bake.Vertices = fans.Vertices;
  bake.Sources = fans.Sources;
  std::vector<std::pair<int64_t, int64_t>> ranges;
  for (const std::vector<int32_t>& group : out.Leaves) {
    const int64_t first = static_cast<int64_t>(bake.Indices.size());
    for (int32_t leaf : group) {
      const auto [from, n] = leafTriangles[static_cast<std::size_t>(leaf)];
      bake.Indices.insert(bake.Indices.end(), fans.Indices.begin() + from,
                          fans.Indices.begin() + from + n);
    }
    ranges.emplace_back(first, static_cast<int64_t>(bake.Indices.size()) - first);
  }

  // Two upright cards a cluster: one facing out from the trunk, one across it.
  struct Card {
    Vec Centre, Towards, Right, Up{0, 1, 0};
    float HalfWidth, HalfHeight, Depth;
  };
  std::vector<Card> cards;
  for (std::size_t k = 0; k < count; ++k) {
    FileBox b;
    for (int64_t i = ranges[k].first; i < ranges[k].first + ranges[k].second; ++i)
      b.Add(bake.Vertices[bake.Indices[static_cast<std::size_t>(i)]].Position);
    const Vec c{(b.Min[0] + b.Max[0]) / 2, (b.Min[1] + b.Max[1]) / 2, (b.Min[2] + b.Max[2]) / 2};
    Vec radial{c[0], 0, c[2]};
    const float l = std::hypot(radial[0], radial[2]);
    radial = l > 1e-6f ? Vec{radial[0] / l, 0, radial[2] / l} : Vec{0, 0, 1};
    const Vec across{radial[2], 0, -radial[0]};
    // Each card's plane lies at its leaves' mean depth, where seen from aside the leaves
    // stray least from it.
    Vec mean{0, 0, 0};
    for (int64_t i = ranges[k].first; i < ranges[k].first + ranges[k].second; ++i)
      mean = Along(mean,
                   Vec{bake.Vertices[bake.Indices[static_cast<std::size_t>(i)]].Position[0],
                       bake.Vertices[bake.Indices[static_cast<std::size_t>(i)]].Position[1],
                       bake.Vertices[bake.Indices[static_cast<std::size_t>(i)]].Position[2]},
                   1.0f / static_cast<float>(std::max<int64_t>(ranges[k].second, 1)));
    for (const Vec& towards : {radial, across}) {
      Card card;
      card.Towards = towards;
      card.Right = Cross(card.Up, towards);
      const float plane = Dot(Sub(mean, c), towards);
      float u0 = 1e30f, u1 = -1e30f, v0 = 1e30f, v1 = -1e30f, w = 0;
      for (int64_t i = ranges[k].first; i < ranges[k].first + ranges[k].second; ++i) {
        const Vec d = Sub(Vec{bake.Vertices[bake.Indices[static_cast<std::size_t>(i)]].Position[0],
                              bake.Vertices[bake.Indices[static_cast<std::size_t>(i)]].Position[1],
                              bake.Vertices[bake.Indices[static_cast<std::size_t>(i)]].Position[2]},
                          c);
        u0 = std::min(u0, Dot(d, card.Right));
        u1 = std::max(u1, Dot(d, card.Right));
        v0 = std::min(v0, Dot(d, card.Up));
        v1 = std::max(v1, Dot(d, card.Up));
        w = std::max(w, std::abs(Dot(d, towards) - plane));
      }
      card.Centre =
          Along(Along(Along(c, card.Right, (u0 + u1) / 2), card.Up, (v0 + v1) / 2), towards, plane);
      card.HalfWidth = std::max((u1 - u0) / 2, 1e-4f);
      card.HalfHeight = std::max((v1 - v0) / 2, 1e-4f);
      card.Depth = w * 1.01f + 1e-3f;
      cards.push_back(card);
    }
  }

  std::vector<std::array<float, 2>> sizes;
  for (const Card& card : cards) sizes.push_back({2 * card.HalfWidth, 2 * card.HalfHeight});
  const std::vector<Tile> tiles = LayOutTiles(sizes, pixel);
  int atlasWidth = 0, atlasHeight = 0;
  for (const Tile& t : tiles) {
    atlasWidth = std::max(atlasWidth, t.X + t.Width);
    atlasHeight = std::max(atlasHeight, t.Y + t.Height);
  }

  std::vector<DrawMesh> meshes{{&bake, leafTexture, leafColour, cut}};
  std::vector<DrawView> views;
  for (std::size_t k = 0; k < cards.size(); ++k) {
    const Card& card = cards[k];
    DrawView v;
    v.Centre = card.Centre;
    v.Towards = card.Towards;
    v.Up = card.Up;
    v.HalfWidth = card.HalfWidth;
    v.HalfHeight = card.HalfHeight;
    v.Depth = card.Depth;
    v.X = 2 * tiles[k].X;
    v.Y = 2 * tiles[k].Y;
    v.Width = 2 * tiles[k].Width;
    v.Height = 2 * tiles[k].Height;
    v.Shaded = false;
    v.FirstIndex = ranges[k / 2].first;
    v.IndexCount = ranges[k / 2].second;
    views.push_back(v);
  }
  DrawResult drawn;
  if (!renderer.Draw(meshes, views, 2 * atlasWidth, 2 * atlasHeight, false, drawn, error))
    return false;
  out.Atlas = HalveDrawn(drawn.Colour);
  DitherAlpha(out.Atlas);
  BleedColour(out.Atlas, 4);

  const float aw = static_cast<float>(out.Atlas.Width), ah = static_cast<float>(out.Atlas.Height);
  for (std::size_t k = 0; k < cards.size(); ++k) {
    const Card& card = cards[k];
    const float x0 = static_cast<float>(tiles[k].X) + 0.5f;
    const float y0 = static_cast<float>(tiles[k].Y) + 0.5f;
    const float x1 = x0 + static_cast<float>(tiles[k].Width) - 1;
    const float y1 = y0 + static_cast<float>(tiles[k].Height) - 1;
    // Corners: bottom left, bottom right, top right, top left, seen from Towards.
    const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
    const float tu[4] = {x0, x1, x1, x0}, tv[4] = {y1, y1, y0, y0};
    const uint32_t first = static_cast<uint32_t>(out.Cards.Vertices.size());
    for (int c = 0; c < 4; ++c) {
      EngineVertex e;
      const Vec p = Along(Along(card.Centre, card.Right, su[c] * card.HalfWidth), card.Up,
                          sv[c] * card.HalfHeight);
      std::copy(p.begin(), p.end(), e.Position);
      std::copy(card.Towards.begin(), card.Towards.end(), e.Normal);
      e.UV[0] = tu[c] / aw;
      e.UV[1] = tv[c] / ah;
      out.Cards.Vertices.push_back(e);
      out.Cards.Sources.push_back({SourceKind::Cluster, static_cast<int32_t>(k / 2), c});
    }
    out.Cards.Indices.insert(out.Cards.Indices.end(),
                             {first, first + 1, first + 2, first, first + 2, first + 3});
  }
  return true;
}

}  // namespace grove
