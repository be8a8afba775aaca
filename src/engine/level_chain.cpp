#include "engine/level_chain.h"

#include <algorithm>
#include <cmath>
#include <future>

#include "engine/bark_levels.h"
#include "engine/leaf_cards.h"
#include "engine/leaf_clusters.h"
#include "model/work_threads.h"

namespace grove {

double SwitchCoverage(int level) {
  return std::ldexp(1.0, -level);
}

namespace {

// A level of at most about `target` triangles for a screen pixel of `pixel` metres.
bool BuildReduced(const Tree& tree, const EngineMesh& fans, const EngineMaterials& materials,
                  int64_t target, double pixel, ViewRenderer& renderer, EngineLevel& level,
                  std::string& error) {
  const int64_t leaves = ShownLeafCount(tree);
  // A twig less than half a pixel thick covers no pixel's half: it leaves no mark.
  level.MinDiameter = pixel / 2;
  // The leaves weigh more: thinning them changes the outline far more than simplifying the
  // bark by the same number of triangles (the bark keeps its shape down to an eighth of its
  // triangles), so the cards of every leaf count against an eighth of the bark; each gets a
  // fifth at least.
  const int64_t bark = BuildBark(tree, {level.MinDiameter, -1, 0}).Triangles();
  double leafShare =
      leaves > 0 ? static_cast<double>(2 * leaves) / static_cast<double>(2 * leaves + bark / 8 + 1)
                 : 0;
  leafShare = leaves > 0 ? std::clamp(leafShare, 0.2, 0.8) : 0;
  const int64_t foliageWanted =
      std::min<int64_t>(2 * leaves, static_cast<int64_t>(leafShare * static_cast<double>(target)));
  int64_t barkTarget = target - foliageWanted;
  // Where the leaves turn into clusters, the limbs carry much of the outline: the bark gets at
  // least what it needs to stay within a pixel of its skin, up to half the level.
  if (foliageWanted / 2 < leaves / 3) {
    const int64_t withinAPixel = BuildBark(tree, {level.MinDiameter, 0, pixel}).Triangles();
    barkTarget = std::max(barkTarget, std::min(withinAPixel, target / 2));
  }
  for (int round = 0;; ++round) {
    level.Bark = BuildBark(tree, {level.MinDiameter, barkTarget, pixel});
    if (level.Bark.Triangles() <= barkTarget + barkTarget / 8 || round == 16) break;
    level.MinDiameter *= 1.5;  // the bark cannot get there within a pixel: fewer twigs
  }
  const int64_t foliage = std::max<int64_t>(target - level.Bark.Triangles(), 0);
  if (leaves == 0) return true;
  const double keep = static_cast<double>(foliage / 2) / static_cast<double>(leaves);
  if (keep >= 1.0 / 3) {
    level.Form = FoliageForm::Cards;
    level.LeafKeep = std::min(keep, 1.0);
    level.Foliage = LeafCards(tree, level.LeafKeep);
    return true;
  }
  if (foliage / 4 < 1) return true;
  LeafClusters clusters;
  if (!BuildLeafClusters(tree, fans, materials.Leaf.Width > 0 ? &materials.Leaf : nullptr,
                         materials.LeafColour, materials.LeafCut, foliage / 4, pixel, renderer,
                         clusters, error))
    return false;
  level.Form = FoliageForm::Clusters;
  level.LeafKeep = 0;
  level.Foliage = std::move(clusters.Cards);
  level.Clusters = std::move(clusters.Leaves);
  level.ClusterAtlas = std::move(clusters.Atlas);
  return true;
}

}  // namespace

std::vector<DrawMesh> LevelDrawList(const EngineLevel& level, const EngineMaterials& materials) {
  std::vector<DrawMesh> list;
  list.push_back({&level.Bark, materials.Bark.Width > 0 ? &materials.Bark : nullptr,
                  materials.BarkColour, false});
  switch (level.Form) {
    case FoliageForm::Fans:
      list.push_back({&level.Foliage, materials.Leaf.Width > 0 ? &materials.Leaf : nullptr,
                      materials.LeafColour, materials.LeafCut});
      break;
    case FoliageForm::Cards:
      list.push_back({&level.Foliage, &materials.Card, {1, 1, 1, 1}, true});
      break;
    case FoliageForm::Clusters:
      list.push_back({&level.Foliage, &level.ClusterAtlas, {1, 1, 1, 1}, true});
      break;
    case FoliageForm::None:
      break;
  }
  return list;
}

std::vector<DrawMesh> ImpostorDrawList(const Impostor& impostor, bool billboard) {
  return {
      {billboard ? &impostor.Billboard : &impostor.Crossed, &impostor.Colour, {1, 1, 1, 1}, true}};
}

bool BuildLevelChain(const Tree& tree, const EngineMaterials& materials,
                     const ChainRequest& request, ViewRenderer& renderer, LevelChain& chain,
                     std::string& error, const std::function<void(const LevelChain&)>& meanwhile) {
  chain = LevelChain();
  const EngineMesh fans = LeafFans(tree);
  const double height = tree.TreeHeight > 0 ? tree.TreeHeight : 1;
  EngineLevel& top = chain.Levels[0];
  top.Bark = FullBark(tree);
  top.Foliage = fans;
  top.Form = fans.Empty() ? FoliageForm::None : FoliageForm::Fans;
  const int64_t full = top.Triangles();
  if (request.Budget > 0 && request.Budget < full) {
    top = EngineLevel();
    if (!BuildReduced(tree, fans, materials, request.Budget, height / ReferenceScreenHeight,
                      renderer, top, error))
      return false;
  }
  const int64_t base = top.Triangles();
  for (int k = 1; k < MeshLevels; ++k) {
    const double pixel = height / (ReferenceScreenHeight * SwitchCoverage(k));
    const auto target = static_cast<int64_t>(std::ldexp(static_cast<double>(base), -2 * k));
    if (!BuildReduced(tree, fans, materials, std::max<int64_t>(target, 2), pixel, renderer,
                      chain.Levels[static_cast<std::size_t>(k)], error))
      return false;
  }
  for (int k = 0; k < MeshLevels; ++k)
    chain.Levels[static_cast<std::size_t>(k)].Coverage = SwitchCoverage(k);
  // The impostor is drawn from LOD1, the finest level whose leaves are cards: the clusters of
  // the levels below gather their leaves toward each cluster's middle, and the impostor would
  // take that on. It draws a copy of LOD1 in the order the level was built in, which Mesa's
  // software renderer draws faster than the order for the graphics processor, on the
  // renderer's own thread: meanwhile every level is ordered and the caller's work on the
  // finished levels goes on.
  const EngineLevel drawnLevel = chain.Levels[1];
  const std::vector<DrawMesh> source = LevelDrawList(drawnLevel, materials);
  std::string impostorError;
  std::future<bool> impostor = std::async(std::launch::async, [&] {
    return BuildImpostor(source, renderer, chain.Last, impostorError);
  });
  try {
    RunParts(2 * MeshLevels, [&](int part) {
      EngineLevel& level = chain.Levels[static_cast<std::size_t>(part / 2)];
      if (part % 2 == 0)
        level.BarkOrder = OrderForGpu(level.Bark);
      else
        level.FoliageOrder = OrderForGpu(level.Foliage);
    });
    if (meanwhile) meanwhile(chain);
  } catch (...) {
    impostor.wait();
    throw;
  }
  if (!impostor.get()) {
    error = impostorError;
    return false;
  }
  chain.ImpostorOrder = OrderForGpu(chain.Last.Crossed);
  OrderForGpu(chain.Last.Billboard);
  return true;
}

}  // namespace grove
