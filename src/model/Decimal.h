// Decimal numbers as options and level cells write them: an optional sign, digits with at most
// one point (at least one digit), an optional exponent with digits. No hex, infinities or NaN.
#pragma once

#include <string_view>

namespace mixchart {

bool isDecimalNumber(std::string_view text);

}  // namespace mixchart
