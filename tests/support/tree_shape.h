// Measures a generated tree's outline the way one judges a tree by eye: how tall, how wide,
// where its crown is widest, where the leaves begin and how far they hang below the branches
// that carry them. All ratios are fractions of the tree's measured height.
#pragma once

#include "model/tree.h"

namespace grove::test {

struct TreeShape {
  double HeightMetres = 0;  // from the ground to the highest node or leaf
  double Width = 0;         // crown diameter: twice the reach of the widest band
  double WidestAt = 0;      // middle of the band of greatest reach
  double CrownBase = 0;     // the lowest leaves (5th percentile of leaf heights)
  double LeafHang = 0;      // mean drop of a leaf below the start of its branch
  int Leaves = 0;
};

// Reach is the horizontal distance from the trunk's axis; the tree is cut into 20 bands of
// height and a band's reach is the 95th percentile of the reach of the branch nodes and
// leaves in it (bands with fewer than 20 of them are passed over), so a single stray twig
// does not decide the outline. Needs the skeleton and the leaves.
TreeShape MeasureTreeShape(const Tree& tree);

}  // namespace grove::test
