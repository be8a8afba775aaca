// Small pieces both glTF exports share: buffer alignment, file-name tests and URIs, and the
// colour conversion of material factors.
#pragma once

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

namespace grove {

constexpr std::size_t GltfAlign4(std::size_t n) {
  return (n + 3) & ~std::size_t{3};
}

inline bool EndsWithNoCase(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  return std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                    [](char a, char b) { return std::tolower(a) == std::tolower(b); });
}

// A file name as a relative URI: everything but the unreserved characters percent-encoded.
inline std::string UriOf(std::string_view name) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string uri;
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      uri += ch;
    } else {
      uri += '%';
      uri += Hex[c >> 4];
      uri += Hex[c & 15];
    }
  }
  return uri;
}

// An sRGB colour component (0..1) as the linear value glTF's colour factors hold.
inline double Linear(double srgb) {
  const double c = std::clamp(srgb, 0.0, 1.0);
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace grove
