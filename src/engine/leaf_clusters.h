// Cluster cards for the lowest levels: the leaves gathered into clusters by where they sit,
// each cluster shown by two upright crossed cards whose pictures are its own leaves drawn
// from the card's two sides, all pictures in one atlas.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine_mesh.h"
#include "engine/render_port.h"
#include "model/tree.h"

namespace grove {

struct LeafClusters {
  EngineMesh Cards;                          // Sources: Cluster, the cluster's index
  std::vector<std::vector<int32_t>> Leaves;  // per cluster, its leaves' record indices
  Picture Atlas;                             // colour with alpha
};

// Groups the shown leaves into at least `clusters` clusters, the cells of an even grid (the
// largest cell that gives that many), then builds the cards and bakes their atlas: `fans` is
// LeafFans(tree), drawn with `leafTexture` (null: the plain colour) and its alpha cut when `cut`;
// `pixel` the size in metres of one screen pixel where the level is first shown, which sets the
// atlas' resolution.
bool BuildLeafClusters(const Tree& tree, const EngineMesh& fans, const Picture* leafTexture,
                       const std::array<float, 4>& leafColour, bool cut, int64_t clusters,
                       double pixel, ViewRenderer& renderer, LeafClusters& out, std::string& error);

}  // namespace grove
