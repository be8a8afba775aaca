// The pruning envelope: a surface of revolution about the Y axis whose radius runs linearly
// between the PruningNodes, in 24 bands of height 1/24 skeleton units.
#include <algorithm>
#include <cmath>

#include "generation/skeleton.h"
#include "model/geometry.h"

namespace grove {

Vector3 PruneToEnvelope(const Tree& tree, const Vector3& S, const Vector3& E) {
  const Vector3 D = Subtract(E, S);
  const std::vector<double>& nodes = tree.PruningNodes;
  const int bands = std::min(24, static_cast<int>(nodes.size()) - 1);
  double s = 0;
  for (int b = 0; b < bands; ++b) {
    const double p = nodes[static_cast<std::size_t>(b)];
    const double q = nodes[static_cast<std::size_t>(b + 1)];
    const double c1 = 24 * (q - p);
    const double c0 = (b + 1) * p - b * q;  // the band's radius is c0 + c1 y
    const double A = D.X * D.X + D.Z * D.Z - (c1 * D.Y) * (c1 * D.Y);
    const double B = 2 * (S.X * D.X + S.Z * D.Z - c1 * D.Y * (c0 + c1 * S.Y));
    const double C = S.X * S.X + S.Z * S.Z - (c0 + c1 * S.Y) * (c0 + c1 * S.Y);
    if (B * B > 4 * A * C && A != 0) {
      const double candidate = (std::sqrt(B * B - 4 * A * C) - B) / (2 * A);
      if (candidate >= 0) {
        const double height = S.Y + candidate * D.Y;
        if (height > b / 24.0 && height <= (b + 1) / 24.0) {
          s = candidate;
          break;
        }
      }
    }
  }
  if (s > 0 && s < 1.1) return Add(S, Scale(D, std::sqrt(s)));
  return E;
}

}  // namespace grove
