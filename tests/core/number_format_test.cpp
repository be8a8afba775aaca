/*
 * Tests the number writers: three double forms (blank-signed with a space for a missing minus,
 * plain with a leading zero, and a form without a leading zero), their single-precision twins,
 * flags and integers, rounding down to a count of decimals, and fixed-decimal display texts. The
 * tables show 15 significant digits for doubles and 7 for singles, halves rounded away from zero,
 * and fixed notation only from 1E-04 up to below 1E+15, with exponent form outside that range. NaN
 * and infinities are written as 0. The random tests check the rounded-down writers against a floor
 * worked out on the decimal text, and check that written texts read back as the same number.
 */
#include "model/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace grove {
namespace {

// One double and the text each of the three writers must give for it.
struct Case {
  double value;
  const char* blankSigned;
  const char* plain;
  const char* pov;
};

TEST(NumberFormat, DoubleForms) {
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {0, " 0", "0", "0"},
      {-0.0, " 0", "0", "0"},
      {1, " 1", "1", "1"},
      {-3, "-3", "-3", "-3"},
      {32767, " 32767", "32767", "32767"},
      {0.5, " .5", "0.5", ".5"},
      {-0.25, "-.25", "-0.25", "-.25"},
      {0.1, " .1", "0.1", ".1"},
      {1.5, " 1.5", "1.5", "1.5"},
      {-12.125, "-12.125", "-12.125", "-12.125"},
      {100, " 100", "100", "100"},
      {0.0001, " .0001", "0.0001", ".0001"},
      {-0.0001, "-.0001", "-0.0001", "-.0001"},
      {0.00001, " 1E-05", "1E-05", "1E-05"},
      {-0.000025, "-2.5E-05", "-2.5E-05", "-2.5E-05"},
      {0.00009999, " 9.999E-05", "9.999E-05", "9.999E-05"},
      {1e-100, " 1E-100", "1E-100", "1E-100"},
      {5e-324, " 5E-324", "5E-324", "5E-324"},
      {-2.5e20, "-2.5E+20", "-2.5E+20", "-2.5E+20"},
      {1e15, " 1E+15", "1E+15", "1E+15"},
      {999999999999999, " 999999999999999", "999999999999999", "999999999999999"},
      {1234567890123456, " 1.23456789012346E+15", "1.23456789012346E+15", "1.23456789012346E+15"},
      {123456789012345.6, " 123456789012346", "123456789012346", "123456789012346"},
      {1.7976931348623157e308, " 1.79769313486232E+308", "1.79769313486232E+308",
       "1.79769313486232E+308"},
      // rounding at the 15th digit, also across a power of ten
      {1.0 / 3, " .333333333333333", "0.333333333333333", ".333333333333333"},
      {2.0 / 3, " .666666666666667", "0.666666666666667", ".666666666666667"},
      {-2.0 / 3, "-.666666666666667", "-0.666666666666667", "-.666666666666667"},
      {9.9999999999999982, " 10", "10", "10"},
      {-9.9999999999999982, "-10", "-10", "-10"},
      {0.099999999999999992, " .1", "0.1", ".1"},
      {0.00009999999999999999, " .0001", "0.0001", ".0001"},
      {999999999999999.9, " 1E+15", "1E+15", "1E+15"},
      {0.1 + 0.2, " .3", "0.3", ".3"},
      // halves of the decimal value go away from zero
      {0.1234567890123455, " .123456789012346", "0.123456789012346", ".123456789012346"},
      {-0.1234567890123455, "-.123456789012346", "-0.123456789012346", "-.123456789012346"},
      {1234567890123455, " 1.23456789012346E+15", "1.23456789012346E+15", "1.23456789012346E+15"},
      {1.0000000000000002, " 1", "1", "1"},
      // never nan or inf in a file
      {std::nan(""), " 0", "0", "0"},
      {inf, " 0", "0", "0"},
      {-inf, " 0", "0", "0"},
  };
  for (const Case& c : cases) {
    // Traced by the blank-signed text, since the value itself may print ambiguously.
    SCOPED_TRACE(c.blankSigned);
    EXPECT_EQ(FormatBlankSigned(c.value), c.blankSigned);
    EXPECT_EQ(FormatPlain(c.value), c.plain);
    EXPECT_EQ(FormatPov(c.value), c.pov);
    // A non-empty prefix shows that the Append writers add to the string rather than replace it,
    // and that two appends in a row simply concatenate.
    std::string appended = "x=";
    AppendBlankSigned(appended, c.value);
    AppendPlain(appended, c.value);
    EXPECT_EQ(appended, std::string("x=") + c.blankSigned + c.plain);
  }
}

