// Skeleton units against metres: the grown tree is MaxY skeleton units tall and TreeHeight
// metres tall.
#pragma once

#include <cmath>

#include "model/tree.h"

namespace grove {

// MaxY / TreeHeight. A tree without a positive height (possible only in a hand-edited file)
// has no thickness and no leaf size: 0 instead of a division by zero.
inline double SkeletonUnitsPerMetre(const Tree& tree) {
  if (!(tree.TreeHeight > 0)) return 0;
  const double k = tree.MaxY / tree.TreeHeight;
  return std::isfinite(k) && k > 0 ? k : 0;
}

}  // namespace grove
