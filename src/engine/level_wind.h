// The wind data (engine/wind_data.h) of the meshes of the level chain, found from where each
// vertex came from in the model, so that every level moves as the full tree does:
// - bark: the data of its ring of its branch, as in the full tree; a simplified level keeps
//   the vertices it keeps, and with them their data;
// - leaf fans: the data of the leaf's vertex;
// - leaf cards: the data the leaf shares; the flutter is 0 on the two corners at the stalk's
//   end and 1 on the two at the tip;
// - cluster cards: they sway with the branch they stand for, the branch that carries most of
//   the cluster's leaves: its pivot, direction and phase, with the main bend and branch sway
//   averaged over the cluster's leaves on that branch. A card shows many leaves, so it does
//   not flutter (flutter and leaf phase 0) and moves as one piece;
// - impostor cards: the main bend only, rising as the square of the height from 0 at the
//   ground to the crown's lean at the top (the average main bend of the tree's leaves, or of
//   its branch tips when it has none); no sway, no flutter, pivot at the tree's base.
// Positions (Pivot) are in the model's skeleton units as in WindVertex; directions in the
// model's axes.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/engine_mesh.h"
#include "engine/wind_data.h"
#include "model/tree.h"

namespace grove {

// What the levels of one tree share: the branches' data and every leaf's frame.
struct ChainWind {
  TreeWind Branches;
  std::vector<LeafWindFrame> Leaves;  // by leaf record index; [0] unused
  float CrownBend = 0;                // the impostor's main bend at its top
};
ChainWind MeasureChainWind(const Tree& tree);

// One WindVertex per vertex of `mesh`. `leafCards`: its Leaf sources are card corners, not
// fan vertices; `clusters`: each cluster's leaves, for Cluster sources.
std::vector<WindVertex> MeshWind(const Tree& tree, const ChainWind& wind, const EngineMesh& mesh,
                                 bool leafCards,
                                 const std::vector<std::vector<int32_t>>& clusters = {});

}  // namespace grove
