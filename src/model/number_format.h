// Every number the program writes into a file or a message goes through here. The texts
// never depend on the user's locale.
#pragma once

#include <string>

namespace grove {

// Fixed decimals, as the display format "0.0" (decimals 1) or "0.00" (decimals 2): a leading
// zero before the point, halves rounded away from zero.
std::string FormatFixed(double value, int decimals);

// At least two digits with leading zeros, as the display format "00".
std::string FormatTwoDigits(long long value);

}  // namespace grove
