#include "console/NumberFormat.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace mixchart {
namespace {

constexpr std::array<std::string_view, 4> programMasks = {"###.##", "##", "+###.###", "+##"};

// Computed at run time so that the sign of the zero comes from the arithmetic.
float negativeZero() {
    volatile float zero = 0.0f;
    return zero / -1.0f;
}

constexpr float infinity = std::numeric_limits<float>::infinity();

struct FreeCase {
    float value;
    const char* expected;
};

TEST(FormatNumberTest, SingleRendersSevenSignificantDigitsPlainOrExponent) {
    const FreeCase cases[] = {
        {0.0f, " 0 "},
        {1.0f, " 1 "},
        {-2.5f, "-2.5 "},
        {70.0f, " 70 "},
        {0.5f, " .5 "},
        {0.05f, " .05 "},
        {123.456f, " 123.456 "},
        {2.0f / 3.0f, " .6666667 "},
        {1234567.5f, " 1234568 "},
        {9999999.0f, " 9999999 "},
        {10000000.0f, " 1E+07 "},
        {12345678.0f, " 1.234568E+07 "},
        {0.001234f, " .001234 "},
        {0.0000001f, " .0000001 "},
        {0.00000015f, " 1.5E-07 "},
        {0.00001234f, " 1.234E-05 "},
        {-0.0000001f, "-.0000001 "},
        {-12345678.0f, "-1.234568E+07 "},
        {1234567.0f, " 1234567 "},
        // Stored just below a power of ten: the rounding carries through every digit.
        {0.01f, " .01 "},  // 0.0099999997...
        {0.7f, " .7 "},    // 0.6999999880...
        {0.000001f, " .000001 "},
        {0.00000001f, " 1E-08 "},
        {100000000000.0f, " 1E+11 "},  // 99999997952
        {1e38f, " 1E+38 "},            // 9.99999968E+37
        {3.4e38f, " 3.4E+38 "},        // 3.39999995E+38
        {1e30f, " 1E+30 "},
        {-1e30f, "-1E+30 "},
        {std::numeric_limits<float>::denorm_min(), " 1.401298E-45 "},
    };
    for (const auto& c : cases) EXPECT_EQ(formatNumber(c.value), c.expected) << "value " << c.value;
}

// Either side of where a value's exact decimal form stops being a 64-bit integer times a power of
// ten, the digits are the same.
TEST(FormatNumberTest, DigitsAroundTheExactIntegerRange) {
    const FreeCase cases[] = {
        {63.99999f, " 63.99999 "},
        {64.0f, " 64 "},
        {64.00001f, " 64.00001 "},
        {18446742974197923840.0f, " 1.844674E+19 "},  // the float just below 2^64
        {18446744073709551616.0f, " 1.844674E+19 "},  // 2^64
        {16777217.0f, " 1.677722E+07 "},              // stored as 2^24
        {9.999999e15f, " 9.999999E+15 "},
        {1e20f, " 1E+20 "},
        {0.1f, " .1 "},
    };
    for (const auto& c : cases) EXPECT_EQ(formatNumber(c.value), c.expected) << "value " << c.value;
    EXPECT_EQ(formatUsing("+###.###", 63.99999f), " +64.000");
    EXPECT_EQ(formatUsing("+###.###", 64.00001f), " +64.000");
}

TEST(FormatNumberTest, NegativeZeroRendersAsZero) { EXPECT_EQ(formatNumber(negativeZero()), " 0 "); }

TEST(FormatNumberTest, Int16RendersSignDigitsAndTrailingSpace) {
    const struct {
        std::int16_t value;
        const char* expected;
    } cases[] = {
        {5, " 5 "}, {-12, "-12 "}, {0, " 0 "}, {32767, " 32767 "}, {-32768, "-32768 "},
    };
    for (const auto& c : cases) EXPECT_EQ(formatNumber(c.value), c.expected) << "value " << c.value;
}

TEST(FormatNumberTest, Int16MatchesSingleOfSameValue) {
    for (int v = -32768; v <= 32767; ++v) {
        const auto i = static_cast<std::int16_t>(v);
        ASSERT_EQ(formatNumber(i), formatNumber(static_cast<float>(v))) << "value " << v;
    }
}

TEST(FormatNumberTest, NonFiniteShowsAsLargestSingle) {
    EXPECT_EQ(formatNumber(infinity), " 3.402823E+38 ");
    EXPECT_EQ(formatNumber(-infinity), "-3.402823E+38 ");
    EXPECT_EQ(formatNumber(std::numeric_limits<float>::quiet_NaN()), " 3.402823E+38 ");
    EXPECT_EQ(formatNumber(-std::numeric_limits<float>::quiet_NaN()), " 3.402823E+38 ");
    EXPECT_EQ(formatNumber(std::numeric_limits<float>::max()), " 3.402823E+38 ");
}

// One value rendered with each of the program's masks, in the order of programMasks.
struct MaskRow {
    float value;
    std::array<const char*, 4> expected;
};

void expectRows(const MaskRow* begin, const MaskRow* end) {
    for (const MaskRow* row = begin; row != end; ++row)
        for (std::size_t m = 0; m < programMasks.size(); ++m)
            EXPECT_EQ(formatUsing(programMasks[m], row->value), row->expected[m])
                << "value " << row->value << ", mask \"" << programMasks[m] << '"';
}

TEST(FormatUsingTest, ProgramMasksFillOverflowAndExponentForms) {
    const MaskRow rows[] = {
        {0.0f, {"  0.00", " 0", "  +0.000", " +0"}},
        {0.5f, {"  0.50", " 1", "  +0.500", " +1"}},
        {2.5f, {"  2.50", " 3", "  +2.500", " +3"}},
        {5.0f, {"  5.00", " 5", "  +5.000", " +5"}},
        {9.5f, {"  9.50", "10", "  +9.500", "+10"}},
        {20.0f, {" 20.00", "20", " +20.000", "+20"}},
        {-20.0f, {"-20.00", "%-20", " -20.000", "-20"}},
        {-0.001f, {" -0.00", "-0", "  -0.001", " -0"}},
        {-1.234f, {" -1.23", "-1", "  -1.234", " -1"}},
        {12.345f, {" 12.35", "12", " +12.345", "+12"}},
        {99.995f, {"100.00", "%100", " +99.995", "%+100"}},
        {999.999f, {"%1000.00", "%1000", "+999.999", "%+1000"}},
        {1234.567f, {"%1234.57", "%1235", "%+1234.567", "%+1235"}},
        {-1000.0f, {"%-1000.00", "%-1000", "%-1000.000", "%-1000"}},
        {9999999.0f, {"%9999999.00", "% 1E+07", "%+9999999.000", "%+10E+06"}},
        {12345678.0f, {"% 12.35E+06", "% 1E+07", "%+123.457E+05", "%+12E+06"}},
        {-12345678.0f, {"%-12.35E+06", "%-1E+07", "%-123.457E+05", "%-12E+06"}},
    };
    expectRows(std::begin(rows), std::end(rows));
}

TEST(FormatUsingTest, ZeroAndNearZeroSigns) {
    const MaskRow rows[] = {
        // A negative zero is not negative.
        {negativeZero(), {"  0.00", " 0", "  +0.000", " +0"}},
        // Negative values that round to zero keep their minus.
        {-0.4f, {" -0.40", "-0", "  -0.400", " -0"}},
        {-0.0004f, {" -0.00", "-0", "  -0.000", " -0"}},
        {-0.5f, {" -0.50", "-1", "  -0.500", " -1"}},
    };
    expectRows(std::begin(rows), std::end(rows));
}

TEST(FormatUsingTest, RoundsTheStoredValueHalfUp) {
    // 0.005 is stored as 0.00499999988..., 0.025 as 0.0250000004...
    EXPECT_EQ(formatUsing("###.##", 0.005f), "  0.00");
    EXPECT_EQ(formatUsing("###.##", 0.025f), "  0.03");
    EXPECT_EQ(formatUsing("###.##", 0.995f), "  1.00");
    EXPECT_EQ(formatUsing("+###.###", 1.0005f), "  +1.000");   // 1.00049996...
    EXPECT_EQ(formatUsing("+###.###", 9.9995f), " +10.000");   // 9.99950027..., a new digit
    EXPECT_EQ(formatUsing("+###.###", 99.9995f), " +99.999");  // 99.9994964...
    EXPECT_EQ(formatUsing("##", 99.5f), "%100");
    EXPECT_EQ(formatUsing("##", 99.49f), "99");
}

TEST(FormatUsingTest, HugeAndNonFiniteValuesUseExponentForm) {
    const MaskRow rows[] = {
        {1e30f, {"% 10.00E+29", "% 1E+30", "%+100.000E+28", "%+10E+29"}},
        {3.4e38f, {"% 34.00E+37", "% 3E+38", "%+340.000E+36", "%+34E+37"}},
        {-3.4e38f, {"%-34.00E+37", "%-3E+38", "%-340.000E+36", "%-34E+37"}},
        {infinity, {"% 34.03E+37", "% 3E+38", "%+340.282E+36", "%+34E+37"}},
        {-infinity, {"%-34.03E+37", "%-3E+38", "%-340.282E+36", "%-34E+37"}},
        {std::numeric_limits<float>::quiet_NaN(), {"% 34.03E+37", "% 3E+38", "%+340.282E+36", "%+34E+37"}},
        // Stored as 9.99999968E+37: the mantissa carries to the next power of ten.
        {1e38f, {"% 10.00E+37", "% 1E+38", "%+100.000E+36", "%+10E+37"}},
    };
    expectRows(std::begin(rows), std::end(rows));
}

TEST(FormatUsingTest, Int16GoesThroughTheSameSteps) {
    EXPECT_EQ(formatUsing("+##", std::int16_t{3}), " +3");
    EXPECT_EQ(formatUsing("+##", std::int16_t{-12}), "-12");
    EXPECT_EQ(formatUsing("###.##", std::int16_t{32767}), "%32767.00");
    EXPECT_EQ(formatUsing("+###.###", std::int16_t{-32768}), "%-32768.000");
    EXPECT_EQ(formatUsing("##", std::int16_t{0}), " 0");

    for (const auto mask : programMasks)
        for (int v = -32768; v <= 32767; ++v)
            ASSERT_EQ(formatUsing(mask, static_cast<std::int16_t>(v)), formatUsing(mask, static_cast<float>(v)))
                << "value " << v << ", mask \"" << mask << '"';
}

TEST(FormatUsingTest, OtherMasksOfTheSameShape) {
    const struct {
        std::string_view mask;
        float value;
        const char* expected;
    } cases[] = {
        {"#", 7.0f, "7"},
        {"#", -3.0f, "%-3"},
        {"#", 12345.0f, "%12345"},
        {"####.#", 1234.56f, "1234.6"},
        {"####.#", -0.05f, "  -0.1"},  // 0.0500000007...
        {"####.#", 12345.6f, "%12345.6"},
        {"+#.#", 0.25f, "+0.3"},
        {"#.#", -0.25f, "-.3"},  // the sign fills the field: no "0"
        {"#.####", 0.0f, "0.0000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatUsing(c.mask, c.value), c.expected) << "value " << c.value << ", mask \"" << c.mask << '"';
}

// The mask format of a value that fits its field, from the meaning: the exact decimal value
// (printf writes a double's exact digits), rounded to 16 significant digits (ties to even), then
// half up to the mask's decimals; the sign just before the first digit, "0" before the point when
// there is room. Nothing when the value does not fit.
std::optional<std::string> fittingReference(bool plus, int hashes, int decimals, float value) {
    char exact[400];
    std::snprintf(exact, sizeof exact, "%.200f", std::fabs(static_cast<double>(value)));
    std::string digits = "0";  // all digits, the point after `point` of them; a 0 leads for a carry
    int point = 0;
    for (const char* c = exact; *c; ++c) {
        if (*c == '.')
            point = static_cast<int>(digits.size());
        else
            digits += *c;
    }
    // Rounds at digits[keep]: what is dropped goes to the nearest, ties as `tie` says.
    const auto roundAt = [&digits](std::size_t keep, bool tieUp) {
        if (keep >= digits.size()) return;
        const std::string dropped = digits.substr(keep);
        const bool half = dropped[0] == '5' && dropped.find_first_not_of('0', 1) == std::string::npos;
        const bool up = dropped[0] > '5' || (dropped[0] == '5' && !half) || (half && tieUp);
        digits.replace(keep, std::string::npos, dropped.size(), '0');
        for (std::size_t i = keep; up && i-- > 0;) {
            if (digits[i] == '9') {
                digits[i] = '0';
            } else {
                ++digits[i];
                break;
            }
        }
    };
    const std::size_t first = digits.find_first_not_of('0');
    if (first != std::string::npos)
        roundAt(first + 16, first + 15 < digits.size() && (digits[first + 15] - '0') % 2 == 1);
    roundAt(static_cast<std::size_t>(point + decimals), true);
    std::string whole = digits.substr(0, static_cast<std::size_t>(point));
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    const std::string fraction = digits.substr(static_cast<std::size_t>(point), static_cast<std::size_t>(decimals));
    const bool negative = value < 0;
    const char sign = negative ? '-' : plus ? '+' : '\0';
    const int places = hashes + (plus ? 1 : 0);
    const int need = static_cast<int>(whole.size()) + (sign ? 1 : 0);
    if (need > places) return std::nullopt;
    const bool leadingZero = whole.empty() && need < places;
    std::string text(static_cast<std::size_t>(places - need - (leadingZero ? 1 : 0)), ' ');
    if (sign) text += sign;
    if (leadingZero) text += '0';
    text += whole;
    if (decimals > 0) text += "." + fraction;
    return text;
}

// Every single that fits a mask, drawn from all magnitudes the field can hold and from around the
// rounding midpoints, formats as the reference says; one that does not fit takes the "%" forms.
TEST(FormatUsingTest, FittingValuesMatchTheExactDecimalRounding) {
    const struct {
        bool plus;
        int hashes;
        int decimals;
    } masks[] = {{true, 3, 3}, {false, 3, 2}, {false, 2, 0}, {true, 2, 0}, {false, 1, 1}, {true, 7, 6}, {false, 6, 4}};
    std::mt19937 random(24);
    for (const auto& mask : masks) {
        const std::string text =
            std::string(mask.plus ? "+" : "") + std::string(static_cast<std::size_t>(mask.hashes), '#') +
            (mask.decimals > 0 ? "." + std::string(static_cast<std::size_t>(mask.decimals), '#') : "");
        std::uniform_real_distribution<double> power(-mask.decimals - 2.0, mask.hashes + 0.2);
        const double step = std::pow(10.0, -mask.decimals);
        for (int i = 0; i < 12000; ++i) {
            const double magnitude = std::pow(10.0, power(random));
            float value = static_cast<float>(magnitude);
            if (i % 2 == 1) {  // the single nearest a rounding midpoint, or one of its neighbours
                value = static_cast<float>((std::floor(magnitude / step) + 0.5) * step);
                if (i % 6 == 3) value = std::nextafter(value, 0.0f);
                if (i % 6 == 5) value = std::nextafter(value, HUGE_VALF);
            }
            if (i % 4 >= 2) value = -value;
            if (!std::isfinite(value)) continue;
            const std::string formatted = formatUsing(text, value);
            if (const auto expected = fittingReference(mask.plus, mask.hashes, mask.decimals, value)) {
                ASSERT_EQ(formatted, *expected) << "value " << value << ", mask \"" << text << '"';
            } else {
                ASSERT_EQ(formatted[0], '%') << "value " << value << ", mask \"" << text << '"';
            }
        }
    }
}

}  // namespace
}  // namespace mixchart