// Singles keep 7 significant digits, so 1/3 gives .3333333 and 12345678 already needs an exponent.
TEST(NumberFormat, SingleFormsKeepSevenDigits) {
  struct SingleCase {
    float value;
    const char* blankSigned;
    const char* plain;
  };
  const SingleCase cases[] = {
      {0.0f, " 0", "0"},
      {0.1f, " .1", "0.1"},
      {1.0f / 3, " .3333333", "0.3333333"},
      {-2.0f / 3, "-.6666667", "-0.6666667"},
      {1234567.0f, " 1234567", "1234567"},
      {12345678.0f, " 1.234568E+07", "1.234568E+07"},
      {9999999.5f, " 1E+07", "1E+07"},
      {0.00001f, " 1E-05", "1E-05"},
      {-30000.5f, "-30000.5", "-30000.5"},
      {128.0f / 255, " .5019608", "0.5019608"},
  };
  for (const SingleCase& c : cases) {
    SCOPED_TRACE(c.blankSigned);
    EXPECT_EQ(FormatBlankSignedSingle(c.value), c.blankSigned);
    EXPECT_EQ(FormatPlainSingle(c.value), c.plain);
    // The third form is the blank-signed text without its leading blank: " .3333333" becomes
    // ".3333333", and "-.6666667" stays as it is.
    EXPECT_EQ(FormatPovSingle(c.value),
              std::string(c.blankSigned).substr(c.blankSigned[0] == ' ' ? 1 : 0));
  }
}

TEST(NumberFormat, FlagsAndIntegers) {
  EXPECT_EQ(FormatFlag(true), "True");
  EXPECT_EQ(FormatFlag(false), "False");
  std::string s;
  AppendInteger(s, 0);
  s += ',';
  AppendInteger(s, -42);
  s += ',';
  // The most negative long long has no positive counterpart in long long, so writing it cannot
  // start by negating it.
  AppendInteger(s, std::numeric_limits<long long>::min());
  EXPECT_EQ(s, "0,-42,-9223372036854775808");
}

// RoundDown floors the decimal value, not the binary product. For example, 0.29 * 10000 is
// 2899.9999999999995, and a binary floor would give .2899. Negatives go towards minus infinity
// (-0.12341 gives -.1235), and negative decimals round at the tens (123.45 with -1 gives 120).
TEST(NumberFormat, RoundDownIsExactOnTheDecimalValue) {
  struct DownCase {
    double value;
    int decimals;
    const char* pov;
    double rounded;
  };
  const DownCase cases[] = {
      {0.29, 4, ".29", 0.29},  // 0.29 * 10000 is 2899.9999999999995 in binary
      {-0.29, 4, "-.29", -0.29},
      {0.123456, 4, ".1234", 0.1234},
      {-0.123456, 4, "-.1235", -0.1235},
      {-0.12341, 4, "-.1235", -0.1235},
      {-0.00001, 4, "-.0001", -0.0001},
      {0.00001, 4, "0", 0},
      {-9.99999, 4, "-10", -10},
      {-0.99995, 4, "-1", -1},
      {1.00004999999999999, 4, "1", 1},
      {0.3 * 3, 1, ".9", 0.9},  // 0.8999999999999999 in binary
      {2.675, 2, "2.67", 2.67},
      {-1.5, 0, "-2", -2},
      {1.5, 0, "1", 1},
      {123.45, -1, "120", 120},
      {7, 4, "7", 7},
      {-7, 4, "-7", -7},
      {0, 4, "0", 0},
      {-0.0, 4, "0", 0},
      {1e20, 4, "1E+20", 1e20},
      {-3.14159, 1, "-3.2", -3.2},
      {0.000055, 6, "5.5E-05", 0.000055},
      {std::nan(""), 4, "0", 0},
  };
  for (const DownCase& c : cases) {
    SCOPED_TRACE(c.pov);
    std::string s;
    AppendPovRoundedDown(s, c.value, c.decimals);
    EXPECT_EQ(s, c.pov);
    EXPECT_EQ(RoundDown(c.value, c.decimals), c.rounded);
  }
}

