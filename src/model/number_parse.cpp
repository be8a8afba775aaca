/*
 * Reads the number at the start of a text by copying the accepted characters into a string, which
 * std::from_chars then converts the same way under every locale.
 */
#include "model/number_parse.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

namespace grove {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

double LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::string number;
  // A '+' is dropped rather than copied, since std::from_chars rejects a leading '+': "+7" is
  // converted as "7".
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    if (text[i] == '-') number.push_back('-');
    ++i;
  }
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) number.push_back(text[i++]), ++digits;
  if (i < text.size() && text[i] == '.') {
    number.push_back(text[i++]);
    while (i < text.size() && IsDigit(text[i])) number.push_back(text[i++]), ++digits;
  }
  // Digits before and after the point count together, so ".5" gives 0.5 while ".", "-" and "-.e3"
  // give 0.
  if (digits == 0) return 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '-' || text[j] == '+')) exponent.push_back(text[j++]);
    const std::size_t firstDigit = j;
    while (j < text.size() && IsDigit(text[j])) exponent.push_back(text[j++]);
    // The exponent is kept only when it has a digit: "2e" and "2e+" give 2.
    if (j > firstDigit) number += exponent;
  }
  double value = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  // An out-of-range text such as "1e400" gives 0, not a partial value.
  if (ec != std::errc() || !std::isfinite(value)) return 0;
  return value;
}

}  // namespace grove
