// Both number formats over arbitrary singles (infinities, NaN, denormals and minus zero included)
// and 16-bit integers. Input: 4 bytes of a float's bit pattern and 2 bytes of an int16_t, both
// little-endian; missing bytes are zero.
#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "console/NumberEntry.h"
#include "console/NumberFormat.h"

namespace {

using namespace mixchart;
using mixchart::fuzz::isDigit;

constexpr std::string_view masks[] = {"###.##", "##", "+###.###", "+##"};

// L (the "#" before the point, plus one for a leading "+") and P (the "#" after it).
struct MaskShape {
    bool plus = false;
    bool point = false;
    int places = 0;
    int decimals = 0;

    explicit MaskShape(std::string_view mask) {
        plus = mask.starts_with('+');
        const std::size_t at = mask.find('.');
        point = at != std::string_view::npos;
        const std::string_view before = mask.substr(0, at);
        places = static_cast<int>(std::count(before.begin(), before.end(), '#')) + (plus ? 1 : 0);
        decimals = point ? static_cast<int>(mask.size() - at - 1) : 0;
    }
    int width() const { return places + (point ? decimals + 1 : 0); }
};

std::size_t countOf(std::string_view text, char c) { return std::count(text.begin(), text.end(), c); }

// formatUsing(mask, value).
void checkMaskFormat(std::string_view maskText, float value) {
    const MaskShape mask(maskText);
    const std::string text = formatUsing(maskText, value);
    const auto subject = [&] { return std::string(maskText) + " -> [" + text + "]"; };
    const double shown = mixchart::fuzz::shownValue(value);
    const bool negative = shown < 0;  // minus zero is not negative

    FUZZ_REQUIRE(!text.empty() && text.find_first_not_of(" 0123456789.+-%E") == std::string::npos, subject());
    const bool overflowed = text[0] == '%';
    const std::string field = overflowed ? text.substr(1) : text;
    const std::size_t e = field.find('E');
    const std::string_view mantissa = std::string_view(field).substr(0, e);

    // The sign character: "-" for a negative value, else "+" when the mask starts with one; it
    // stands before the digits, after any fill.
    FUZZ_REQUIRE(countOf(mantissa, '-') == (negative ? 1u : 0u), subject());
    FUZZ_REQUIRE(countOf(mantissa, '+') == (!negative && mask.plus ? 1u : 0u), subject());
    const std::size_t digitsStart = mantissa.find_first_not_of(" +-");
    FUZZ_REQUIRE(digitsStart != std::string_view::npos, subject());
    FUZZ_REQUIRE(mantissa.find_first_not_of(' ') + (negative || mask.plus ? 1 : 0) == digitsStart, subject());

    // The digits and the point with exactly P digits after it, as the mask has one.
    const std::string_view digits = mantissa.substr(digitsStart);
    const std::size_t point = digits.find('.');
    FUZZ_REQUIRE(digits.find_first_not_of("0123456789.") == std::string_view::npos, subject());
    FUZZ_REQUIRE(mask.point == (point != std::string_view::npos), subject());
    FUZZ_REQUIRE(!mask.point || digits.size() - point - 1 == static_cast<std::size_t>(mask.decimals), subject());
    FUZZ_REQUIRE(countOf(digits, '.') <= 1, subject());
    const std::size_t intDigits = mask.point ? point : digits.size();

    if (!overflowed) {
        FUZZ_REQUIRE(text.size() == static_cast<std::size_t>(mask.width()), subject());
        FUZZ_REQUIRE(e == std::string::npos, subject());
        FUZZ_REQUIRE(intDigits <= 1 || digits[0] != '0', subject());
    } else {
        FUZZ_REQUIRE(field.size() >= static_cast<std::size_t>(mask.width()), subject());
        if (e == std::string::npos) {
            FUZZ_REQUIRE(intDigits >= 1 && digits[0] != '0', subject());
        } else {
            // A sign position, L - 1 digits (at least one digit in all), "E", sign, two digits.
            const int mantissaInt = mask.places > 1 ? mask.places - 1 : (mask.decimals == 0 ? 1 : 0);
            FUZZ_REQUIRE(digitsStart == 1 && intDigits == static_cast<std::size_t>(mantissaInt), subject());
            FUZZ_REQUIRE(digits[0] != '0', subject());
            FUZZ_REQUIRE(field.size() == e + 4 && (field[e + 1] == '+' || field[e + 1] == '-') &&
                             isDigit(field[e + 2]) && isDigit(field[e + 3]),
                         subject());
        }
    }

    // Which rendering a magnitude gets: the field holds k = L - (sign ? 1 : 0) integer digits, the
    // grown field up to k + 4, beyond that the exponent form. Checked clear of the boundaries,
    // where the rounding of the exact expansion decides.
    const double half = 0.5 * std::pow(10.0, -mask.decimals);
    const int k = mask.places - (negative || mask.plus ? 1 : 0);
    const double fieldLimit = std::pow(10.0, k) - half;
    const double grownLimit = std::pow(10.0, k + 4) - half;
    const double magnitude = std::fabs(shown);
    constexpr double margin = 1e-6;
    if (magnitude < fieldLimit * (1 - margin)) FUZZ_REQUIRE(!overflowed, subject());
    if (magnitude > fieldLimit * (1 + margin)) FUZZ_REQUIRE(overflowed, subject());
    if (magnitude > fieldLimit * (1 + margin) && magnitude < grownLimit * (1 - margin)) {
        FUZZ_REQUIRE(e == std::string::npos, subject());
    }
    if (magnitude > grownLimit * (1 + margin)) FUZZ_REQUIRE(e != std::string::npos, subject());

    // The text is the value to within half a unit of its last shown place, and the console
    // reads it back (as an overflow only when it was rounded up beyond single precision).
    double reading = 0;
    FUZZ_REQUIRE(mixchart::fuzz::readExactly(field, reading), subject());
    const int exponent = e == std::string::npos ? 0 : std::atoi(field.c_str() + e + 1);
    const double unit = std::pow(10.0, exponent - (mask.point ? mask.decimals : 0));
    FUZZ_REQUIRE(std::fabs(reading - shown) <= 0.5 * unit * (1 + 1e-9) + magnitude * 1e-15, subject());
    const EntryValue reread = parseEntry(field);
    FUZZ_REQUIRE(reread.status == EntryValue::Status::number ||
                     (reread.status == EntryValue::Status::overflow && std::fabs(reading) > FLT_MAX),
                 subject());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint8_t bytes[6] = {};
    std::memcpy(bytes, data, std::min(size, sizeof bytes));
    std::uint32_t bits = 0;
    for (int i = 3; i >= 0; --i) bits = bits << 8 | bytes[i];
    const float single = std::bit_cast<float>(bits);
    const auto integer = static_cast<std::int16_t>(bytes[4] | bytes[5] << 8);

    mixchart::fuzz::checkFreeFormat(single);
    for (std::string_view mask : masks) checkMaskFormat(mask, single);

    // A 16-bit integer renders as the single of the same value does, and reads back exactly.
    const auto same = static_cast<float>(integer);
    const std::string text = formatNumber(integer);
    FUZZ_REQUIRE(text == formatNumber(same), text);
    const EntryValue reread = parseEntry(text);
    FUZZ_REQUIRE(reread.status == EntryValue::Status::number && reread.value == same, text);
    for (std::string_view mask : masks) {
        FUZZ_REQUIRE(formatUsing(mask, integer) == formatUsing(mask, same), std::string(mask) + " " + text);
    }
    return 0;
}
