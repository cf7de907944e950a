#include "console/NumberFormat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace mixchart {
namespace {

// Significant digits of the exact decimal expansion that all rounding starts from.
constexpr int expansionDigits = 16;
// Significant digits of the free format.
constexpr int freeFormatDigits = 7;
// How far the mask format may outgrow its field before it switches to exponent form.
constexpr int maxPlainOverflow = 4;

// A non-negative magnitude in decimal: digits[0..count) with digits[0] worth 10^lead.
// count == 0 is zero. Digits past count are zeros.
struct Decimal {
    std::array<char, expansionDigits> digits{};
    int count = 0;
    int lead = 0;

    // The digit worth 10^power.
    char digitAt(int power) const {
        const int index = lead - power;
        return index >= 0 && index < count ? digits[index] : '0';
    }

    void dropTrailingZeros() {
        while (count > 0 && digits[count - 1] == '0') --count;
    }

    // Keeps `keep` significant digits; the first dropped digit rounds up from 5, with carries.
    // keep <= 0 keeps nothing above the leading digit, which may still round up to 10^(lead+1).
    void roundToDigits(int keep) {
        if (keep >= count) return;
        if (keep < 0) {
            count = 0;
            return;
        }
        const bool up = digits[keep] >= '5';
        count = keep;
        if (up) {
            int i = keep - 1;
            while (i >= 0 && digits[i] == '9') --i;
            if (i < 0) {  // all nines (or nothing kept): the next power of ten
                digits[0] = '1';
                count = 1;
                ++lead;
            } else {
                ++digits[i];
                count = i + 1;
            }
        }
        dropTrailingZeros();
    }

    // Keeps the digits worth 10^lowest and more.
    void roundToPower(int lowest) { roundToDigits(lead - lowest + 1); }
};

// Infinities show as the largest single of their sign, NaN as the positive one, so that no
// non-finite value reaches the screen as text.
float substituteNonFinite(float value) {
    if (std::isnan(value)) return FLT_MAX;
    if (std::isinf(value)) return value < 0 ? -FLT_MAX : FLT_MAX;
    return value;
}

// 10^k for k = 0 to 6.
constexpr std::uint64_t powersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000};

// n * 10^power with 16 significant digits: the first 16 digits of n, the rest rounded to the
// nearest with an exact half to even (as std::to_chars rounds).
Decimal expandInteger(std::uint64_t n, int power) {
    Decimal d;
    if (n == 0) return d;
    char text[24];
    int length = static_cast<int>(std::to_chars(text, text + sizeof text, n).ptr - text);
    if (length > expansionDigits) {
        const int dropped = length - expansionDigits;  // at most 4: n has at most 20 digits
        const std::uint64_t scale = powersOfTen[dropped];
        std::uint64_t kept = n / scale;
        const std::uint64_t rest = n % scale;
        if (rest > scale / 2 || (rest == scale / 2 && kept % 2 == 1)) ++kept;
        power += dropped;
        // 16 digits, or 17 when the rounding carried into 10^16: the 17th is then a zero.
        length = static_cast<int>(std::to_chars(text, text + sizeof text, kept).ptr - text);
    }
    d.count = std::min(length, expansionDigits);
    std::copy_n(text, d.count, d.digits.begin());
    d.lead = length - 1 + power;
    d.dropTrailingZeros();
    return d;
}

struct ScaledInteger {
    std::uint64_t n;
    int power;  // the value is n * 10^power
};

// 5^k for k = 0 to 27, all those below 2^64.
constexpr auto powersOfFive = [] {
    std::array<std::uint64_t, 28> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t& p : powers) {
        p = power;
        power *= 5;
    }
    return powers;
}();

// A positive finite single is m * 2^e with m below 2^24, exactly m * 2^e for e >= 0 and
// m * 5^-e * 10^e for e < 0. That integer fits in 64 bits for every magnitude from 64 to 2^64
// and for any with few significant bits.
std::optional<ScaledInteger> exactScaledInteger(float magnitude) {
    const auto bits = std::bit_cast<std::uint32_t>(magnitude);
    const int biasedExponent = static_cast<int>(bits >> 23);
    std::uint64_t m = bits & 0x7FFFFFu;
    int e = -149;  // subnormal
    if (biasedExponent != 0) {
        m |= 0x800000u;
        e = biasedExponent - 150;
    }
    const int zeros = std::countr_zero(m);
    m >>= zeros;
    e += zeros;
    if (e >= 0) {
        if (std::bit_width(m) + e > 64) return std::nullopt;
        return ScaledInteger{m << e, 0};
    }
    const auto k = static_cast<std::size_t>(-e);
    if (k >= powersOfFive.size() || m > UINT64_MAX / powersOfFive[k]) return std::nullopt;
    return ScaledInteger{m * powersOfFive[k], e};
}

