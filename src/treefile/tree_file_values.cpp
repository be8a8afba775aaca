/*
 * Turns the value text of a tree file line into a double, a 16- or 32-bit integer, a single or a
 * flag, and none of these functions ever fails. ParseNumber scans the sign, digits and exponent
 * itself to find where the number ends and how large it is, then leaves the conversion of the
 * digits to std::from_chars. The To* functions then round and clamp that double to the field's
 * type.
 */
#include "treefile/tree_file_values.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace grove {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

double ParseNumber(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Mantissa: digits, ".", digits. The decimal exponent of the first significant digit is
  // tracked so that out-of-range numbers can be told apart.
  bool anyDigit = false;
  long long firstDigitPower = 0;  // power of ten of the first significant digit
  long long intDigits = 0;        // significant integer digits
  bool seenSignificant = false;
  const std::size_t mantissaStart = i;
  while (i < n && IsDigit(text[i])) {
    anyDigit = true;
    if (text[i] != '0' || seenSignificant) {
      seenSignificant = true;
      ++intDigits;
    }
    ++i;
  }
  long long leadingFractionZeros = 0;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && IsDigit(text[i])) {
      anyDigit = true;
      if (!seenSignificant) {
        if (text[i] == '0') {
          ++leadingFractionZeros;
        } else {
          seenSignificant = true;
        }
      }
      ++i;
    }
  }
  if (!anyDigit) return 0;
  const std::size_t mantissaEnd = i;
  if (!seenSignificant) return 0;
  // For "123.4" intDigits is 3, so the power is 2; for "0.004" two zeros come before the 4, so the
  // power is -3. Adding the exponent gives the number's order of magnitude without converting it.
  firstDigitPower = intDigits > 0 ? intDigits - 1 : -(leadingFractionZeros + 1);

  long long exponent = 0;
  std::size_t exponentEnd = mantissaEnd;
  if (i < n && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::size_t j = i + 1;
    bool expNegative = false;
    if (j < n && (text[j] == '+' || text[j] == '-')) {
      expNegative = text[j] == '-';
      ++j;
    }
    if (j < n && IsDigit(text[j])) {
      while (j < n && IsDigit(text[j])) {
        // Digits past a million are still consumed but no longer added, so a huge exponent cannot
        // overflow; its magnitude then lies far outside the bounds checked below.
        if (exponent < 1000000) exponent = exponent * 10 + (text[j] - '0');
        ++j;
      }
      if (expNegative) exponent = -exponent;
      exponentEnd = j;
    }
  }

  const long long magnitude = firstDigitPower + exponent;
  // Past 310 or below -330 the number can be neither a finite double nor a nonzero one, so it is
  // settled here without converting.
  if (magnitude > 310) {
    return negative ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
  }
  if (magnitude < -330) return 0;

  // The digits and the exponent as from_chars reads them; the text itself when it already has
  // that form (the common case: no allocation).
  std::string_view number = text.substr(mantissaStart, exponentEnd - mantissaStart);
  std::string rewritten;
  // from_chars knows no "D" exponent, so "1.5D3" is rebuilt as "1.5e3". The sign was taken off
  // above and is applied at the end.
  if (exponentEnd > mantissaEnd && (text[mantissaEnd] == 'D' || text[mantissaEnd] == 'd')) {
    rewritten.assign(text.substr(mantissaStart, mantissaEnd - mantissaStart));
    rewritten.push_back('e');
    rewritten.append(std::to_string(exponent));
    number = rewritten;
  }
  double value = 0;
  auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value,
                                   std::chars_format::general);
  // Numbers at the very edges of the range pass the magnitude check but still overflow or
  // underflow here: too large gives the largest double, too small gives 0.
  if (ec == std::errc::result_out_of_range) {
    value = magnitude > 0 ? std::numeric_limits<double>::max() : 0.0;
  } else if (ec != std::errc() || ptr != number.data() + number.size()) {
    value = 0;  // "." alone and the like
  }
  if (!std::isfinite(value)) value = std::numeric_limits<double>::max();
  return negative ? -value : value;
}

int16_t ToInt16(double number) {
  const double r = std::nearbyint(number);
  // A NaN also fails this comparison, so it is told apart and read as 0; minus infinity and
  // anything below the range give -32768.
  if (!(r >= -32768)) return number != number ? 0 : -32768;
  if (r > 32767) return 32767;
  return static_cast<int16_t>(r);
}

int32_t ToInt32(double number) {
  const double r = std::nearbyint(number);
  if (!(r >= -2147483648.0)) return number != number ? 0 : std::numeric_limits<int32_t>::min();
  if (r > 2147483647.0) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(r);
}

float ToSingle(double number) {
  constexpr double largest = std::numeric_limits<float>::max();
  if (number != number) return 0;
  if (number > largest) return std::numeric_limits<float>::max();
  if (number < -largest) return -std::numeric_limits<float>::max();
  return static_cast<float>(number);
}

bool ParseFlag(std::string_view text) {
  // Blanks are not skipped here, so " TRUE" reads as false.
  if (text.size() != 4) return false;
  constexpr std::string_view upper = "TRUE";
  for (std::size_t i = 0; i < 4; ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upper[i]) return false;
  }
  return true;
}

}  // namespace grove
