#include "output/ExportNumber.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace mixchart {

namespace {

template <typename T>
void appendShortest(std::string& out, T value) {
    if (std::isnan(value) || value == 0) value = 0;  // -0 is 0; no NaN reaches an export
    if (std::isinf(value)) value = std::copysign(std::numeric_limits<T>::max(), value);
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

}  // namespace

void appendNumber(std::string& out, float value) { appendShortest(out, value); }
void appendNumber(std::string& out, double value) { appendShortest(out, value); }

}  // namespace mixchart
