// Numbers as the exports write them: the shortest form that reads back to the same value.
#pragma once

#include <cstddef>
#include <string>

#include "model/Exact.h"

namespace mixchart {

// A single as std::to_chars writes it (130, -86.666664, 3.4028235e+38); -0 is 0, and a value
// past single precision is the largest single with its sign.
void appendNumber(std::string& out, float value);
// A double the same way, shortest for a double.
void appendNumber(std::string& out, double value);

// The most characters a single takes in that form.
inline constexpr std::size_t longestSingleText = 16;

// A single in that form at `at`, which has room for longestSingleText characters; the end of it.
char* writeNumber(char* at, float value);

// A double as printf's %g writes it, six significant digits (std::to_chars's general form with
// precision 6), at `at`, which has room for 32 characters; the end of it.
char* writeSixDigits(char* at, double value);

// An exact value rounded to `decimals` places (halves away from zero), without trailing zeros,
// for the plots' numbers.
std::string decimalText(const Rational& value, long decimals);

}  // namespace mixchart
