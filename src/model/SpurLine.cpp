/*
 * Solves one product's straight-line offset in both directions: from a swept frequency to the
 * offset, and from an offset back to the frequency. The constructor copies the signs and the one
 * fixed frequency, so later calls need no mixer.
 */
#include "model/SpurLine.h"

namespace mixchart {

SpurLine::SpurLine(const MixerDescription& mixer, SpurProduct product)
    : case_(mixer.fixedCase),
      n_(product.n),
      m_(product.m),
      in_(mixer.inSign),
      lo_(mixer.loSign),
      fixed_(fixedFrequencyOf(mixer)) {}

// With a fixed LO of 100, signs +1 and -1, N = 2 and M = -2, the down case at F = 120 gives ((1 -
// 2) * 120 + 100) / 2 = -10.
double SpurLine::offsetAt(double f) const {
    const double n = n_, m = m_, in = in_, lo = lo_;
    switch (case_) {
    case FixedCase::fixedOutput: return ((m * in - n * lo) * f - (m - lo) * fixed_) / offsetDivisor();
    case FixedCase::fixedLoDown: return ((in - n) * f - (m - lo) * fixed_) / offsetDivisor();
    case FixedCase::fixedLoUp: return ((m * in - n * lo) * fixed_ - (in - n) * f) / offsetDivisor();
    case FixedCase::fixedInput: return ((m - lo) * f - (m * in - n * lo) * fixed_) / offsetDivisor();
    case FixedCase::none: break;
    }
    return 0;
}

double SpurLine::offsetDivisor() const {
    switch (case_) {
    case FixedCase::fixedOutput: return n_ * lo_;
    case FixedCase::fixedLoDown: return n_;
    case FixedCase::fixedLoUp: return in_;
    case FixedCase::fixedInput: return lo_;
    case FixedCase::none: break;
    }
    return 1;
}

// F's coefficient in offsetAt's numerator, negated for fixedLoUp and fixedInput; the numerators in
// crossing and frequencyAt carry matching signs, so change them together.
double SpurLine::crossingDivisor() const {
    switch (case_) {
    case FixedCase::fixedOutput: return m_ * in_ - n_ * lo_;
    case FixedCase::fixedLoDown:
    case FixedCase::fixedLoUp: return in_ - n_;
    case FixedCase::fixedInput: return lo_ - m_;
    case FixedCase::none: break;
    }
    return 0;
}

double SpurLine::crossing() const {
    const double q = crossingDivisor();
    // A flat line has no single crossing. A real crossing can also be 0, so the result alone does
    // not tell the two apart.
    if (q == 0) return 0;
    const double n = n_, m = m_, in = in_, lo = lo_;
    switch (case_) {
    case FixedCase::fixedOutput:
    case FixedCase::fixedLoDown: return (m - lo) * fixed_ / q;
    case FixedCase::fixedLoUp: return (m * in - n * lo) * fixed_ / q;
    case FixedCase::fixedInput: return (n * lo - m * in) * fixed_ / q;
    case FixedCase::none: break;
    }
    return 0;
}

// Inverts offsetAt: its example's offset of -10 gives (2 * -10 - 100) / -1 = 120 again.
double SpurLine::frequencyAt(double d) const {
    const double q = crossingDivisor();
    const double n = n_, m = m_, in = in_, lo = lo_;
    switch (case_) {
    case FixedCase::fixedOutput: return (n * lo / q) * d + ((m - lo) / q) * fixed_;
    case FixedCase::fixedLoDown: return (n * d + (m - lo) * fixed_) / q;
    case FixedCase::fixedLoUp: return ((m * in - n * lo) * fixed_ - in * d) / q;
    case FixedCase::fixedInput: return ((n * lo - m * in) * fixed_ - lo * d) / q;
    case FixedCase::none: break;
    }
    return 0;
}

}  // namespace mixchart
