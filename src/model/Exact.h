// Exact rational numbers for the answers that are exact (the spur-free bands, the plan): each
// number of the options as its decimal text exactly, the double nearest to an exact value, the
// only rounding such an answer has, and the two 128-bit forms that compute the same answers
// faster where they can. Nothing here knows of a mixer.
#pragma once

#include <gmpxx.h>

#include <optional>
#include <string_view>
#include <type_traits>

namespace mixchart {

using Rational = mpq_class;

// The longest significand and the largest decimal exponent an exact number may have, so that no
// option can make the arithmetic arbitrarily large.
inline constexpr int maxExactDigits = 200;
inline constexpr int maxExactExponent = 400;

// The decimal text (see isDecimalNumber) as the rational it writes; nothing for any other text
// or one beyond the limits above.
std::optional<Rational> rationalOfDecimal(std::string_view text);

// The double nearest to the value, an exact half going to the even neighbour.
double nearestDouble(const Rational& value);

// 10^exponent, exactly.
Rational powerOfTen(long exponent);

// The e with 10^e <= value < 10^(e+1), for a positive value.
long decimalExponent(const Rational& value);

// -1, 0 or 1 as the value is below, at or above zero; the 128-bit forms have theirs below.
inline int signOf(const Rational& value) { return sgn(value); }

// The whole numbers next to a value: the largest not above it, the smallest not below it.
long floorOf(const Rational& value);
long ceilOf(const Rational& value);

}  // namespace mixchart

namespace mixchart::exact {

__extension__ typedef __int128 Wide;

// The fast path's number: num / den (den > 0) in units of 1 / D, where D scales every input to
// a whole number of at most 2^50 in magnitude. It does not check for overflow: a use must bound
// its values. The spur-free bands do: each value there is either an input, a small coefficient
// (|N|, |M| <= 20) times an input, or one quotient of such sums, and quotients are only
// compared; so a numerator stays below 2^62 and a denominator below 2^11, and their cross
// products below 2^73, well within 128 bits. The exact answer, without rounding anywhere.
struct Scaled {
    Wide num = 0;
    Wide den = 1;

    Scaled() = default;
    Scaled(long value) : num(value) {}  // NOLINT: a whole number, as Rational takes it
    static Scaled ratio(Wide num, Wide den) { return den < 0 ? Scaled(-num, -den) : Scaled(num, den); }

    friend Scaled operator+(const Scaled& a, const Scaled& b) { return {a.num * b.den + b.num * a.den, a.den * b.den}; }
    friend Scaled operator-(const Scaled& a, const Scaled& b) { return {a.num * b.den - b.num * a.den, a.den * b.den}; }
    friend Scaled operator-(const Scaled& a) { return {-a.num, a.den}; }
    friend Scaled operator*(const Scaled& a, const Scaled& b) { return {a.num * b.num, a.den * b.den}; }
    friend Scaled operator/(const Scaled& a, const Scaled& b) { return ratio(a.num * b.den, a.den * b.num); }
    friend int signOf(const Scaled& a) { return a.num < 0 ? -1 : a.num > 0 ? 1 : 0; }  // den > 0
    friend bool operator==(const Scaled& a, const Scaled& b) { return a.num * b.den == b.num * a.den; }
    friend bool operator<(const Scaled& a, const Scaled& b) { return a.num * b.den < b.num * a.den; }
    friend bool operator>(const Scaled& a, const Scaled& b) { return b < a; }
    friend bool operator<=(const Scaled& a, const Scaled& b) { return !(b < a); }
    friend bool operator>=(const Scaled& a, const Scaled& b) { return !(a < b); }

private:
    Scaled(Wide n, Wide d) : num(n), den(d) {}
};

// What ends a computation in Checked numbers: a value would not fit, and GMP's rationals take over.
struct Overflow {};

// A rational of 128-bit parts (den > 0) whose every step is checked: a result that would not fit
// throws Overflow, so that a computation either gives the exact answer or starts again in GMP's
// rationals. Reduced to lowest terms only when a part grows large, which keeps the usual inputs
// (a few decimal digits, small orders) far from the limit at little cost.
class Checked {
public:
    Checked() = default;
    Checked(long value) : num_(value) {}  // NOLINT: a whole number, as Rational takes it
    static Checked ratio(Wide num, Wide den) {
        if (den == 0) throw Overflow{};
        return den < 0 ? Checked(negated(num), negated(den)) : Checked(num, den);
    }
    // Nothing fits when a part is beyond 64 bits.
    static Checked of(const Rational& value) {
        if (!value.get_num().fits_slong_p() || !value.get_den().fits_slong_p()) throw Overflow{};
        return Checked(value.get_num().get_si(), value.get_den().get_si());
    }
    Rational rational() const;
    Wide numerator() const { return num_; }
    Wide denominator() const { return den_; }
    // Near the value, within a few units of a double's last place: for bounds that allow for it.
    double approximate() const {
        return static_cast<double>(static_cast<long double>(num_) / static_cast<long double>(den_));
    }

