/*
 * Turns a tree's height and the screen's scale into the preview's scale text: RulerStep rounds a
 * length down to 1, 2 or 5 times a power of ten, MetresText writes metres with fewer decimals as
 * values grow, and ReadRuler joins the two into one reading.
 */
#include "preview/ground_ruler.h"

#include <cmath>
#include <cstdio>

namespace grove {

double RulerStep(double metres) {
  if (!(metres > 0) || !std::isfinite(metres)) return 0;
  double power = std::pow(10.0, std::floor(std::log10(metres)));
  // The power of ten may land a hair above or below through rounding.
  if (power > metres) power /= 10;
  if (power * 10 <= metres) power *= 10;
  for (double m : {5.0, 2.0, 1.0}) {
    // For 37 m the power is 10, and 50 is too long, so 20 is returned; the tiny tolerance keeps an
    // exact 5, 2 or 1 times a power from being rounded down a step.
    if (m * power <= metres * (1 + 1e-12)) return m * power;
  }
  return power;
}

std::string MetresText(double metres) {
  char text[64];
  const double a = std::fabs(metres);
  // For 3.5 the format gives "3.50", and the trimming below leaves "3.5"; whole numbers get no
  // decimals at all.
  const int decimals = a >= 100 || a == std::round(a) ? 0 : a >= 10 ? 1 : a >= 1 ? 2 : 3;
  std::snprintf(text, sizeof text, "%.*f", decimals, metres);
  std::string s(text);
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s + " m";
}

RulerReading ReadRuler(double heightMetres, double metresPerPixel, double maxPixels) {
  RulerReading r;
  r.Height = "Height " + MetresText(heightMetres);
  if (!(metresPerPixel > 0) || !std::isfinite(metresPerPixel)) return r;
  r.StepMetres = RulerStep(maxPixels * metresPerPixel);
  if (r.StepMetres > 0) {
    r.StepPixels = r.StepMetres / metresPerPixel;
    r.StepText = MetresText(r.StepMetres);
  }
  return r;
}

}  // namespace grove
