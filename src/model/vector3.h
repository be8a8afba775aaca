/*
 * Three doubles for a point or direction, equal when all are.
 */
#pragma once

namespace grove {

struct Vector3 {
  double X = 0;
  double Y = 0;
  double Z = 0;
  bool operator==(const Vector3&) const = default;
};

}  // namespace grove
