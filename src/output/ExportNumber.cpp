/*
 * Formats numbers through std::to_chars after replacing the values that have no plain decimal
 * form, either onto a string or into a caller's buffer.
 */
#include "output/ExportNumber.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace mixchart {

namespace {

template <typename T>
char* writeShortest(char* at, std::size_t room, T value) {
    if (std::isnan(value) || value == 0) value = 0;  // -0 is 0; no NaN reaches an export
    // to_chars would write "inf", which is not a JSON number.
    if (std::isinf(value)) value = std::copysign(std::numeric_limits<T>::max(), value);
    return std::to_chars(at, at + room, value).ptr;
}

template <typename T>
void appendShortest(std::string& out, T value) {
    // The shortest form of a double takes at most 24 characters, and to_chars adds no terminator.
    char text[32];
    out.append(text, writeShortest(text, sizeof text, value));
}

}  // namespace

void appendNumber(std::string& out, float value) { appendShortest(out, value); }
void appendNumber(std::string& out, double value) { appendShortest(out, value); }

char* writeNumber(char* at, float value) { return writeShortest(at, longestSingleText, value); }

}  // namespace mixchart
