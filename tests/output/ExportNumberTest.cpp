// The six-digit form of the SVG's coordinates against std::to_chars, which it stands in for:
// random doubles of every size, the coordinates a chart's strokes have, and ties and near ties
// (dyadic values exactly half a sixth digit apart, and their neighbours), where the fast rounding
// must hand over.
#include "output/ExportNumber.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>

namespace mixchart {
namespace {

std::string sixDigits(double value) {
    char text[32];
    return std::string(text, writeSixDigits(text, value));
}

std::string reference(double value) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6).ptr);
}

TEST(ExportNumber, SixDigitsAreToCharsGeneralSix) {
    std::mt19937_64 random(6);
    int checked = 0;
    const auto check = [&](double value) {
        for (const double v : {value, -value, std::nextafter(value, 0.0), std::nextafter(value, 1e300)}) {
            ASSERT_EQ(sixDigits(v), reference(v)) << v;
            ++checked;
        }
    };
    // Every size, from below 10^-4 to above 10^5.
    std::uniform_real_distribution<double> exponent(-7, 8), unit(0, 1);
    for (int i = 0; i < 100000; ++i) check(std::pow(10.0, exponent(random)));
    // A stroke's ends: x0 + 1/2 - dx / (2 major) for pixels within and beyond the raster.
    for (int major = 1; major <= 700; ++major) {
        for (int k = -major; k <= major; k += 7)
            check(std::uniform_int_distribution<int>(-20, 700)(random) + 0.5 - 0.5 * k / major);
    }
    // Ties: a sixth digit and a half, exactly (dyadic: n + j / 2^b), at every decimal scale, and
    // the powers of ten and the values just below them, which round up into a seventh digit.
    for (int b = 1; b <= 12; ++b) {
        for (int n = 0; n < 2000; n += 13) {
            for (int j = 1; j < (1 << b); j += std::max(1, (1 << b) / 16)) check(n + std::ldexp(j, -b));
        }
    }
    for (int e = -5; e <= 6; ++e) {
        const double ten = std::pow(10.0, e);
        for (const double nearly : {ten, ten * (1 - 1e-7), ten * (1 - 4e-7), ten * (1 - 6e-7), ten * (1 + 5e-6)}) {
            check(nearly);
        }
    }
    check(0);
    EXPECT_GT(checked, 500000);
}

}  // namespace
}  // namespace mixchart
