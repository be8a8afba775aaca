#include "model/number_format.h"

#include <charconv>
#include <cmath>

namespace grove {

std::string FormatFixed(double value, int decimals) {
  if (!std::isfinite(value)) return "0";
  const double scale = std::pow(10.0, decimals);
  double scaled = std::round(value * scale);  // halves away from zero
  if (scaled == 0) scaled = 0;                // no "-0.0"
  char buf[64];
  auto [end, ec] =
      std::to_chars(buf, buf + sizeof buf, scaled / scale, std::chars_format::fixed, decimals);
  if (ec != std::errc()) return "0";
  return std::string(buf, end);
}

std::string FormatTwoDigits(long long value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  return value < 0 ? "-" + digits : digits;
}

}  // namespace grove
