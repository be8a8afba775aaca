// Every number the program writes into a file or a message goes through here. The texts
// never depend on the user's locale.
//
// Forms:
//  - blank-signed: " 0.5" is written " .5", -0.25 "-.25", 3 " 3", 1E-05 " 1E-05"; a blank
//    before non-negative numbers, no leading zero, no trailing zeros, integers without point.
//  - plain: the same digits without the blank and with a leading zero: "0.5", "-0.25", "3".
//  - POV (trimmed): the blank-signed text without its blank: ".25", "-.5", "0".
// Doubles carry at most 15 significant digits, singles 7. Magnitudes below 0.0001 and
// numbers with more integer digits than that limit take the exponent form: mantissa, "E",
// sign, at least two exponent digits ("1E-05", "-2.5E+20", "1.23456789012346E+15").
//
// Rounding to the digit limit works on the shortest decimal text that reads back as the same
// binary number (the decimal value the user typed), halves away from zero. So 0.1 stays
// ".1", 9.9999999999999982 becomes "10", and 0.1234567890123455 becomes
// ".123456789012346".
//
// A value that is not a finite number (NaN, infinity) is written as zero in the form asked
// for: no file of ours ever holds "nan" or "inf", so everything we write reads back. -0 is
// written as 0.
//
// The Write* functions write into a caller's buffer of at least MaxNumberChars characters
// and return the end; the Append* functions append to a string. Both are meant for
// exporters that write millions of numbers: no allocation beyond the string's own growth,
// no locale, no streams.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace grove {

inline constexpr int DoubleDigits = 15;
inline constexpr int SingleDigits = 7;
// Enough for every text written by the Write* functions below ("-1.23456789012345E-308").
inline constexpr std::size_t MaxNumberChars = 32;

// "True" / "False".
std::string_view FormatFlag(bool value);

// Writers into a buffer of at least MaxNumberChars characters; each returns the end.
char* WriteBlankSigned(char* out, double value);
char* WriteBlankSignedSingle(char* out, float value);
// The blank-signed single form where its seven digits read back as the same single; else the
// fewest digits (8 or 9) that do: 12345678 is written " 12345678", not " 1.234568E+07".
char* WriteBlankSignedSingleExact(char* out, float value);
char* WritePlain(char* out, double value);
char* WritePlainSingle(char* out, float value);
char* WritePov(char* out, double value);
char* WritePovSingle(char* out, float value);
char* WriteInteger(char* out, long long value);
// floor(value x 10^decimals) / 10^decimals (see RoundDown), written in POV / plain form.
char* WritePovRoundedDown(char* out, double value, int decimals);
char* WritePlainRoundedDown(char* out, double value, int decimals);

inline void AppendBlankSigned(std::string& s, double v) {
  char b[MaxNumberChars];
  s.append(b, WriteBlankSigned(b, v));
}
inline void AppendBlankSignedSingle(std::string& s, float v) {
  char b[MaxNumberChars];
  s.append(b, WriteBlankSignedSingle(b, v));
}
inline void AppendBlankSignedSingleExact(std::string& s, float v) {
  char b[MaxNumberChars];
  s.append(b, WriteBlankSignedSingleExact(b, v));
}
inline void AppendPlain(std::string& s, double v) {
  char b[MaxNumberChars];
  s.append(b, WritePlain(b, v));
}
inline void AppendPlainSingle(std::string& s, float v) {
  char b[MaxNumberChars];
  s.append(b, WritePlainSingle(b, v));
}
inline void AppendPov(std::string& s, double v) {
  char b[MaxNumberChars];
  s.append(b, WritePov(b, v));
}
inline void AppendPovSingle(std::string& s, float v) {
  char b[MaxNumberChars];
  s.append(b, WritePovSingle(b, v));
}
inline void AppendInteger(std::string& s, long long v) {
  char b[MaxNumberChars];
  s.append(b, WriteInteger(b, v));
}
inline void AppendPovRoundedDown(std::string& s, double v, int decimals) {
  char b[MaxNumberChars];
  s.append(b, WritePovRoundedDown(b, v, decimals));
}
inline void AppendPlainRoundedDown(std::string& s, double v, int decimals) {
  char b[MaxNumberChars];
  s.append(b, WritePlainRoundedDown(b, v, decimals));
}

std::string FormatBlankSigned(double value);
std::string FormatBlankSignedSingle(float value);
std::string FormatPlain(double value);
std::string FormatPlainSingle(float value);
std::string FormatPov(double value);
std::string FormatPovSingle(float value);

// floor(value x 10^decimals) / 10^decimals, exact on the decimal value: the value is first
// rounded to 15 significant digits (as it would be written), then cut after the given
// decimal towards minus infinity. So 0.29 with 4 decimals stays 0.29 (the binary product
// 0.29 x 10000 is 2899.9999999999995) and -0.12341 becomes -0.1235. The result is the double
// nearest to that decimal. Not a finite number gives 0.
double RoundDown(double value, int decimals);

// The shortest decimal text that reads back as the same single, in plain form (up to nine
// significant digits; exponent form below 0.0001 and from 1E+09 on): 0.1f gives "0.1",
// 1/3f "0.33333334".
std::string FormatShortestSingle(float value);

// Fixed decimals, as the display format "0.0" (decimals 1), "0.00" (decimals 2) or "0"
// (decimals 0): a leading zero before the point, halves of the decimal value rounded away from
// zero, never "-0.0".
std::string FormatFixed(double value, int decimals);

// At least two digits with leading zeros, as the display format "00".
std::string FormatTwoDigits(long long value);

}  // namespace grove
