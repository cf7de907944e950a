// Exact rational numbers for the answers that are exact (the spur-free bands): each number of
// the options as its decimal text exactly, and the double nearest to an exact value, the only
// rounding such an answer has.
#pragma once

#include <gmpxx.h>

#include <optional>
#include <string_view>

namespace mixchart {

using Rational = mpq_class;

// The longest significand and the largest decimal exponent an exact number may have, so that no
// option can make the arithmetic arbitrarily large.
inline constexpr int maxExactDigits = 200;
inline constexpr int maxExactExponent = 400;

// The decimal text (see isDecimalNumber) as the rational it writes; nothing for any other text
// or one beyond the limits above.
std::optional<Rational> rationalOfDecimal(std::string_view text);

// The double nearest to the value, an exact half going to the even neighbour.
double nearestDouble(const Rational& value);

// The whole numbers next to a value: the largest not above it, the smallest not below it.
long floorOf(const Rational& value);
long ceilOf(const Rational& value);

}  // namespace mixchart
