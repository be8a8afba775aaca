// Leaves for real-time engines: the full leaf fans, or each leaf as one card (two triangles
// over the leaf's outline, the outline cut out by the texture's alpha), thinned where a level
// has room for fewer, the kept cards grown to make up for part of the leaves left out.
#pragma once

#include <array>
#include <cstdint>

#include "engine/engine_mesh.h"
#include "engine/render_port.h"
#include "model/tree.h"

namespace grove {

// Every leaf's fan as the glTF export writes it.
EngineMesh LeafFans(const Tree& tree);

// Leaves with a mesh (the ones any level shows).
int64_t ShownLeafCount(const Tree& tree);

// One card per kept leaf: a share `keep` (0..1] of the leaves, spread evenly through them in
// record order, each grown about its centre by keep^(-1/4) (half of what would keep the leaf
// area: the leaves left out overlapped the kept ones). Corners in the order (stalk
// left, stalk right, tip right, tip left); texture coordinates those of the outline.
EngineMesh LeafCards(const Tree& tree, double keep);

// The card's picture: the outline of iteration 1 filled with the leaf's picture (when there
// is one, its own alpha cutting too) or the plain colour (red, green, blue, 0..1),
// size × size pixels, transparent outside: the card shows what the leaf's fan shows.
Picture DrawLeafPicture(const Tree& tree, const Picture* texture, const std::array<float, 3>& rgb,
                        int size);

}  // namespace grove