// |value| written with 16 significant digits of its exact value. Where that exact value is a
// 64-bit integer times a power of ten, writing the integer out is several times quicker than the
// general conversion, and gives the same digits.
Decimal expand(float value) {
    Decimal d;
    const double magnitude = std::fabs(static_cast<double>(value));
    if (magnitude == 0.0) return d;
    if (const auto exact = exactScaledInteger(std::fabs(value))) return expandInteger(exact->n, exact->power);

    // "d.ddddddddddddddde+XX"
    char text[32];
    const auto result =
        std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, expansionDigits - 1);
    d.digits[0] = text[0];
    for (int i = 1; i < expansionDigits; ++i) d.digits[i] = text[i + 1];
    d.count = expansionDigits;
    const char* exponent = text + expansionDigits + 2;  // past "e"
    const bool negativeExponent = *exponent == '-';
    std::from_chars(exponent + 1, result.ptr, d.lead);
    if (negativeExponent) d.lead = -d.lead;
    d.dropTrailingZeros();
    return d;
}

Decimal expand(int value) { return expandInteger(static_cast<std::uint64_t>(std::abs(value)), 0); }

// "E+07", "E-12": at least two exponent digits.
char* writeExponent(char* out, int exponent) {
    *out++ = 'E';
    *out++ = exponent < 0 ? '-' : '+';
    const int magnitude = std::abs(exponent);
    if (magnitude < 10) *out++ = '0';
    return std::to_chars(out, out + 4, magnitude).ptr;
}

void appendFreeFormat(std::string& result, const Decimal& magnitude, bool negative) {
    char text[24];  // longest: "-1.234568E+38 "
    char* out = text;
    *out++ = negative ? '-' : ' ';

    Decimal d = magnitude;
    d.roundToDigits(freeFormatDigits);
    if (d.count == 0) {
        *out++ = '0';
    } else {
        const int n = d.count;
        const int intDigits = d.lead + 1;  // e + n, e being the power of the last digit
        const int lastPower = d.lead - n + 1;
        if (intDigits <= freeFormatDigits && lastPower >= -freeFormatDigits) {
            if (intDigits <= 0) {
                *out++ = '.';
                for (int i = 0; i < -intDigits; ++i) *out++ = '0';
                for (int i = 0; i < n; ++i) *out++ = d.digits[i];
            } else {
                for (int i = 0; i < intDigits; ++i) *out++ = i < n ? d.digits[i] : '0';
                if (n > intDigits) {
                    *out++ = '.';
                    for (int i = intDigits; i < n; ++i) *out++ = d.digits[i];
                }
            }
        } else {
            *out++ = d.digits[0];
            if (n > 1) {
                *out++ = '.';
                for (int i = 1; i < n; ++i) *out++ = d.digits[i];
            }
            out = writeExponent(out, d.lead);
        }
    }
    *out++ = ' ';
    result.append(text, out);
}

// The parts of a mask [+]#...#[.#...#].
struct Mask {
    bool plus = false;
    bool point = false;
    int places = 0;    // L: "#" before the point, plus one for a leading "+"
    int decimals = 0;  // P: "#" after the point
};

// A mask has that form (the program's masks are its own constants), so its parts are where its
// point is.
Mask parseMask(std::string_view text) {
    Mask mask;
    mask.plus = !text.empty() && text[0] == '+';
    const std::size_t point = text.find('.');
    mask.point = point != std::string_view::npos;
    mask.places = static_cast<int>(mask.point ? point : text.size());
    mask.decimals = mask.point ? static_cast<int>(text.size() - point - 1) : 0;
    return mask;
}

void appendMaskFormat(std::string& out, const Mask& mask, const Decimal& magnitude, bool negative) {
    const int places = mask.places;
    const int decimals = mask.decimals;
    const char sign = negative ? '-' : mask.plus ? '+' : '\0';

    Decimal rounded = magnitude;
    rounded.roundToPower(-decimals);
    const int intDigits = rounded.count > 0 && rounded.lead >= 0 ? rounded.lead + 1 : 0;
    const int need = intDigits + (sign ? 1 : 0);

    auto writeDigitsAndPoint = [&] {
        for (int power = intDigits - 1; power >= 0; --power) out += rounded.digitAt(power);
        if (mask.point) {
            out += '.';
            for (int power = -1; power >= -decimals; --power) out += rounded.digitAt(power);
        }
    };

    if (need <= places) {
        // The sign stands just before the first digit; "0" leads when there is room for it.
        const bool leadingZero = intDigits == 0 && need < places;
        out.append(static_cast<std::size_t>(places - need - (leadingZero ? 1 : 0)), ' ');
        if (sign) out += sign;
        if (leadingZero) out += '0';
        writeDigitsAndPoint();
    } else if (need - places <= maxPlainOverflow) {
        out += '%';
        if (sign) out += sign;
        writeDigitsAndPoint();
    } else {
        // "%", a sign position, one digit fewer than the field before the point, the decimals, exponent.
        int mantissaInt = places > 1 ? places - 1 : 0;
        if (mantissaInt + decimals == 0) mantissaInt = 1;  // at least one significant digit
        Decimal m = magnitude;
        m.roundToDigits(mantissaInt + decimals);
        const int exponent = m.lead - (mantissaInt - 1);

        out += '%';
        out += sign ? sign : ' ';
        for (int i = 0; i < mantissaInt; ++i) out += m.digitAt(m.lead - i);
        if (mask.point) {
            out += '.';
            for (int i = mantissaInt; i < mantissaInt + decimals; ++i) out += m.digitAt(m.lead - i);
        }
        char text[8];
        out.append(text, writeExponent(text, exponent));
    }
}

