// How a vertex moves in the wind, from its wind data (engine/wind_data.h): the vertex
// program's arithmetic as a plain function, so that the README's shader, the preview's
// vertex program and the tests share one definition. In any frame with +Y up whose origin
// is the tree's base (the model's, or a glTF file's metres), with every input in that frame.
//
// Three steps, innermost first:
// 1. Leaf flutter: along the vertex normal by
//      Flutter × FlutterAmount × Strength × sin(2π (FlutterRate t + LeafPhase)).
// 2. Branch sway: a turn about the axis Direction × Wind (across the branch and the wind)
//    through Pivot, by the angle
//      BranchSway × SwayAngle × Strength × |Direction × Wind|
//        × (½ + ½ sin(2π (SwayRate t + BranchPhase))),
//    so a branch swings downwind and back, each with its own phase, and keeps its length; the
//    wind pushes on the share of the branch across it, and a branch along the wind does not
//    sway.
// 3. Main bend: the point moves downwind by
//      MainBend × BendAmount × Strength × (¾ + ¼ sin(2π BendRate t))
//    and back onto the sphere about the tree's base it started on, so the tree leans without
//    stretching.
// Weights of 0 leave a vertex where it is: the trunk base never moves.
#pragma once

#include "engine/wind_data.h"
#include "model/vector3.h"

namespace grove {

struct WindMotion {
  Vector3 Wind{1, 0, 0};        // the way the wind blows: horizontal, unit
  double Strength = 1;          // 0 calm, 1 a fresh breeze
  double BendAmount = 0.5;      // how far the farthest tips lean at strength 1 (frame units)
  double SwayAngle = 0.15;      // radians a branch tip swings at strength 1
  double FlutterAmount = 0.02;  // how far a leaf tip flutters at strength 1 (frame units)
  double BendRate = 0.2;        // cycles per second
  double SwayRate = 0.7;
  double FlutterRate = 3.0;
};

// Where `position` (with unit `normal`) is at `time` seconds.
Vector3 WindPosition(const Vector3& position, const Vector3& normal, const WindVertex& wind,
                     const WindMotion& motion, double time);

}  // namespace grove
