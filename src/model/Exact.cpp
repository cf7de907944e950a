/*
 * Converts between decimal text, GMP rationals, doubles and pairs of 128-bit integers. Text is
 * parsed into a significand and a power of ten, and becomes a big number only once both are within
 * limits. The way back to a double is integer division with the remainder deciding the rounding.
 * The second half serves Checked: reduce() shrinks its parts with a binary gcd, and rational()
 * hands them to GMP in 64-bit halves. No function here keeps state between calls.
 */
#include "model/Exact.h"

#include <cmath>
#include <string>
#include <utility>

#include "model/Decimal.h"

namespace mixchart {

std::optional<Rational> rationalOfDecimal(std::string_view text) {
    if (!isDecimalNumber(text)) return std::nullopt;
    std::size_t i = 0;
    const bool negative = text[i] == '-';
    if (text[i] == '+' || text[i] == '-') ++i;
    std::string digits;
    // Kept in step with digits, so that the value is digits * 10^exponent: "0.0250" leaves "250"
    // and -4, then "25" and -3 once the trailing zero goes, which is 25/1000 = 1/40.
    long exponent = 0;  // of the last digit
    bool point = false;
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        if (text[i] == '.') {
            point = true;
            continue;
        }
        if (digits.empty() && text[i] == '0') {
            if (point) --exponent;  // a leading zero after the point only moves the scale
            continue;
        }
        digits += text[i];
        if (point) --exponent;
    }
    if (i < text.size()) {
        const std::string_view written = text.substr(i + 1);
        const bool below = written.front() == '-';
        const std::size_t first = written.front() == '+' || written.front() == '-' ? 1 : 0;
        long value = 0;
        for (std::size_t d = first; d < written.size(); ++d) {
            value = value * 10 + (written[d] - '0');
            // Stops before value can overflow a long. This comes ahead of the zero test, so even a
            // zero with such an exponent gives nothing.
            if (value > 100000) return std::nullopt;
        }
        exponent += below ? -value : value;
    }
    if (digits.empty()) return Rational(0);
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    const long magnitude = exponent + static_cast<long>(digits.size()) - 1;  // of the first digit
    // Together these bounds keep exponent between -599 and 400, so the power of ten below stays
    // small.
    if (static_cast<int>(digits.size()) > maxExactDigits || magnitude > maxExactExponent ||
        magnitude < -maxExactExponent) {
        return std::nullopt;
    }
    mpz_class significand(digits, 10);
    if (negative) significand = -significand;
    mpz_class scale;
    mpz_ui_pow_ui(scale.get_mpz_t(), 10, static_cast<unsigned long>(std::labs(exponent)));
    Rational value = exponent >= 0 ? Rational(significand * scale) : Rational(significand, scale);
    // GMP's comparisons and arithmetic expect lowest terms, which building from two integers does
    // not give.
    value.canonicalize();
    return value;
}

double nearestDouble(const Rational& value) {
    if (value == 0) return 0;
    const mpz_class numerator = abs(value.get_num());
    const mpz_class& denominator = value.get_den();
    // The value is m * 2^e with m of 53 bits, or fewer below the least normal exponent.
    constexpr long minExponent = -1074;
    // The bit lengths place the quotient within a factor of two, so m starts with 53 or 54 bits.
    // For 1/3, e = 1 - 2 - 53 = -54 and m = floor(2^54 / 3) has 53 bits already; for 1, m = 2^53
    // has 54, and one step up settles it.
    long e = static_cast<long>(mpz_sizeinbase(numerator.get_mpz_t(), 2)) -
             static_cast<long>(mpz_sizeinbase(denominator.get_mpz_t(), 2)) - 53;
    mpz_class m, remainder, divisor;
    for (;;) {
        if (e < minExponent) e = minExponent;
        mpz_class scaled = numerator;
        divisor = denominator;
        if (e < 0) scaled <<= static_cast<mp_bitcnt_t>(-e);
        if (e > 0) divisor <<= static_cast<mp_bitcnt_t>(e);
        mpz_fdiv_qr(m.get_mpz_t(), remainder.get_mpz_t(), scaled.get_mpz_t(), divisor.get_mpz_t());
        const std::size_t bits = mpz_sizeinbase(m.get_mpz_t(), 2);
        if (m != 0 && bits > 53) {
            ++e;
        } else if ((m == 0 || bits < 53) && e > minExponent) {
            --e;
        } else {
            break;
        }
    }
    // Twice the remainder against the divisor tells which side of the halfway point the discarded
    // part lies on, without rounding.
    const int half = cmp(remainder * 2, divisor);
    if (half > 0 || (half == 0 && mpz_odd_p(m.get_mpz_t()) != 0)) ++m;
    const double magnitude = std::ldexp(m.get_d(), static_cast<int>(e));  // m has at most 54 bits: exact
    return value < 0 ? -magnitude : magnitude;
}

