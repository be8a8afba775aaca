// The second generation stage: a mesh of rings around the nodes of every branch whose
// iteration has ExportMesh.
#pragma once

#include "model/tree.h"

namespace grove {

class UserInterface;

// Skins every branch of an iteration with ExportMesh (one ring per node), fills the vertex
// and polygon totals and logs them. Continues the random chain (the ring jitter). Refuses
// with a "Tree too large: ..." log line, changing nothing, when the mesh would not fit.
void SkinBranches(Tree& tree, UserInterface& ui);

// Radius factor of the fluted trunk at node parameter t and ring angle theta (radians).
double FluteFactor(const Tree& tree, double t, double theta);

// Ring resolution of a branch of mean radius `radius` (radius units), before the trunk rule.
int RingSidesForRadius(double radius);
// Ring resolution of a branch: the trunk's iteration gets more sides, at least 36.
int RingSides(const Tree& tree, const SkelBranch& branch);

// Fills ring i - 1 of branch k from node i; the branch's Sides, RingCount and grid must be
// set. Draws Sides + 1 values from the random chain.
void BuildRing(Tree& tree, int k, int i, bool fluted);

// Sets every Normal of branch k's grid from the neighbouring vertices.
void RingNormals(Tree& tree, int k);

}  // namespace grove
