/*
 * Turns doubles and singles into locale-free text in three steps. Shortest takes the shortest
 * round-trip digits from std::to_chars into a Decimal. A rounding step then cuts them either to a
 * digit limit, halves away from zero, or after a decimal place, towards minus infinity.
 * WriteDecimal lays the digits out in the style asked for. The rounded-down writers first try an
 * integer path and fall back to that exact way whenever it cannot decide.
 */
#include "model/number_format.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace grove {
namespace {

// A decimal number: value = digits[0].digits[1]digits[2]... x 10^exponent. No leading or
// trailing zero digits; zero has count 0.
struct Decimal {
  char digits[24];
  int count = 0;
  int exponent = 0;
  bool negative = false;
};

void StripTrailingZeros(Decimal& d) {
  while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count;
}

// The shortest decimal text that reads back as the same binary value.
template <class F>
Decimal Shortest(F value) {
  Decimal d;
  // -0 compares equal to 0, so like NaN and infinity it leaves count 0 and no sign.
  if (!std::isfinite(value) || value == 0) return d;
  char buf[48];
  // scientific: "-d.ddddde-XX" or "de+XX"
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  if (ec != std::errc()) return d;
  const char* p = buf;
  if (*p == '-') {
    d.negative = true;
    ++p;
  }
  while (p < end && *p != 'e') {
    if (*p != '.') d.digits[d.count++] = *p;
    ++p;
  }
  int exponent = 0;
  // std::from_chars rejects a leading '+', so it is skipped: "2.5e-01" gives digits "25" and
  // exponent -1.
  if (p < end) std::from_chars(p + 1 + (p[1] == '+'), end, exponent);
  d.exponent = exponent;
  StripTrailingZeros(d);
  return d;
}

// Adds one unit in the last digit, carrying.
void IncrementLast(Decimal& d) {
  // All nines carry out of the top: "999" with exponent 2 becomes "1" with exponent 3.
  int i = d.count - 1;
  while (i >= 0 && d.digits[i] == '9') {
    d.digits[i] = '0';
    --i;
  }
  if (i >= 0) {
    ++d.digits[i];
  } else {  // 999 -> 1000
    d.digits[0] = '1';
    d.count = 1;
    ++d.exponent;
  }
  StripTrailingZeros(d);
}

// Keeps the first `keep` digits, rounding the rest away half away from zero.
void RoundHalfAway(Decimal& d, int keep) {
  if (keep >= d.count) return;
  if (keep < 0) {
    d.count = 0;
    return;
  }
  // A first dropped digit of 5 or more is at least half a unit, so the magnitude goes up, whatever
  // the sign.
  const bool up = d.digits[keep] >= '5';
  d.count = keep;
  if (up) {
    // From FormatFixed: 0.5 with no decimals has digits "5" and exponent -1, and becomes "1" with
    // exponent 0.
    if (keep == 0) {  // .5 -> 1 one place higher
      d.digits[0] = '1';
      d.count = 1;
      ++d.exponent;
    } else {
      IncrementLast(d);
    }
  } else {
    StripTrailingZeros(d);
  }
  if (d.count == 0) d.negative = false;
}

// Keeps the first `keep` digits, cutting the rest towards minus infinity.
void RoundFloor(Decimal& d, int keep, int decimals) {
  if (keep >= d.count) return;
  // Every digit is dropped here: -0.00003 cut after 4 decimals has digits "3", exponent -5 and
  // keep 0, and floors to -0.0001, while 0.00003 becomes 0.
  if (keep <= 0) {
    if (d.negative) {  // between -10^-decimals and 0: -10^-decimals
      d.digits[0] = '1';
      d.count = 1;
      d.exponent = -decimals;
    } else {
      d.count = 0;
    }
    return;
  }
  d.count = keep;  // the dropped part is never all zeros: the last digit is not 0
  // Cutting a negative magnitude raises it: -0.12341 with keep 4 becomes "1234", then "1235".
  if (d.negative) {
    IncrementLast(d);
  } else {
    StripTrailingZeros(d);
  }
}

enum class Style { BlankSigned, Plain, Pov };

char* WriteDecimal(char* out, const Decimal& d, Style style, int limit) {
  if (d.count == 0) {
    if (style == Style::BlankSigned) *out++ = ' ';
    *out++ = '0';
    return out;
  }
  if (d.negative) {
    *out++ = '-';
  } else if (style == Style::BlankSigned) {
    *out++ = ' ';
  }
  const int e = d.exponent;
  // An e below -4 is a magnitude under 0.0001 (1E-05 has e -5); an e at or above limit means more
  // integer digits than the limit allows.
  if (e < -4 || e >= limit) {
    *out++ = d.digits[0];
    if (d.count > 1) {
      *out++ = '.';
      std::memcpy(out, d.digits + 1, static_cast<std::size_t>(d.count - 1));
      out += d.count - 1;
    }
    *out++ = 'E';
    *out++ = e < 0 ? '-' : '+';
    const int magnitude = e < 0 ? -e : e;
    if (magnitude < 10) *out++ = '0';
    return std::to_chars(out, out + 8, magnitude).ptr;
  }
  if (e >= 0) {
    const int intDigits = e + 1;
    if (d.count <= intDigits) {
      std::memcpy(out, d.digits, static_cast<std::size_t>(d.count));
      out += d.count;
      for (int i = d.count; i < intDigits; ++i) *out++ = '0';
      return out;
    }
    std::memcpy(out, d.digits, static_cast<std::size_t>(intDigits));
    out += intDigits;
    *out++ = '.';
    std::memcpy(out, d.digits + intDigits, static_cast<std::size_t>(d.count - intDigits));
    return out + (d.count - intDigits);
  }
  // Below 1 only Plain writes the leading zero, and -e-1 zeros follow the point, so 0.005 (digits
  // "5", exponent -3) gives ".005".
  if (style == Style::Plain) *out++ = '0';
  *out++ = '.';
  for (int i = -1; i > e; --i) *out++ = '0';
  std::memcpy(out, d.digits, static_cast<std::size_t>(d.count));
  return out + d.count;
}

Decimal Rounded(double value, int limit) {
  Decimal d = Shortest(value);
  RoundHalfAway(d, limit);
  return d;
}

// Rounds the single's own shortest text, not that of its widened double: 0.1f keeps digits "1"
// instead of the double's many.
Decimal Rounded(float value, int limit) {
  Decimal d = Shortest(value);
  RoundHalfAway(d, limit);
  return d;
}

Decimal RoundedDown(double value, int decimals) {
  Decimal d = Rounded(value, DoubleDigits);
  if (decimals > 400) decimals = 400;
  if (decimals < -400) decimals = -400;
  RoundFloor(d, d.exponent + decimals + 1, decimals);
  return d;
}

std::string ToString(const char* begin, const char* end) {
  return std::string(begin, end);
}

}  // namespace