Rational powerOfTen(long exponent) {
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(std::labs(exponent)));
    return exponent >= 0 ? Rational(power) : 1 / Rational(power);
}

long decimalExponent(const Rational& value) {
    // Only an estimate, as GMP's base 10 size may be one too large; the loops correct it. For 1/40
    // an estimate of -1 drops to -2, since 1/10 > 1/40 >= 1/100.
    long e = static_cast<long>(mpz_sizeinbase(value.get_num_mpz_t(), 10)) -
             static_cast<long>(mpz_sizeinbase(value.get_den_mpz_t(), 10));
    while (powerOfTen(e) > value) --e;
    while (powerOfTen(e + 1) <= value) ++e;
    return e;
}

long floorOf(const Rational& value) {
    mpz_class q;
    // Rounds towards minus infinity where plain division would truncate: -7/2 gives -4, and -3 in
    // ceilOf. The result must fit a long, as get_si keeps only the low bits.
    mpz_fdiv_q(q.get_mpz_t(), value.get_num_mpz_t(), value.get_den_mpz_t());
    return q.get_si();
}

long ceilOf(const Rational& value) {
    mpz_class q;
    mpz_cdiv_q(q.get_mpz_t(), value.get_num_mpz_t(), value.get_den_mpz_t());
    return q.get_si();
}

}  // namespace mixchart

namespace mixchart::exact {

namespace {

__extension__ typedef unsigned __int128 WideMagnitude;

WideMagnitude magnitudeOf(Wide value) {
    // Negated as unsigned, because -2^127 has no positive counterpart in Wide.
    return value < 0 ? WideMagnitude(0) - static_cast<WideMagnitude>(value) : static_cast<WideMagnitude>(value);
}

int trailingZeros(WideMagnitude value) {
    const auto low = static_cast<unsigned long long>(value);
    // The value must not be zero, for which the builtin is undefined.
    return low != 0 ? __builtin_ctzll(low) : 64 + __builtin_ctzll(static_cast<unsigned long long>(value >> 64));
}

// Stein's binary algorithm; both above zero.
WideMagnitude greatestCommonDivisor(WideMagnitude a, WideMagnitude b) {
    const int shift = trailingZeros(a | b);
    a >>= trailingZeros(a);
    while (b != 0) {
        b >>= trailingZeros(b);
        if (a > b) std::swap(a, b);
        // Both are odd here, so the difference is even and the next round shifts at least one bit
        // off. For 12 and 18: shift 1, a = 3, b goes 9, 6, 3, 0, and 3 << 1 = 6.
        b -= a;
    }
    return a << shift;
}

mpz_class integerOf(WideMagnitude magnitude) {
    mpz_class result(static_cast<unsigned long>(magnitude >> 64));
    result <<= 64;
    result += static_cast<unsigned long>(magnitude & ~static_cast<unsigned long>(0));
    return result;
}

}  // namespace

void Checked::reduce() {
    // The gcd needs both parts above zero, so zero is settled first, as 0/1.
    if (num_ == 0) {
        den_ = 1;
        return;
    }
    // The divisor is at most den_, so it fits the signed type.
    const auto divisor = static_cast<Wide>(greatestCommonDivisor(magnitudeOf(num_), magnitudeOf(den_)));
    num_ /= divisor;
    den_ /= divisor;
}

Rational Checked::rational() const {
    mpz_class num = integerOf(magnitudeOf(num_));
    if (num_ < 0) num = -num;
    Rational result(num, integerOf(magnitudeOf(den_)));
    result.canonicalize();
    return result;
}

}  // namespace mixchart::exact
