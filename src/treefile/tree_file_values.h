// How the tree file reader turns a value text into a field's value. Nothing here fails:
// a text that is not a number reads as 0, and numbers beyond a field's type are clamped.
#pragma once

#include <cstdint>
#include <string_view>

namespace grove {

// The leading number of the text: blanks and tabs before it are skipped, then an optional
// sign, digits with an optional "." and an optional exponent ("E", "e", "D" or "d" with an
// optional sign and at least one digit). A text without a leading number gives 0. A number
// beyond the range of a double reads as the largest double of its sign; one too small to
// hold reads as 0. The result is always finite.
double ParseNumber(std::string_view text);

// The number rounded to the nearest integer (halves to the even one), clamped to
// -32768..32767.
int16_t ToInt16(double number);

// The number rounded to single precision, clamped to the largest finite single.
float ToSingle(double number);

// The number rounded to the nearest integer (halves to the even one), clamped to
// -2147483648..2147483647.
int32_t ToInt32(double number);

// True exactly when the text is "TRUE" in any letter case.
bool ParseFlag(std::string_view text);

}  // namespace grove