// The mask format of a single that fits its field, straight from the single's bits: |value| is
// m * 2^e exactly, so |value| * 10^P rounded half up is an integer shift of m * 10^P. Rounding the
// exact value gives what rounding its 16-digit expansion gives: the expansion is off by less
// than 10^-15 of the value, and a single's |value| * 10^P lies a multiple of 10^P * 2^e from the
// rounding midpoint, far more than that unless it lies on it. Nothing when the value needs the
// general path (too large for the field, or for the shift, or subnormal): false, and nothing
// appended.
bool appendFittingMaskFormat(std::string& result, const Mask& mask, float value) {
    if (mask.decimals >= static_cast<int>(std::size(powersOfTen))) return false;
    const auto bits = std::bit_cast<std::uint32_t>(value);
    const int biasedExponent = static_cast<int>((bits >> 23) & 0xFFu);
    if (biasedExponent == 0 && (bits & 0x7FFFFFu) != 0) return false;
    const std::uint64_t m = biasedExponent == 0 ? 0 : (bits & 0x7FFFFFu) | 0x800000u;
    const int e = biasedExponent - 150;
    const std::uint64_t scale = powersOfTen[mask.decimals];
    const std::uint64_t scaled = m * scale;  // below 2^44
    std::uint64_t rounded = 0;
    if (e >= 0) {
        if (e > 16) return false;
        rounded = scaled << e;
    } else if (e > -60) {
        const int shift = -e;
        rounded = (scaled + (std::uint64_t{1} << (shift - 1))) >> shift;
    }  // else below 2^-60 * 10^P: rounds to zero

    // The rounded digits: the whole part, then exactly `decimals` of the fraction.
    char digits[24];
    const int count = static_cast<int>(std::to_chars(digits, digits + sizeof digits, rounded).ptr - digits);
    const int intDigits = rounded == 0 || count <= mask.decimals ? 0 : count - mask.decimals;
    const bool negative = (bits >> 31) != 0 && value != 0;
    const char sign = negative ? '-' : mask.plus ? '+' : '\0';
    const int need = intDigits + (sign ? 1 : 0);
    if (need > mask.places || mask.places + mask.decimals + 2 > 40) return false;

    const bool leadingZero = intDigits == 0 && need < mask.places;
    char text[40];
    char* out = text;
    out = std::fill_n(out, mask.places - need - (leadingZero ? 1 : 0), ' ');
    if (sign) *out++ = sign;
    if (leadingZero) *out++ = '0';
    out = std::copy_n(digits, intDigits, out);
    if (mask.point) {
        *out++ = '.';
        const int fractionDigits = rounded == 0 ? 0 : count - intDigits;  // fewer when it has leading zeros
        out = std::fill_n(out, mask.decimals - fractionDigits, '0');
        out = std::copy_n(digits + intDigits, fractionDigits, out);
    }
    result.append(text, out);
    return true;
}

}  // namespace

void appendFormatted(std::string& out, float value) {
    value = substituteNonFinite(value);
    appendFreeFormat(out, expand(value), value < 0);
}

void appendFormatted(std::string& out, std::int16_t value) {
    char text[8];  // "-32768 "
    char* end = text;
    *end++ = value < 0 ? '-' : ' ';
    end = std::to_chars(end, text + sizeof text, std::abs(static_cast<int>(value))).ptr;
    *end++ = ' ';
    out.append(text, end);
}

void appendUsing(std::string& out, std::string_view maskText, float value) {
    value = substituteNonFinite(value);
    const Mask mask = parseMask(maskText);
    if (!appendFittingMaskFormat(out, mask, value)) appendMaskFormat(out, mask, expand(value), value < 0);
}

void appendUsing(std::string& out, std::string_view mask, std::int16_t value) {
    appendMaskFormat(out, parseMask(mask), expand(static_cast<int>(value)), value < 0);
}

std::string formatNumber(float value) {
    std::string text;
    appendFormatted(text, value);
    return text;
}

std::string formatNumber(std::int16_t value) {
    std::string text;
    appendFormatted(text, value);
    return text;
}

std::string formatUsing(std::string_view mask, float value) {
    std::string text;
    appendUsing(text, mask, value);
    return text;
}

std::string formatUsing(std::string_view mask, std::int16_t value) {
    std::string text;
    appendUsing(text, mask, value);
    return text;
}

namespace {

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

}  // namespace

std::string bareNumber(float value) { return trimmed(formatNumber(value)); }
std::string bareNumber(std::int16_t value) { return trimmed(formatNumber(value)); }

}  // namespace mixchart
