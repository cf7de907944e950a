// What the fuzz targets share: a failed property aborts with the property and the text it was
// about, and the free-format check that both the entry and the format targets apply.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "console/NumberEntry.h"
#include "console/NumberFormat.h"

namespace mixchart::fuzz {

[[noreturn]] inline void fail(const char* property, const std::string& subject) {
    std::fprintf(stderr, "property failed: %s\n  on [%s]\n", property, subject.c_str());
    std::abort();
}

// The subject is only built when the property fails.
#define FUZZ_REQUIRE(property, subject) ((property) ? void() : ::mixchart::fuzz::fail(#property, (subject)))

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number a rendered text stands for, read in double precision; false unless the text is one
// number between blanks.
inline bool readExactly(const std::string& text, double& value) {
    const char* begin = text.c_str();
    char* end = nullptr;
    value = std::strtod(begin, &end);
    if (end == begin) return false;
    while (*end == ' ') ++end;
    return *end == '\0';
}

// 10 to the power of |value|'s leading digit, taken from its 16-digit decimal expansion.
inline double leadingPower(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15e", std::fabs(value));
    return std::pow(10.0, std::atoi(std::strchr(text, 'e') + 1));
}

// The value the formats show for a float: infinities as the largest single of their sign, NaN
// as the positive one.
inline float shownValue(float value) {
    if (std::isnan(value)) return FLT_MAX;
    if (std::isinf(value)) return value < 0 ? -FLT_MAX : FLT_MAX;
    return value;
}

// formatNumber(value): a sign position, digits in plain or exponent form with at most 7
// significant digits and no trailing zeros after a point, one trailing space; it shows the value
// rounded to 7 significant digits, and the console reads it back as a number that shows as the
// same text again.
inline void checkFreeFormat(float value) {
    const std::string text = formatNumber(value);
    const double shown = shownValue(value);

    FUZZ_REQUIRE(text.size() >= 3 && text.back() == ' ', text);
    FUZZ_REQUIRE(text[0] == (shown < 0 ? '-' : ' '), text);
    const std::string_view body(text.data() + 1, text.size() - 2);
    FUZZ_REQUIRE(body.find_first_not_of("0123456789.E+-") == std::string_view::npos, text);

    const std::size_t e = body.find('E');
    const std::string_view mantissa = body.substr(0, e);
    const std::size_t point = mantissa.find('.');
    FUZZ_REQUIRE(!mantissa.empty() && mantissa.find_first_not_of("0123456789.") == std::string_view::npos, text);
    FUZZ_REQUIRE(point == std::string_view::npos || mantissa.find('.', point + 1) == std::string_view::npos, text);
    // After a point the last digit is not a zero; the digits before it never start with a zero.
    FUZZ_REQUIRE(point == std::string_view::npos || mantissa.back() != '0', text);
    FUZZ_REQUIRE(mantissa == "0" || mantissa[0] != '0', text);
    const std::size_t firstSignificant = mantissa.find_first_not_of("0.");
    const std::size_t digits =
        firstSignificant == std::string_view::npos
            ? 0
            : mantissa.size() - firstSignificant - (point != std::string_view::npos && point > firstSignificant);
    FUZZ_REQUIRE(digits <= 7, text);
    FUZZ_REQUIRE((digits == 0) == (mantissa == "0"), text);

    const std::size_t intDigits = point == std::string_view::npos ? mantissa.size() : point;
    const std::size_t fractionDigits = point == std::string_view::npos ? 0 : mantissa.size() - point - 1;
    if (e == std::string_view::npos) {
        FUZZ_REQUIRE(intDigits <= 7 && fractionDigits <= 7, text);
    } else {
        // One digit before the point, then "E", a sign and at least two digits; used only where
        // the plain form would need more than 7 digits before or after the point.
        const std::string_view exponent = body.substr(e + 1);
        FUZZ_REQUIRE(intDigits == 1 && mantissa.back() != '0', text);
        FUZZ_REQUIRE(exponent.size() >= 3 && (exponent[0] == '+' || exponent[0] == '-') &&
                         exponent.find_first_not_of("0123456789", 1) == std::string_view::npos,
                     text);
        const int power = std::atoi(std::string(exponent).c_str());
        FUZZ_REQUIRE(power + 1 > 7 || static_cast<int>(fractionDigits) - power > 7, text);
    }

    double reading = 0;
    FUZZ_REQUIRE(readExactly(text, reading), text);
    if (shown == 0) {
        FUZZ_REQUIRE(reading == 0, text);
        FUZZ_REQUIRE(parseEntry(text).status == EntryValue::Status::number && parseEntry(text).value == 0, text);
        return;
    }
    // One unit in the 7th significant digit of the value.
    const double unit = leadingPower(shown) * 1e-6;
    FUZZ_REQUIRE(std::fabs(reading - shown) <= 0.5 * unit * (1 + 1e-9) + std::fabs(shown) * 1e-15, text);

    const EntryValue reread = parseEntry(text);
    FUZZ_REQUIRE(reread.status == EntryValue::Status::number, text);
    FUZZ_REQUIRE(std::fabs(static_cast<double>(reread.value) - shown) <= unit * (1 + 1e-9), text);

    // The text is a fixed point: the value read back shows as the same text. Only a power of ten
    // may read back as the single just below it (the nearest single to 1E+28 is 9.9999994E+27),
    // where the digits are ten times finer; that value then shows as 7 nines, itself a fixed point.
    const std::string again = formatNumber(reread.value);
    if (again == text) return;
    const double power = std::pow(10.0, std::round(std::log10(std::fabs(reading))));
    double readAgain = 0;
    FUZZ_REQUIRE(readExactly(again, readAgain), again);
    const bool belowPowerOfTen = std::fabs(std::fabs(reading) - power) <= power * 1e-12 &&
                                 std::fabs(std::fabs(readAgain) - power * (1 - 1e-7)) <= power * 1e-12;
    FUZZ_REQUIRE(belowPowerOfTen, text + " re-read as [" + again + "]");
    FUZZ_REQUIRE(formatNumber(parseEntry(again).value) == again, again);
}

}  // namespace mixchart::fuzz
