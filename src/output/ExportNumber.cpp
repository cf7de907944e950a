#include "output/ExportNumber.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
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

char* writeSixDigits(char* at, double value) {
    // Rounded to six digits in double: value * 10^k (10^k exact, the product below 10^6) is
    // rounded once, and rounding keeps order, so a product above a half lands above it or on it,
    // one below it below or on it. The rounding is decided wherever the product is not at a half;
    // within 10^-9 of one (a tie, or near enough to leave alone), outside 10^-4 .. 10^5 (an
    // exponent), where it carries into a seventh digit and at 0, std::to_chars decides.
    static constexpr std::array<double, 10> powers{1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e-4 && magnitude < 1e5) {
        // The leading digit's place; the tens below 1 are near enough, as no double lies between
        // a power of ten and the double nearest it.
        static constexpr std::array<double, 9> tens{1e-4, 1e-3, 1e-2, 1e-1, 1, 10, 100, 1000, 10000};
        int exponent = 4;
        while (exponent > -4 && magnitude < tens[static_cast<std::size_t>(exponent + 4)]) --exponent;
        const int decimals = 5 - exponent;
        const double scaled = magnitude * powers[static_cast<std::size_t>(decimals)];
        const auto whole = static_cast<std::uint64_t>(scaled);
        const double part = scaled - static_cast<double>(whole);
        const std::uint64_t rounded = whole + (part > 0.5 ? 1 : 0);
        if (std::fabs(part - 0.5) > 1e-9 && rounded < 1000000) {
            // Its digits, the last first, with zeros up to one before the point; the fraction's
            // trailing zeros dropped.
            std::array<char, 16> digits;
            int count = 0;
            for (std::uint64_t rest = rounded; rest != 0 || count <= decimals; rest /= 10) {
                digits[static_cast<std::size_t>(count++)] = static_cast<char>('0' + rest % 10);
            }
            int last = 0;
            while (last < decimals && digits[static_cast<std::size_t>(last)] == '0') ++last;
            if (value < 0) *at++ = '-';
            for (int k = count - 1; k >= decimals; --k) *at++ = digits[static_cast<std::size_t>(k)];
            if (last < decimals) {
                *at++ = '.';
                for (int k = decimals - 1; k >= last; --k) *at++ = digits[static_cast<std::size_t>(k)];
            }
            return at;
        }
    }
    return std::to_chars(at, at + 32, value, std::chars_format::general, 6).ptr;
}

std::string decimalText(const Rational& value, long decimals) {
    const Rational scaled = abs(value) * powerOfTen(decimals) + Rational(1, 2);
    mpz_class rounded;
    mpz_fdiv_q(rounded.get_mpz_t(), scaled.get_num_mpz_t(), scaled.get_den_mpz_t());
    std::string digits = rounded.get_str();
    if (decimals > 0) {
        if (digits.size() <= static_cast<std::size_t>(decimals)) digits.insert(0, decimals + 1 - digits.size(), '0');
        digits.insert(digits.size() - decimals, 1, '.');
        while (digits.back() == '0') digits.pop_back();
        if (digits.back() == '.') digits.pop_back();
    }
    return (value < 0 && rounded != 0 ? "-" : "") + digits;
}

}  // namespace mixchart