std::string_view FormatFlag(bool value) {
  return value ? "True" : "False";
}

char* WriteBlankSigned(char* out, double value) {
  return WriteDecimal(out, Rounded(value, DoubleDigits), Style::BlankSigned, DoubleDigits);
}
char* WriteBlankSignedSingle(char* out, float value) {
  return WriteDecimal(out, Rounded(value, SingleDigits), Style::BlankSigned, SingleDigits);
}
namespace {

// True when the text [begin, end) (a blank-signed number) reads back as value.
bool ReadsBackAs(const char* begin, const char* end, float value) {
  // std::from_chars takes no leading blank, so the blank-signed text's blank is skipped first.
  if (begin < end && *begin == ' ') ++begin;
  double read = 0;
  const auto result = std::from_chars(begin, end, read);
  return result.ec == std::errc() && result.ptr == end && static_cast<float>(read) == value;
}

}  // namespace

char* WriteBlankSignedSingleExact(char* out, float value) {
  constexpr int MaxSingleDigits = 9;  // enough for every single
  char* end = WriteBlankSignedSingle(out, value);
  // The zero text of a NaN or infinity would never read back as that value.
  if (!std::isfinite(value)) return end;
  // The limit grows with the digits, which moves the exponent form's threshold too: 12345678 at 8
  // digits has exponent 7, below 8, and is written whole.
  for (int digits = SingleDigits + 1; digits <= MaxSingleDigits && !ReadsBackAs(out, end, value);
       ++digits) {
    end = WriteDecimal(out, Rounded(value, digits), Style::BlankSigned, digits);
  }
  return end;
}
char* WritePlain(char* out, double value) {
  return WriteDecimal(out, Rounded(value, DoubleDigits), Style::Plain, DoubleDigits);
}
char* WritePlainSingle(char* out, float value) {
  return WriteDecimal(out, Rounded(value, SingleDigits), Style::Plain, SingleDigits);
}
char* WritePov(char* out, double value) {
  return WriteDecimal(out, Rounded(value, DoubleDigits), Style::Pov, DoubleDigits);
}
char* WritePovSingle(char* out, float value) {
  return WriteDecimal(out, Rounded(value, SingleDigits), Style::Pov, SingleDigits);
}
char* WriteInteger(char* out, long long value) {
  return std::to_chars(out, out + MaxNumberChars, value).ptr;
}
namespace {

constexpr double PowersOfTen[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
constexpr long long IntegerPowersOfTen[] = {1,      10,      100,      1000,      10000,
                                            100000, 1000000, 10000000, 100000000, 1000000000};

// "00" to "99".
constexpr char DigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The exporters' common case, without the decimal detour: value x 10^decimals well inside
// 10^8 and not within 10^-6 of a whole number, where the binary floor is the floor of the
// value's 15-digit decimal (that decimal is within 6 x 10^-7 of the binary product). Writes
// and returns true then; false leaves the exact way to decide.
bool WriteRoundedDownFast(char*& out, double value, int decimals, Style style) {
  if (decimals < 0 || decimals > 9) return false;
  const double scaled = value * PowersOfTen[decimals];
  if (!(std::fabs(scaled) < 1e8)) return false;
  long long n = static_cast<long long>(scaled);  // towards zero, then down
  if (static_cast<double>(n) > scaled) --n;
  const double fraction = scaled - static_cast<double>(n);
  // Near a whole number the binary product can fall on the other side of the decimal one: 0.29
  // with 4 decimals gives 2899.9999999999995, a fraction above 1 - 10^-6, and takes the exact way,
  // which keeps 0.29.
  if (fraction < 1e-6 || fraction > 1 - 1e-6) return false;
  // Only values from 0 up to just under 10^-decimals floor to 0; negative values floor to -1 or
  // below.
  if (n == 0) {
    *out++ = '0';
    return true;
  }
  auto magnitude = static_cast<unsigned>(n < 0 ? -n : n);  // below 10^8
  // below 0.0001 the exponent form applies
  if (decimals > 4 && magnitude < static_cast<unsigned>(IntegerPowersOfTen[decimals - 4]))
    return false;
  // The digits, right-aligned, with leading zeros up to one before the point.
  char digits[16];
  char* const end = digits + sizeof digits;
  char* first = end;
  while (magnitude >= 100) {
    first -= 2;
    std::memcpy(first, DigitPairs + 2 * (magnitude % 100), 2);
    magnitude /= 100;
  }
  if (magnitude >= 10) {
    first -= 2;
    std::memcpy(first, DigitPairs + 2 * magnitude, 2);
  } else {
    *--first = static_cast<char>('0' + magnitude);
  }
  while (end - first < decimals + 1) *--first = '0';
  // Padding to decimals + 1 digits left at least one digit before the point: -0.125 with 2
  // decimals floors to -13, whose "13" became "013", written "-.13" in POV form and "-0.13" in
  // plain form.
  const char* const point = end - decimals;
  // Trailing zeros of the fraction are left out, and with them the point when the fraction is all
  // zeros.
  const char* last = end;
  while (last > point && last[-1] == '0') --last;
  if (n < 0) *out++ = '-';
  const bool noWhole = point - first == 1 && *first == '0';
  if (!noWhole || style == Style::Plain || last == point) {
    std::memcpy(out, first, static_cast<std::size_t>(point - first));
    out += point - first;
  }
  if (last > point) {
    *out++ = '.';
    std::memcpy(out, point, static_cast<std::size_t>(last - point));
    out += last - point;
  }
  return true;
}

}  // namespace

char* WritePovRoundedDown(char* out, double value, int decimals) {
  if (WriteRoundedDownFast(out, value, decimals, Style::Pov)) return out;
  return WriteDecimal(out, RoundedDown(value, decimals), Style::Pov, DoubleDigits);
}
char* WritePlainRoundedDown(char* out, double value, int decimals) {
  if (WriteRoundedDownFast(out, value, decimals, Style::Plain)) return out;
  return WriteDecimal(out, RoundedDown(value, decimals), Style::Plain, DoubleDigits);
}

std::string FormatBlankSigned(double value) {
  char b[MaxNumberChars];
  return ToString(b, WriteBlankSigned(b, value));
}
std::string FormatBlankSignedSingle(float value) {
  char b[MaxNumberChars];
  return ToString(b, WriteBlankSignedSingle(b, value));
}
std::string FormatPlain(double value) {
  char b[MaxNumberChars];
  return ToString(b, WritePlain(b, value));
}
std::string FormatPlainSingle(float value) {
  char b[MaxNumberChars];
  return ToString(b, WritePlainSingle(b, value));
}
std::string FormatPov(double value) {
  char b[MaxNumberChars];
  return ToString(b, WritePov(b, value));
}
std::string FormatPovSingle(float value) {
  char b[MaxNumberChars];
  return ToString(b, WritePovSingle(b, value));
}

// Written in plain form and read back, so the result is the double nearest the cut decimal.
double RoundDown(double value, int decimals) {
  char b[MaxNumberChars];
  char* end = WritePlainRoundedDown(b, value, decimals);
  double result = 0;
  std::from_chars(b, end, result);
  return result;
}

std::string FormatShortestSingle(float value) {
  constexpr int MaxSingleDigits = 9;  // the shortest text of any single needs at most 9
  char b[MaxNumberChars];
  // No rounding is done: Shortest's digits go out as they are, and a limit of 9 starts the
  // exponent form at 1E+09.
  return ToString(b, WriteDecimal(b, Shortest(value), Style::Plain, MaxSingleDigits));
}

std::string FormatFixed(double value, int decimals) {
  if (decimals < 0) decimals = 0;
  Decimal d = Rounded(value, DoubleDigits);
  // Rounding to 15 digits first, then at the decimal place, rounds halves of the decimal value:
  // 2.675 with 2 decimals has digits "2675", exponent 0 and keep 3, and becomes 2.68.
  RoundHalfAway(d, d.exponent + decimals + 1);
  std::string s;
  if (d.negative && d.count > 0) s.push_back('-');
  // Rounding may lift the exponent: 9.96 with 1 decimal becomes digits "1" with exponent 1,
  // written "10.0".
  if (d.count == 0 || d.exponent < 0) {
    s.push_back('0');
  } else {
    for (int i = 0; i <= d.exponent; ++i) s.push_back(i < d.count ? d.digits[i] : '0');
  }
  if (decimals > 0) {
    s.push_back('.');
    for (int place = 1; place <= decimals; ++place) {
      // Place p after the point is digit exponent + p; places outside the kept digits are zeros.
      const int i = d.exponent + place;
      s.push_back(d.count > 0 && i >= 0 && i < d.count ? d.digits[i] : '0');
    }
  }
  return s;
}

std::string FormatTwoDigits(long long value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  // -5 gives "-05"; longer numbers pass unchanged.
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  return value < 0 ? "-" + digits : digits;
}

}  // namespace grove
