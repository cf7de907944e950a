// Exact numbers: decimal texts as the rationals they write, and the double nearest to a rational
// against C's strtod, which rounds a decimal text of any length correctly to nearest, ties to even.
#include "model/Exact.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

namespace mixchart {
namespace {

Rational fraction(const char* text) {
    Rational value(text);
    value.canonicalize();
    return value;
}

TEST(Exact, DecimalTextsAreTheRationalsTheyWrite) {
    const struct {
        const char* text;
        const char* value;
    } cases[] = {
        {"1.02", "51/50"},
        {"-0.5e-3", "-1/2000"},
        {"+7.", "7"},
        {".25", "1/4"},
        {"007.2500", "29/4"},
        {"-000.000", "0"},
        {"0", "0"},
        {"1E3", "1000"},
        {"2.5e+2", "250"},
        {"25e-1", "5/2"},
        {"0.1", "1/10"},
        {"2492.5", "4985/2"},
        {"-1e-5", "-1/100000"},
        {"123456789012345678901234567890.5", "246913578024691357802469135781/2"},
        {"3.4028235e38", "340282350000000000000000000000000000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<Rational> value = rationalOfDecimal(c.text);
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(*value, fraction(c.value));
    }
}

TEST(Exact, OtherTextsAndNumbersBeyondTheLimitsAreRefused) {
    for (const char* text : {"",
                             "+",
                             "-",
                             ".",
                             "e5",
                             "1e",
                             "1e+",
                             "--1",
                             "+-1",
                             "1.2.3",
                             " 1",
                             "1 ",
                             "1,5",
                             "1_000",
                             "1e5.5",
                             "0x10",
                             "0X1p3",
                             "inf",
                             "-inf",
                             "INFINITY",
                             "nan",
                             "NaN(1)",
                             "1e99999999999999999999"}) {
        EXPECT_FALSE(rationalOfDecimal(text).has_value()) << text;
    }

    // Significant digits: as many as the limit, not one more; zeros that only place the point do
    // not count.
    const std::string longest(maxExactDigits, '7');
    EXPECT_EQ(rationalOfDecimal(longest), Rational(mpz_class(longest)));
    EXPECT_FALSE(rationalOfDecimal(longest + "7").has_value());
    EXPECT_FALSE(rationalOfDecimal("0." + longest + "7").has_value());
    EXPECT_EQ(rationalOfDecimal(std::string(300, '0') + "7." + std::string(300, '0')), Rational(7));
    EXPECT_EQ(rationalOfDecimal("0." + std::string(300, '0') + "7"),
              Rational(mpz_class(7), mpz_class("1" + std::string(301, '0'))));

    // The exponent is the value's: 10^limit and 10^-limit, written in any way, and not beyond.
    const mpz_class power = mpz_class("1" + std::string(maxExactExponent, '0'));
    const std::string limit = std::to_string(maxExactExponent), beyond = std::to_string(maxExactExponent + 1);
    EXPECT_EQ(rationalOfDecimal("1e" + limit), Rational(power));
    EXPECT_EQ(rationalOfDecimal("0.1e" + beyond), Rational(power));
    EXPECT_EQ(rationalOfDecimal("-1e-" + limit), Rational(mpz_class(-1), power));
    EXPECT_EQ(rationalOfDecimal("10e-" + beyond), Rational(mpz_class(1), power));
    EXPECT_EQ(rationalOfDecimal("123e" + std::to_string(maxExactExponent - 2)), Rational(power * 123 / 100));
    EXPECT_EQ(rationalOfDecimal("1.23e-" + limit), Rational(mpz_class(123), power * 100));
    for (const std::string& text : {"1e" + beyond, "10e" + limit, "123e" + std::to_string(maxExactExponent - 1),
                                    "1e-" + beyond, "0.1e-" + limit}) {
        EXPECT_FALSE(rationalOfDecimal(text).has_value()) << text;
    }
}

double strtodOf(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// The exact decimal text of a rational whose denominator is a power of two: num * 5^k / 10^k.
std::string exactText(const Rational& dyadic) {
    const auto k = static_cast<unsigned long>(mpz_sizeinbase(dyadic.get_den_mpz_t(), 2) - 1);
    mpz_class five;
    mpz_ui_pow_ui(five.get_mpz_t(), 5, k);
    return mpz_class(dyadic.get_num() * five).get_str() + "e-" + std::to_string(k);
}

TEST(Exact, TheNearestDoubleOfADecimalIsStrtods) {
    for (const char* text : {
             "1.02",
             "2492.5",
             "0.1",
             "-0.3",
             "696.6666666666666",
             "1e23",
             "8.589973e9",
             "9007199254740993",  // 2^53 + 1, halfway: to the even 2^53
             "9007199254740995",  // 2^53 + 3, halfway: to the even 2^53 + 4
             "-9007199254740993",
             "9007199254740993.000000000000000000001",  // just above halfway: up
             "4.9406564584124654e-324",                 // the least subnormal
             "2.4703282292062327e-324",                 // just below half of it: 0
             "2.4703282292062328e-324",                 // just above half of it: the least subnormal
             "1e-310",
             "-1.5e-323",
             "2.2250738585072011e-308",
             "2.2250738585072012e-308",
             "1.7976931348623157e308",
             "1.7976931348623158e308",
             "1e400",
             "-1e400",
             "1e-400",
             "-1e-400",
         }) {
        SCOPED_TRACE(text);
        EXPECT_EQ(nearestDouble(*rationalOfDecimal(text)), strtodOf(text));
    }

    std::mt19937_64 random(20261223);
    for (int i = 0; i < 3000; ++i) {
        // A significand of 1 to 40 digits at an exponent from -340 to 320.
        std::string text = random() % 2 == 0 ? "-" : "";
        const int digits = 1 + static_cast<int>(random() % 40);
        for (int d = 0; d < digits; ++d) text += static_cast<char>('0' + random() % 10);
        text += "e" + std::to_string(static_cast<int>(random() % 661) - 340);
        SCOPED_TRACE(text);
        EXPECT_EQ(nearestDouble(*rationalOfDecimal(text)), strtodOf(text));
    }
}

TEST(Exact, HalfwayBetweenTwoDoublesGoesToTheEvenOne) {
    std::mt19937_64 random(20261224);
    for (int i = 0; i < 2000; ++i) {
        // Two neighbouring doubles, normal or subnormal, and the rationals at, just below and just
        // above their midpoint.
        const double low = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 2200) - 1126);
        const double high = std::nextafter(low, INFINITY);
        if (!std::isfinite(high)) continue;
        const Rational mid = (Rational(low) + Rational(high)) / 2;
        const Rational nudge = (Rational(high) - Rational(low)) / 1024;
        for (const Rational& value : {Rational(mid), Rational(mid - nudge), Rational(mid + nudge)}) {
            const std::string text = exactText(value);
            SCOPED_TRACE(text);
            EXPECT_EQ(nearestDouble(value), strtodOf(text));
            EXPECT_EQ(nearestDouble(-value), -strtodOf(text));
        }
    }
    // The named ties: between 0 and the least subnormal, 1 and 2 of it, 2 and 3 of it, the
    // greatest subnormal and the least normal, the greatest double and 2^1024 (which overflows).
    const Rational least(mpz_class(1), mpz_class(1) << 1074);
    EXPECT_EQ(nearestDouble(least / 2), 0.0);
    EXPECT_EQ(nearestDouble(least * 3 / 2), std::ldexp(2, -1074));
    EXPECT_EQ(nearestDouble(least * 5 / 2), std::ldexp(2, -1074));
    EXPECT_EQ(nearestDouble(least * (mpz_class(1) << 52) - least / 2), DBL_MIN);
    EXPECT_EQ(nearestDouble(Rational(DBL_MAX) + Rational(std::ldexp(1, 970))), INFINITY);
    EXPECT_EQ(nearestDouble(Rational(DBL_MAX) + Rational(std::ldexp(1, 969))), DBL_MAX);
    // A carry into the next power of two: 2^53 - 1/2 lies halfway between 2^53 - 1 and 2^53.
    EXPECT_EQ(nearestDouble(Rational(mpz_class(1) << 54) / 2 - Rational(1, 2)), 0x1p53);
}

TEST(Exact, TheNearestDoubleOfAFraction) {
    EXPECT_EQ(nearestDouble(Rational(1, 3)), 1.0 / 3.0);
    EXPECT_EQ(nearestDouble(Rational(-2090, 3)), -2090.0 / 3.0);  // -696.6666666666666
    EXPECT_EQ(nearestDouble(Rational(0)), 0.0);

    // IEEE division of two doubles that hold their integers exactly gives the nearest double of
    // the quotient; and any fraction, normal, subnormal or below, is no farther from its double
    // than from either neighbour.
    std::mt19937_64 random(20261225);
    for (int i = 0; i < 3000; ++i) {
        const auto p = static_cast<long>(random() >> (11 + random() % 50)), q = static_cast<long>(1 + (random() >> 11));
        Rational quotient(p, q);
        quotient.canonicalize();
        EXPECT_EQ(nearestDouble(quotient), static_cast<double>(p) / static_cast<double>(q)) << quotient;

        Rational value(mpz_class(static_cast<unsigned long>(random())) << static_cast<int>(random() % 64),
                       mpz_class(static_cast<unsigned long>(random() | 1)) << static_cast<int>(random() % 1100));
        value.canonicalize();
        if (random() % 2 == 0) value = -value;
        const double nearest = nearestDouble(value);
        ASSERT_TRUE(std::isfinite(nearest)) << value;
        const Rational distance = abs(value - Rational(nearest));
        for (const double neighbour : {std::nextafter(nearest, -INFINITY), std::nextafter(nearest, INFINITY)}) {
            EXPECT_LE(distance, abs(value - Rational(neighbour))) << value;
        }
    }
}

TEST(Exact, FloorAndCeiling) {
    const struct {
        Rational value;
        long floor, ceil;
    } cases[] = {
        {Rational(7, 2), 3, 4}, {Rational(-7, 2), -4, -3}, {Rational(5), 5, 5},
        {Rational(-5), -5, -5}, {Rational(0), 0, 0},       {Rational(-1, 3), -1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(floorOf(c.value), c.floor) << c.value;
        EXPECT_EQ(ceilOf(c.value), c.ceil) << c.value;
    }
}

}  // namespace
}  // namespace mixchart