TEST(NumberFormat, RoundDownAgreesWithFloorWhereBinaryIsExact) {
  // The fixed seed keeps failures reproducible.
  std::mt19937 gen(7);
  std::uniform_int_distribution<long long> dist(-99999999, 99999999);
  for (int i = 0; i < 20000; ++i) {
    const long long k = dist(gen);
    // Here v * 10000 equals k * 625 / 64, which is exact in a double, so std::floor gives the
    // decimal floor. For example, k = 1 gives 0.0009765625, which becomes 9.765625, floors to 9,
    // and yields 0.0009.
    const double v = static_cast<double>(k) / 1024.0;  // exact binary, at most 10 decimals
    const double expect = std::floor(v * 10000) / 10000;
    ASSERT_EQ(RoundDown(v, 4), expect) << v;
  }
}

// The floor of the written 15-digit decimal, worked out on its text: the oracle for the
// rounded-down writers over the coordinates the exports write.
std::string FloorOfDecimalText(const std::string& plain, int decimals) {
  // Traced for "-1.23456" with 2 decimals: whole is "1", fraction "23456", the dropped "456" is
  // non-zero, n = 123 becomes 124, and the result is "-1.24".
  const bool negative = plain[0] == '-';
  const std::string digits = negative ? plain.substr(1) : plain;
  const std::size_t point = digits.find('.');
  const std::string whole = digits.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : digits.substr(point + 1);
  bool dropped = false;
  if (fraction.size() > static_cast<std::size_t>(decimals)) {
    // Only non-zero dropped digits move a negative value down; dropping "000" leaves it as it is.
    dropped =
        fraction.find_first_not_of('0', static_cast<std::size_t>(decimals)) != std::string::npos;
    fraction.resize(static_cast<std::size_t>(decimals));
  }
  // Pads a short fraction with zeros, so "1.5" with 3 decimals gives n = 1500.
  fraction.resize(static_cast<std::size_t>(decimals), '0');
  long long n = std::stoll(whole + fraction);
  if (negative && dropped) ++n;  // towards minus infinity
  long long unit = 1;
  for (int i = 0; i < decimals; ++i) unit *= 10;
  // A result of zero gets no minus sign, so "-0.0001" with 2 decimals gives "0".
  std::string text = negative && n != 0 ? "-" : "";
  text += std::to_string(n / unit);
  std::string rest = std::to_string(n % unit);
  // Restores the leading zeros of the fraction: n % unit = 5 with 3 decimals becomes "005".
  rest.insert(0, static_cast<std::size_t>(decimals) - rest.size(), '0');
  while (!rest.empty() && rest.back() == '0') rest.pop_back();
  if (!rest.empty()) text += "." + rest;
  return text;
}

TEST(NumberFormat, RoundDownMatchesTheDecimalFloorOverExportCoordinates) {
  std::mt19937_64 gen(5);
  std::uniform_real_distribution<double> coordinate(-999, 999);  // up to eight digits
  std::uniform_int_distribution<int> pick(0, 3);
  for (int i = 0; i < 200000; ++i) {
    // The first pick gives 1 to 4, and one time in four a second pick adds 1, so decimals run from
    // 1 to 5.
    const int decimals = 1 + pick(gen) + (pick(gen) == 0 ? 1 : 0);  // 1 to 5
    double v = coordinate(gen);
    // One value in four is snapped onto a multiple of 10^-decimals, and of those one in four is
    // moved one step to either side, where binary and decimal floors disagree most.
    if (pick(gen) == 0) {  // right at or next to a multiple of the last decimal
      const double unit = std::pow(10.0, -decimals);
      v = std::round(v / unit) * unit;
      if (pick(gen) == 0) v = std::nextafter(v, pick(gen) < 2 ? -1e9 : 1e9);
    }
    const std::string text = FormatPlain(v);
    // The oracle reads only fixed-notation text, so values that print with an exponent are
    // skipped.
    if (text.find('E') != std::string::npos) continue;  // next to zero
    const std::string expected = FloorOfDecimalText(text, decimals);
    // A non-zero result below 1E-04 would itself be written with an exponent, which the oracle
    // cannot produce.
    if (std::fabs(std::stod(expected)) < 1e-4 && expected != "0") continue;  // exponent form
    std::string plain;
    AppendPlainRoundedDown(plain, v, decimals);
    ASSERT_EQ(plain, expected) << v << " " << decimals;
    std::string pov;
    AppendPovRoundedDown(pov, v, decimals);
    std::string expectedPov = expected;
    // The pov form drops the zero before the point: "0.5" becomes ".5" and "-0.5" becomes "-.5".
    if (expectedPov.rfind("0.", 0) == 0) expectedPov.erase(0, 1);
    if (expectedPov.rfind("-0.", 0) == 0) expectedPov.erase(1, 1);
    ASSERT_EQ(pov, expectedPov) << v << " " << decimals;
  }
}