    friend Checked operator+(const Checked& a, const Checked& b) {
        if (a.den_ == b.den_) return Checked(sum(a.num_, b.num_), a.den_);
        return Checked(sum(product(a.num_, b.den_), product(b.num_, a.den_)), product(a.den_, b.den_));
    }
    friend Checked operator-(const Checked& a) { return Checked(negated(a.num_), a.den_); }
    friend Checked operator-(const Checked& a, const Checked& b) { return a + -b; }
    friend Checked operator*(const Checked& a, const Checked& b) {
        return Checked(product(a.num_, b.num_), product(a.den_, b.den_));
    }
    friend Checked operator/(const Checked& a, const Checked& b) {
        return ratio(product(a.num_, b.den_), product(a.den_, b.num_));
    }
    friend int signOf(const Checked& a) { return a.num_ < 0 ? -1 : a.num_ > 0 ? 1 : 0; }  // den > 0
    friend bool operator==(const Checked& a, const Checked& b) {
        return a.den_ == b.den_ ? a.num_ == b.num_ : product(a.num_, b.den_) == product(b.num_, a.den_);
    }
    friend bool operator<(const Checked& a, const Checked& b) {
        return a.den_ == b.den_ ? a.num_ < b.num_ : product(a.num_, b.den_) < product(b.num_, a.den_);
    }
    friend bool operator>(const Checked& a, const Checked& b) { return b < a; }
    friend bool operator<=(const Checked& a, const Checked& b) { return !(b < a); }
    friend bool operator>=(const Checked& a, const Checked& b) { return !(a < b); }

private:
    // Parts past 2^64 are reduced, so that the next product of two parts still fits.
    static constexpr Wide large = Wide(1) << 64;

    Checked(Wide num, Wide den) : num_(num), den_(den) {
        if (num_ >= large || num_ <= -large || den_ >= large) reduce();
    }
    static Wide product(Wide a, Wide b) {
        Wide result;
        if (__builtin_mul_overflow(a, b, &result)) throw Overflow{};
        return result;
    }
    static Wide sum(Wide a, Wide b) {
        Wide result;
        if (__builtin_add_overflow(a, b, &result)) throw Overflow{};
        return result;
    }
    static Wide negated(Wide a) { return product(a, -1); }
    void reduce();

    Wide num_ = 0;
    Wide den_ = 1;
};

template <typename Number>
Number ratioOf(long num, long den) {
    if constexpr (std::is_same_v<Number, Rational>) {
        return Rational(num) / den;
    } else {
        return Number::ratio(num, den);
    }
}

// num / den (den != 0) in the computation's own numbers.
template <typename Number>
Number wideRatioOf(Wide num, Wide den) {
    if constexpr (std::is_same_v<Number, Rational>) {
        return Checked::ratio(num, den).rational();
    } else {
        return Number::ratio(num, den);
    }
}

// A rational input in the computation's own numbers.
template <typename Number>
Number converted(const Rational& value) {
    if constexpr (std::is_same_v<Number, Rational>) {
        return value;
    } else {
        return Number::of(value);
    }
}

// A double near the value, within a few units of its last place.
template <typename Number>
double approximateOf(const Number& value) {
    if constexpr (std::is_same_v<Number, Rational>) {
        return value.get_d();
    } else {
        return value.approximate();
    }
}

template <typename Number>
Rational rationalOf(const Number& value) {
    if constexpr (std::is_same_v<Number, Rational>) {
        return value;
    } else {
        return value.rational();
    }
}

}  // namespace mixchart::exact
