// The scale shown in a corner of the preview: the tree's height and a ruler on the ground,
// both in metres. The preview draws every tree the same size on the screen, so these are
// what tells a 3.5 m sapling from a 33 m oak. Plain rules, no drawing.
#pragma once

#include <string>

namespace grove {

// The longest ruler of 1, 2 or 5 times a power of ten metres that is at most `metres` long;
// 0 when there is no such length (not positive or not finite).
double RulerStep(double metres);

// A length in metres as the preview writes it: "20 m", "3.5 m", "0.25 m", "1200 m".
std::string MetresText(double metres);

struct RulerReading {
  std::string Height;  // "Height 20 m"
  double StepMetres = 0;
  double StepPixels = 0;  // 0: no ruler fits
  std::string StepText;   // "5 m"
};

// The reading for a tree `heightMetres` tall, with one pixel spanning `metresPerPixel` on the
// ground at the tree's foot and a ruler at most `maxPixels` long.
RulerReading ReadRuler(double heightMetres, double metresPerPixel, double maxPixels);

}  // namespace grove
