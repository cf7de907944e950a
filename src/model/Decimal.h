// Decimal numbers as options and level cells write them: an optional sign, digits with at most
// one point (at least one digit), an optional exponent with digits. No hex, infinities or NaN.
#pragma once

#include <string_view>

namespace mixchart {

bool isDecimalNumber(std::string_view text);

// The double that C's strtod reads from the text in the C locale, whatever locale the process
// has: "." is the decimal point. errno is ERANGE past a double's range, as strtod sets it.
double decimalValue(std::string_view text);

}  // namespace mixchart