TEST(NumberFormat, TextsReadBackAsTheSameNumber) {
  std::mt19937_64 gen(11);
  std::uniform_real_distribution<double> mant(-10, 10);
  std::uniform_int_distribution<int> exp(-30, 30);
  for (int i = 0; i < 20000; ++i) {
    const double v = mant(gen) * std::pow(10.0, exp(gen));
    const std::string s = FormatPlain(v);
    const double back = std::stod(s);
    // The tolerance is relative, at ten times the 15-digit rounding step scale of 1e-14.
    ASSERT_NEAR(back, v, std::fabs(v) * 1e-14) << s;
    // 15 significant digits at most
    int digits = 0;
    for (char c : s) {
      if (c == 'E') break;
      // Leading zeros are not counted and zeros after the first non-zero digit are, so "0.00120"
      // counts 3; counting stops at the exponent.
      if ((c >= '1' && c <= '9') || (c == '0' && digits > 0)) ++digits;
    }
    ASSERT_LE(digits, 15) << s;
  }
}

TEST(NumberFormat, ShortestSingle) {
  EXPECT_EQ(FormatShortestSingle(0.1f), "0.1");
  // Unlike the 7-digit single forms, this writes as many digits as reading back the float needs,
  // which is 8 here.
  EXPECT_EQ(FormatShortestSingle(1.0f / 3), "0.33333334");
  EXPECT_EQ(FormatShortestSingle(-2.5f), "-2.5");
  EXPECT_EQ(FormatShortestSingle(0.0f), "0");
  EXPECT_EQ(FormatShortestSingle(16777216.0f), "16777216");
  EXPECT_EQ(FormatShortestSingle(3e9f), "3E+09");
  EXPECT_EQ(FormatShortestSingle(1e-5f), "1E-05");
  EXPECT_EQ(FormatShortestSingle(std::numeric_limits<float>::quiet_NaN()), "0");
}

TEST(NumberFormat, DisplayFormats) {
  struct FixedCase {
    double value;
    int decimals;
    const char* text;
  };
  // 1.005 and 0.285 are stored just below their halves yet round up, so rounding follows the
  // decimal value. -0.04 rounds to "0.0" without a minus sign, and 1e20 stays in fixed notation
  // rather than taking an exponent.
  const FixedCase cases[] = {
      {0.5, 1, "0.5"},
      {0.25, 1, "0.3"},
      {-0.25, 1, "-0.3"},
      {0.285, 2, "0.29"},
      {1.005, 2, "1.01"},
      {9.96, 1, "10.0"},
      {-0.04, 1, "0.0"},
      {3, 2, "3.00"},
      {0.049, 1, "0.0"},
      {0.05, 1, "0.1"},
      {12.5, 0, "13"},
      {10, 0, "10"},
      {1e20, 1, "100000000000000000000.0"},
      {std::nan(""), 1, "0.0"},
      {0.95, 2, "0.95"},
  };
  for (const FixedCase& c : cases) {
    EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.value;
  }
  // Pads to at least two digits, keeping the minus sign before the padding, and never truncates:
  // 123 stays "123".
  EXPECT_EQ(FormatTwoDigits(3), "03");
  EXPECT_EQ(FormatTwoDigits(10), "10");
  EXPECT_EQ(FormatTwoDigits(123), "123");
  EXPECT_EQ(FormatTwoDigits(-5), "-05");
}

}  // namespace
}  // namespace grove
