// The exact core shared by the answers solved in the swept frequency F and the fixed frequency P:
// the wanted plan's frequencies and each product's spur frequency as exact linear forms in F and
// P, in GMP's rationals or, where the inputs allow it, in the proven 128-bit fast path.
#pragma once

#include <algorithm>
#include <type_traits>

#include "model/Exact.h"
#include "model/Mixer.h"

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

// A rational input in the computation's own numbers.
template <typename Number>
Number numberOf(const Rational& value) {
    if constexpr (std::is_same_v<Number, Rational>) {
        return value;
    } else {
        return Number::of(value);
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

// value = f * F + p * P, in the swept frequency F and the fixed frequency P.
template <typename Number>
struct LinearForm {
    Number f;
    Number p;
};

// The wanted plan's input, LO and output, and a product's spur frequency, by the fixed case. With
// Fout = si*Fin + sl*Flo (si, sl = +-1):
//   fixed output (P = Fout, F = Fin): Flo = sl*(P - si*F), and N*Fx + M*Flo = Fout;
//   fixed LO, down (P = Flo, F = Fin): Fout = si*F + sl*P, and N*Fx + M*P = Fout;
//   fixed LO, up (P = Flo, F = Fout): Fin = si*(F - sl*P), and Fx = N*Fin + M*P;
//   fixed input (P = Fin, F = Fout): Flo = sl*(F - si*P), and Fx = N*P + M*Flo.
template <typename Number>
struct WantedPlan {
    using Form = LinearForm<Number>;
    FixedCase fixedCase;
    int si;
    int sl;

    static WantedPlan of(const MixerDescription& mixer) {
        return {mixer.fixedCase, mixer.inSign > 0 ? 1 : -1, mixer.loSign > 0 ? 1 : -1};
    }
    // The wanted product itself, (inSign, loSign).
    SpurProduct product() const { return {static_cast<std::int16_t>(si), static_cast<std::int16_t>(sl)}; }

    Form input() const {
        switch (fixedCase) {
        case FixedCase::fixedLoUp: return {si, -si * sl};
        case FixedCase::fixedInput: return {0, 1};
        default: return {1, 0};
        }
    }
    Form lo() const {
        switch (fixedCase) {
        case FixedCase::fixedOutput: return {-sl * si, sl};
        case FixedCase::fixedInput: return {sl, -sl * si};
        default: return {0, 1};
        }
    }
    Form output() const {
        switch (fixedCase) {
        case FixedCase::fixedOutput: return {0, 1};
        case FixedCase::fixedLoDown: return {si, sl};
        default: return {1, 0};
        }
    }
    // Not for a birdie: on the input side N is not 0.
    Form spur(SpurProduct product) const {
        const int n = product.n, m = product.m;
        switch (fixedCase) {
        case FixedCase::fixedOutput: return {ratioOf<Number>(m * sl * si, n), ratioOf<Number>(1 - m * sl, n)};
        case FixedCase::fixedLoDown: return {ratioOf<Number>(si, n), ratioOf<Number>(sl - m, n)};
        case FixedCase::fixedLoUp: return {n * si, m - n * si * sl};
        default: return {m * sl, n - m * sl * si};
        }
    }
};

// The orders as whole bounds: |N| + |M| from the smallest whole number not below the exact
// minimum to the largest not above the exact maximum.
struct WholeOrders {
    float min;
    float max;
};

inline WholeOrders wholeOrdersOf(const Rational& minOrder, const Rational& maxOrder) {
    return {static_cast<float>(std::max(ceilOf(minOrder), 0L)),
            static_cast<float>(std::min(floorOf(maxOrder), 32767L))};
}

// Every product of the mixer's set, box and orders that can count, in order: not the wanted
// product and not below the floor.
template <typename Visit>
void forEachCountedProduct(const MixerDescription& mixer, WholeOrders orders, Visit&& visit) {
    const SpurProduct wanted = WantedPlan<Rational>::of(mixer).product();
    forEachProduct(mixer.products, orders.min, orders.max, mixer.box, [&](SpurProduct product) {
        if (product == wanted) return;
        if (mixer.levels && belowFloor(*mixer.levels, product)) return;
        visit(product);
    });
}

}  // namespace mixchart::exact
