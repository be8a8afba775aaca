// Reading numbers out of texts typed by users or found in stored settings. The texts never
// depend on the user's locale: "." is the decimal point.
#pragma once

#include <string_view>

namespace grove {

// The value of the number the text begins with, after leading blanks and tabs: an optional
// sign, digits with an optional "." and an optional exponent ("E" or "e", optional sign,
// digits). A text that does not begin with a number, or whose number does not fit a
// double, gives 0; "12abc" gives 12, "abc" and "" give 0.
double LeadingNumber(std::string_view text);

}  // namespace grove
