// The level chain for real-time engines, built from grown trees and drawn by the headless
// renderer: what each level keeps of the model, how its meshes are ordered, where every
// vertex came from, and how well each level keeps the tree's outline where it is shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

#include "engine/bark_levels.h"
#include "engine/engine_materials.h"
#include "engine/gpu_order.h"
#include "engine/leaf_cards.h"
#include "engine/level_chain.h"
#include "engine/picture_files.h"
#include "engine/silhouette.h"
#include "generation/leaves.h"
#include "generation/skeleton.h"
#include "generation/skin.h"
#include "headless/headless_renderer.h"
#include "model/geometry.h"
#include "model/templates.h"
#include "support/recording_ui.h"
#include "treefile/presets.h"
#include "treefile/tree_file.h"

namespace grove {
namespace {

// Runs the stages in order: skeleton, which must succeed, then skin, then leaves and leaf meshes
// only for a tree that has leaves. A failed ASSERT returns only from Grow, so the caller still
// gets the partly grown tree.
void Grow(Tree& tree) {
  test::RecordingUi ui;
  ASSERT_TRUE(CreateSkeleton(tree, ui));
  SkinBranches(tree, ui);
  if (TreeHasLeaves(tree)) {
    GenerateLeaves(tree, ui);
    BuildLeafMeshes(tree, ui);
  }
}

Tree DefaultTree() {
  Tree tree;
  BuildDefaultTree(tree);
  // A fixed seed gives every test the same grown tree.
  tree.TreeSeed = 3;
  Grow(tree);
  return tree;
}

// Opens a preset from the source tree's presets folder over a default tree, then grows it. A
// failed open is recorded, but the tree is still grown and returned.
Tree ReadyTree(const std::string& name) {
  Tree tree;
  BuildDefaultTree(tree);
  test::RecordingUi ui;
  const std::string folder = GROVECRAFT_SOURCE_DIR "/presets";
  EXPECT_TRUE(OpenTreeFile(tree, ui, PresetPath(folder, name), true)) << name;
  Grow(tree);
  return tree;
}

ViewRenderer& Renderer() {
  std::string error;
  // On failure the renderer reports its reason through `error`, which is then attached to the test
  // failure.
  ViewRenderer* r = HeadlessRenderer(error);
  if (r == nullptr) ADD_FAILURE() << error;
  return *r;
}

using Triangle = std::array<std::array<float, 3>, 3>;
// The triangles as corner positions, each turned to start at its smallest corner (so the
// winding stays part of it).
std::multiset<Triangle> TrianglesOf(const EngineMesh& m) {
  // A multiset keeps duplicate triangles, so comparing two of them shows that no triangle was
  // lost, gained or flipped.
  std::multiset<Triangle> out;
  for (std::size_t t = 0; t < m.Indices.size(); t += 3) {
    Triangle tri;
    for (int c = 0; c < 3; ++c) {
      const float* p = m.Vertices[m.Indices[t + static_cast<std::size_t>(c)]].Position;
      tri[static_cast<std::size_t>(c)] = {p[0], p[1], p[2]};
    }
    // Rotating keeps the cyclic order of the corners: (B, A, C) with A smallest becomes (A, C, B).
    // A reversed winding therefore still compares as a different triangle.
    std::rotate(tri.begin(), std::min_element(tri.begin(), tri.end()), tri.end());
    out.insert(tri);
  }
  return out;
}

TEST(EngineLevels, GpuOrderKeepsEveryTriangleAndItsSourceAndLowersCacheMisses) {
  const Tree tree = DefaultTree();
  // Three kinds of mesh: the whole bark, the leaf fans, and the leaf cards with every card kept
  // (keep 1).
  for (EngineMesh mesh : {FullBark(tree), LeafFans(tree), LeafCards(tree, 1)}) {
    ASSERT_FALSE(mesh.Empty());
    const std::multiset<Triangle> before = TrianglesOf(mesh);
    // Vertices of different branches can share place and texture coordinate: each place keeps
    // every source it had.
    std::map<std::array<float, 5>, std::set<std::pair<int32_t, int32_t>>> source;
    // The key is position plus texture coordinate, the properties a reorder must keep together
    // with a vertex.
    for (std::size_t v = 0; v < mesh.Vertices.size(); ++v) {
      const EngineVertex& e = mesh.Vertices[v];
      source[{e.Position[0], e.Position[1], e.Position[2], e.UV[0], e.UV[1]}].insert(
          {mesh.Sources[v].Item, mesh.Sources[v].Part});
    }
    // Reorders the mesh in place and returns the cache miss ratio before and after. The new ratio
    // may be at most 0.1% worse than the old one.
    const GpuOrderStats stats = OrderForGpu(mesh);
    EXPECT_EQ(TrianglesOf(mesh), before);
    EXPECT_LE(stats.AcmrAfter, stats.AcmrBefore * 1.001);
    // A ratio at or below 0.5 would mean fewer vertex loads than the triangles can need, so it
    // flags a miscounted statistic.
    EXPECT_GT(stats.AcmrAfter, 0.5);
    ASSERT_EQ(mesh.Sources.size(), mesh.Vertices.size());
    for (std::size_t v = 0; v < mesh.Vertices.size(); ++v) {
      const EngineVertex& e = mesh.Vertices[v];
      const auto want = source.at({e.Position[0], e.Position[1], e.Position[2], e.UV[0], e.UV[1]});
      // Each vertex must name a source that some vertex at the same position and texture
      // coordinate had before the reorder.
      ASSERT_TRUE(want.count({mesh.Sources[v].Item, mesh.Sources[v].Part})) << v;
    }
    // every vertex is used
    std::vector<char> used(mesh.Vertices.size(), 0);
    // Any index that is never referenced leaves a 0, which means an orphaned vertex.
    for (uint32_t i : mesh.Indices) used[i] = 1;
    EXPECT_EQ(std::count(used.begin(), used.end(), 0), 0);
  }
}

TEST(EngineLevels, BarkDropsThinTwigsWholeAndKeepsTheStemBase) {
  const Tree tree = DefaultTree();
  const double scale = FileScale(tree);
  std::vector<double> diameters;
  for (const SkelBranch& b : tree.Branches) diameters.push_back(BranchDiameter(b, scale));
  std::vector<double> sorted = diameters;
  std::sort(sorted.begin(), sorted.end());
  // The median diameter (the upper middle one for an even count), so about half the branches fall
  // below the cut.
  const double cut = sorted[sorted.size() / 2];

  // Unsimplified: every branch at least `cut` thick is there with all its grid, no other.
  const EngineMesh kept = BuildBark(tree, {cut, -1, 0});
  std::map<int32_t, std::set<int32_t>> parts;
  for (const VertexSource& s : kept.Sources) {
    ASSERT_EQ(s.Kind, SourceKind::Bark);
    parts[s.Item].insert(s.Part);
  }
  for (int i = 1; i <= tree.BranchCount(); ++i) {
    const SkelBranch& b = tree.Branches[i];
    // Branches are numbered from 1 and diameters from 0, hence i - 1. A branch needs more than one
    // ring to form a tube.
    const bool thick = diameters[static_cast<std::size_t>(i - 1)] >= cut && b.RingCount > 1;
    EXPECT_EQ(parts.count(i) == 1, thick) << "branch " << i;
    if (thick) {
      // The grid has RingCount × (Sides + 1) points, one more column than sides. For example, 4
      // rings and 6 sides give 28 parts.
      EXPECT_EQ(parts[i].size(), static_cast<std::size_t>(b.RingCount * (b.Sides + 1))) << i;
    }
  }

  // Simplified to a fifth: near the target, and every stem's base ring still all there.
  const EngineMesh full = FullBark(tree);
  // A fifth of the full bark's triangles.
  const int64_t target = full.Triangles() / 5;
  const EngineMesh simple = BuildBark(tree, {0, target, 0.05 * tree.TreeHeight});
  // The result may overshoot the target by up to 10% and undershoot it down to a third. For a
  // target of 1000, that is 333 to 1100.
  EXPECT_LE(simple.Triangles(), target * 11 / 10);
  EXPECT_GE(simple.Triangles(), target / 3);
  std::map<int32_t, std::set<int32_t>> left;
  for (const VertexSource& s : simple.Sources) left[s.Item].insert(s.Part);
  int stems = 0;
  for (int i = 1; i <= tree.BranchCount(); ++i) {
    const SkelBranch& b = tree.Branches[i];
    // Stems are first-iteration branches with at least two rings. Parts 0 to Sides must all
    // survive simplification.
    if (b.IterationIndex != 1 || b.RingCount < 2) continue;
    ++stems;
    for (int c = 0; c <= b.Sides; ++c) EXPECT_TRUE(left[i].count(c)) << "stem " << i << " " << c;
  }
  EXPECT_GT(stems, 0);
}

TEST(EngineLevels, LeafCardsLieOnTheLeafAndGrowWhenThinned) {
  const Tree tree = DefaultTree();
  const int64_t shown = ShownLeafCount(tree);
  ASSERT_GT(shown, 100);
  // Sums each triangle's area as half the length of the cross product of two of its edges.
  auto area = [](const EngineMesh& m) {
    double sum = 0;
    for (std::size_t t = 0; t < m.Indices.size(); t += 3) {
      const float* a = m.Vertices[m.Indices[t]].Position;
      const float* b = m.Vertices[m.Indices[t + 1]].Position;
      const float* c = m.Vertices[m.Indices[t + 2]].Position;
      const Vector3 g =
          Cross({b[0] - a[0], b[1] - a[1], b[2] - a[2]}, {c[0] - a[0], c[1] - a[1], c[2] - a[2]});
      sum += Length(g) / 2;
    }
    return sum;
  };
  const EngineMesh all = LeafCards(tree, 1);
  // Two triangles per shown leaf.
  EXPECT_EQ(all.Triangles(), 2 * shown);
  // each card faces its leaf's normal and holds its leaf's stalk point in its plane
  for (std::size_t t = 0; t < all.Indices.size(); t += 3) {
    const EngineVertex& a = all.Vertices[all.Indices[t]];
    const EngineVertex& b = all.Vertices[all.Indices[t + 1]];
    const EngineVertex& c = all.Vertices[all.Indices[t + 2]];
    const Vector3 g = Cross({b.Position[0] - a.Position[0], b.Position[1] - a.Position[1],
                             b.Position[2] - a.Position[2]},
                            {c.Position[0] - a.Position[0], c.Position[1] - a.Position[1],
                             c.Position[2] - a.Position[2]});
    // The face normal, from the winding, must point the same way as the vertex normal of the first
    // corner.
    ASSERT_GT(g.X * a.Normal[0] + g.Y * a.Normal[1] + g.Z * a.Normal[2], 0) << t / 3;
    // The first corner's source names the leaf that the card stands for.
    const Leaf& leaf = tree.Leaves[all.Sources[all.Indices[t]].Item];
    const std::array<float, 3> stalk = FilePoint(leaf.Position, FileScale(tree));
    const double off = (stalk[0] - a.Position[0]) * a.Normal[0] +
                       (stalk[1] - a.Position[1]) * a.Normal[1] +
                       (stalk[2] - a.Position[2]) * a.Normal[2];
    // The stalk point must lie within 0.1% of the tree height from the card's plane.
    ASSERT_LT(std::abs(off), 1e-3 * tree.TreeHeight) << t / 3;
  }
  for (double keep : {0.5, 0.25}) {
    const EngineMesh thin = LeafCards(tree, keep);
    // A slack of 2 triangles covers rounding the kept count. With keep 0.5 and 200 shown leaves,
    // about 200 triangles remain.
    EXPECT_NEAR(static_cast<double>(thin.Triangles()), 2 * keep * static_cast<double>(shown), 2)
        << keep;
    // each kept card grown by keep^(-1/4) each way: the area falls to sqrt(keep)
    EXPECT_NEAR(area(thin) / area(all), std::sqrt(keep), 0.05) << keep;
  }
}

TEST(EngineLevels, DrawnLeafPictureIsTheOutlineInItsColour) {
  const Tree tree = DefaultTree();
  // A 64-pixel picture drawn from the first iteration's leaf outline, in the given colour.
  const Picture p = DrawLeafPicture(tree, nullptr, {0.2f, 0.6f, 0.1f}, 64);
  ASSERT_EQ(p.Width, 64);
  // the outline's centre of mass is covered, in the colour; the corners are not
  double x = 0, z = 0;
  // The mean of the outline nodes, taken as a unit square. Rows run from the top, hence (1 - z).
  for (const LeafNode& n : tree.It(1).LeafNodes) {
    x += n.X;
    z += n.Z;
  }
  x /= static_cast<double>(tree.It(1).LeafNodes.size());
  z /= static_cast<double>(tree.It(1).LeafNodes.size());
  const uint8_t* inside = p.At(static_cast<int>(x * 64), static_cast<int>((1 - z) * 64));
  EXPECT_EQ(inside[3], 255);
  // Green 0.6 × 255 = 153.
  EXPECT_EQ(inside[1], 153);
  // The top corners lie outside the outline and stay transparent.
  EXPECT_EQ(p.At(0, 0)[3], 0);
  EXPECT_EQ(p.At(63, 0)[3], 0);
}

// The levels' own pictures go into the file as PNG: every texel comes back, alpha included.
TEST(EngineLevels, PicturesSurviveTheirPngBytes) {
  Picture p(37, 23);  // an odd width: rows are not a multiple of any word
  for (int y = 0; y < p.Height; ++y)
    for (int x = 0; x < p.Width; ++x) {
      uint8_t* t = p.At(x, y);
      t[0] = static_cast<uint8_t>(7 * x);
      t[1] = static_cast<uint8_t>(11 * y);
      t[2] = static_cast<uint8_t>(x * y);
      // Alpha mixes zero texels with varied partial values. Both kinds must come back unchanged. x
      // * y wraps past 255, which is also fine.
      t[3] = static_cast<uint8_t>((x + y) % 3 == 0 ? 0 : 40 * (x % 7));
    }
  const std::string bytes = EncodePng(p);
  ASSERT_GT(bytes.size(), 8u);
  // Every PNG starts with this eight-byte signature.
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  Picture back;
  ASSERT_TRUE(DecodePicture(bytes, back));
  EXPECT_EQ(back.Width, p.Width);
  EXPECT_EQ(back.Height, p.Height);
  EXPECT_EQ(back.Rgba, p.Rgba);
  // An empty picture encodes to no bytes at all.
  EXPECT_TRUE(EncodePng(Picture()).empty());
}

TEST(EngineLevels, ChainFollowsItsTargetsAndEveryVertexNamesItsSource) {
  Tree tree = ReadyTree("Apple_Tree");
  std::string notes, error;
  const EngineMaterials materials = LoadEngineMaterials(tree, 0, notes);
  EXPECT_EQ(notes, "");
  // Budget 0 sets no cap on LOD0; 4000 must bound it.
  for (int64_t budget : {int64_t{0}, int64_t{4000}}) {
    LevelChain chain;
    ASSERT_TRUE(BuildLevelChain(tree, materials, {budget}, Renderer(), chain, error)) << error;
    const int64_t base = chain.Levels[0].Triangles();
    if (budget > 0) {
      EXPECT_LE(base, budget);
    }
    for (int k = 1; k < MeshLevels; ++k) {
      const EngineLevel& level = chain.Levels[static_cast<std::size_t>(k)];
      // Level k may have at most base / 4^k triangles, plus 15% and 4. With base 4000 and k = 2,
      // that is 4000 / 16 = 250, so at most 291.5.
      EXPECT_LE(level.Triangles(), std::ldexp(static_cast<double>(base), -2 * k) * 1.15 + 4)
          << "LOD" << k;
      EXPECT_GT(level.Triangles(), 0) << "LOD" << k;
      // Coverage halves at each level: 0.5, 0.25, 0.125.
      EXPECT_DOUBLE_EQ(level.Coverage, std::ldexp(1.0, -k));
    }
    for (const EngineLevel& level : chain.Levels) {
      for (const EngineMesh* m : {&level.Bark, &level.Foliage}) {
        ASSERT_EQ(m->Sources.size(), m->Vertices.size());
        for (const VertexSource& s : m->Sources) {
          // Bark and leaf sources are 1-based branch and leaf numbers, with a bark part inside its
          // branch's grid. Cluster sources index the level's own clusters. Impostor sources must
          // never appear in a mesh level.
          switch (s.Kind) {
            case SourceKind::Bark: {
              ASSERT_GE(s.Item, 1);
              ASSERT_LE(s.Item, tree.BranchCount());
              const SkelBranch& b = tree.Branches[s.Item];
              ASSERT_LT(s.Part, b.RingCount * (b.Sides + 1));
              break;
            }
            case SourceKind::Leaf:
              ASSERT_GE(s.Item, 1);
              ASSERT_LE(s.Item, tree.LeafCount());
              break;
            case SourceKind::Cluster:
              ASSERT_LT(static_cast<std::size_t>(s.Item), level.Clusters.size());
              break;
            case SourceKind::Impostor:
              FAIL() << "an impostor vertex in a mesh level";
          }
        }
      }
      if (level.Form == FoliageForm::Clusters) {
        // every shown leaf is in exactly one cluster
        std::set<int32_t> seen;
        for (const auto& c : level.Clusters)
          for (int32_t leaf : c) EXPECT_TRUE(seen.insert(leaf).second);
        // The clusters together hold every shown leaf, each exactly once.
        EXPECT_EQ(static_cast<int64_t>(seen.size()), ShownLeafCount(tree));
        EXPECT_GT(level.ClusterAtlas.Width, 0);
        EXPECT_LE(std::max(level.ClusterAtlas.Width, level.ClusterAtlas.Height), 2048);
        // every card (its two triangles, wherever the ordering put their corners) shows a
        // tile of its own inside the atlas
        const EngineMesh& cards = level.Foliage;
        // A union-find over vertices, where each vertex starts as its own root.
        std::vector<uint32_t> card(cards.Vertices.size());
        for (uint32_t v = 0; v < card.size(); ++v) card[v] = v;
        auto root = [&card](uint32_t v) {
          while (card[v] != v) v = card[v] = card[card[v]];
          return v;
        };
        for (std::size_t i = 0; i < cards.Indices.size(); i += 3)
          for (std::size_t j = 1; j < 3; ++j)
            card[root(cards.Indices[i + j])] = root(cards.Indices[i]);
        std::map<uint32_t, std::array<float, 4>> byCard;  // u0, v0, u1, v1
        for (uint32_t v = 0; v < card.size(); ++v) {
          // The box starts inverted (min 1, max 0), so the first texture coordinate sets it.
          auto [it, added] = byCard.try_emplace(root(v), std::array<float, 4>{1, 1, 0, 0});
          std::array<float, 4>& t = it->second;
          const float* uv = cards.Vertices[v].UV;
          t = {std::min(t[0], uv[0]), std::min(t[1], uv[1]), std::max(t[2], uv[0]),
               std::max(t[3], uv[1])};
        }
        std::vector<std::array<float, 4>> tiles;
        for (const auto& [r, t] : byCard) {
          // Each tile must be a non-empty box strictly inside the atlas.
          EXPECT_TRUE(t[0] > 0 && t[1] > 0 && t[2] < 1 && t[3] < 1 && t[0] < t[2] && t[1] < t[3]);
          tiles.push_back(t);
        }
        // One tile per card, two triangles each.
        EXPECT_EQ(tiles.size(), static_cast<std::size_t>(cards.Triangles() / 2));
        // Open rectangles are compared, so tiles may touch along an edge but never overlap.
        for (std::size_t a = 0; a < tiles.size(); ++a)
          for (std::size_t b = a + 1; b < tiles.size(); ++b)
            ASSERT_FALSE(tiles[a][0] < tiles[b][2] && tiles[b][0] < tiles[a][2] &&
                         tiles[a][1] < tiles[b][3] && tiles[b][1] < tiles[a][3])
                << "cards " << a << " and " << b << " share texels";
      }
    }
    // The last level is a crossed impostor of 16 triangles. Its colour and normal atlases have
    // ImpostorColumns tiles across.
    EXPECT_EQ(chain.Last.Crossed.Triangles(), 16);
    EXPECT_EQ(chain.Last.Colour.Width, ImpostorColumns * ImpostorTile);
    EXPECT_EQ(chain.Last.Normals.Width, chain.Last.Colour.Width);
  }
}

// The outline each level keeps where it is first shown: LOD1 to LOD3 at least 0.9 of LOD0's,
// the camera-facing impostor at least 0.8.
void ExpectOutlineKept(const std::string& name) {
  Tree tree = ReadyTree(name);
  std::string notes, error;
  const EngineMaterials materials = LoadEngineMaterials(tree, 0, notes);
  LevelChain chain;
  ASSERT_TRUE(BuildLevelChain(tree, materials, {}, Renderer(), chain, error)) << error;
  ChainAgreement agreement;
  // Each level is measured against LOD0's draw list. The index MeshLevels, past the mesh levels,
  // holds the impostor and gets the lower bar of 0.8.
  ASSERT_TRUE(MeasureChain(LevelDrawList(chain.Levels[0], materials), true, chain, materials,
                           tree.TreeHeight, Renderer(), agreement, error))
      << error;
  for (int k = 1; k <= MeshLevels; ++k)
    EXPECT_GE(agreement.Level[static_cast<std::size_t>(k)], k < MeshLevels ? 0.9 : 0.8)
        << name << " LOD" << k;
}

TEST(EngineLevels, ConiferAndPoplarKeepTheirOutlineAtEveryLevel) {
  for (const char* name : {"Italian_Cypress", "Lombardy_Poplar"}) ExpectOutlineKept(name);
}

TEST(EngineLevels, NorwaySpruceKeepsItsOutlineAtEveryLevel) {
  ExpectOutlineKept("Norway_Spruce");
}

// Broadleaved crowns, whose LOD2 and LOD3 show their leaves on cluster cards.
TEST(EngineLevels, BroadleavesKeepTheirOutlineAtEveryLevel) {
  for (const char* name : {"English_Oak", "European_Beech", "Sugar_Maple"}) ExpectOutlineKept(name);
}

}  // namespace
}  // namespace grove
