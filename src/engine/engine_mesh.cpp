/*
 * Converts model points and directions to file space, mirroring Z and scaling only the points, and
 * gathers a mesh's bounding box.
 */
#include "engine/engine_mesh.h"

#include <algorithm>

namespace grove {

double FileScale(const Tree& tree) {
  return tree.TreeHeight / tree.MaxY;
}

std::array<float, 3> FilePoint(const Vector3& p, double scale) {
  return {static_cast<float>(scale * p.X), static_cast<float>(scale * p.Y),
          static_cast<float>(-scale * p.Z)};
}

std::array<float, 3> FileDirection(const Vector3& d) {
  return {static_cast<float>(d.X), static_cast<float>(d.Y), static_cast<float>(-d.Z)};
}

void FileBox::Add(const float p[3]) {
  for (int i = 0; i < 3; ++i) {
    // The first point sets both corners; later points only widen them.
    Min[i] = Empty ? p[i] : std::min(Min[i], p[i]);
    Max[i] = Empty ? p[i] : std::max(Max[i], p[i]);
  }
  Empty = false;
}

FileBox BoxOf(const EngineMesh& mesh) {
  FileBox box;
  for (const EngineVertex& v : mesh.Vertices) box.Add(v.Position);
  return box;
}

}  // namespace grove
