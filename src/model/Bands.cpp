#include "model/Bands.h"

#include <algorithm>
#include <utility>

#include "model/ExactForms.h"
#include "model/Interval.h"
#include "model/LinearForms.h"
#include "model/Rules.h"

namespace mixchart {

namespace {

using exact::forEachCountedProduct;
using exact::Scaled;
using exact::WantedPlan;
using exact::WholeOrders;
using exact::wholeOrdersOf;
using exact::Wide;

// The inputs in the number the solving takes; in dB, always GMP's rationals.
template <typename Number>
struct Inputs {
    Number fixed, sweepMin, sweepMax;
    exact::RuleLimits<Number> limits;
    const DecibelInputs* decibels = nullptr;  // in dB, with the mask's cells the limits point to
};

// The swept frequencies where a product counts by one rule, at the fixed frequency P: its
// conditions at that P with no margin, an interval of F within the sweep (which the first
// conditions say).
template <typename Number>
Interval<Number> countingAt(const exact::RuleConditions<Number>& conditions, const Inputs<Number>& inputs) {
    Interval<Number> interval{inputs.sweepMin, inputs.sweepMax};
    for (auto c = conditions.begin() + exact::sweepConditions; c != conditions.end() && !interval.none; ++c) {
        interval.meet(c->coefficient[0], c->coefficient[1] * inputs.fixed + c->constant, c->strict);
    }
    return interval;
}

// What the forbidden intervals leave of [from, to]: the closures of the maximal free intervals
// of non-zero width.
template <typename Number>
std::vector<std::pair<Number, Number>> freeBands(std::vector<Interval<Number>> forbidden, const Number& from,
                                                 const Number& to) {
    std::sort(forbidden.begin(), forbidden.end(),
              [](const Interval<Number>& a, const Interval<Number>& b) { return a.low < b.low; });
    std::vector<std::pair<Number, Number>> bands;
    Number reach = from;  // the forbidden intervals so far cover up to here
    for (const Interval<Number>& f : forbidden) {
        if (reach < f.low) bands.push_back({reach, f.low});
        if (f.high > reach) reach = f.high;
    }
    if (reach < to) bands.push_back({reach, to});
    return bands;
}

template <typename Number>
std::vector<std::pair<Number, Number>> solve(const MixerDescription& mixer, const Inputs<Number>& inputs,
                                             WholeOrders orders) {
    std::vector<Interval<Number>> forbidden;
    if (mixer.fixedCase != FixedCase::none) {
        const WantedPlan<Number> wanted = WantedPlan<Number>::of(mixer);
        const std::pair<Number, Number> sweep{inputs.sweepMin, inputs.sweepMax};
        const auto add = [&](ConflictRule, const exact::RuleConditions<Number>& conditions) {
            const Interval<Number> counting = countingAt(conditions, inputs);
            if (!counting.empty()) forbidden.push_back(counting);
        };
        forEachCountedProduct(mixer, orders, [&](SpurProduct product) {
            if constexpr (std::is_same_v<Number, Rational>) {
                if (inputs.decibels) {
                    const Rational base = inputs.decibels->limit - decibelLevelOf(mixer, *inputs.decibels, product);
                    exact::forEachDecibelPiece(wanted, mixer.side, product, sweep, inputs.limits,
                                               exact::BirdieSigns::any,
                                               exact::DecibelProduct<Number>{base, {inputs.fixed, inputs.fixed}}, add);
                    return;
                }
            }
            exact::forEachRule(wanted, mixer.side, product, sweep, inputs.limits, exact::BirdieSigns::any, add);
        });
    }
    return freeBands(std::move(forbidden), inputs.sweepMin, inputs.sweepMax);
}

// The inputs as whole numbers of 1 / scale, the scale the least power of ten that makes them all
// whole; nothing when one is then larger than the fast path allows.
std::optional<Inputs<Scaled>> scaledInputs(const BandInputs& inputs, mpz_class& scale) {
    std::vector<const Rational*> values = {&inputs.fixed, &inputs.sweepMin, &inputs.sweepMax, &inputs.guard};
    if (inputs.passband) values.insert(values.end(), {&inputs.passband->low, &inputs.passband->high});
    scale = 1;
    for (const Rational* value : values) {
        while (mpz_divisible_p(scale.get_mpz_t(), value->get_den_mpz_t()) == 0) {
            scale *= 10;
            if (scale > mpz_class(1) << 50) return std::nullopt;
        }
    }
    const mpz_class limit = mpz_class(1) << 50;
    std::vector<long> scaled;
    for (const Rational* value : values) {
        const mpz_class whole = value->get_num() * (scale / value->get_den());
        if (abs(whole) > limit) return std::nullopt;
        scaled.push_back(whole.get_si());
    }
    Inputs<Scaled> result{scaled[0], scaled[1], scaled[2], {scaled[3], std::nullopt}};
    if (inputs.passband) result.limits.passband = std::pair<Scaled, Scaled>{scaled[4], scaled[5]};
    return result;
}

Rational rationalOf(const Scaled& value, const mpz_class& scale) {
    const auto wide = [](Wide w) {
        // |w| < 2^62 here: a long holds it.
        return mpz_class(static_cast<long>(w));
    };
    // The fraction is built unreduced, and GMP's comparisons and arithmetic need it in lowest
    // terms.
    Rational result(wide(value.num), wide(value.den) * scale);
    result.canonicalize();
    return result;
}

}  // namespace

std::vector<Band> spurFreeBands(const MixerDescription& mixer, const BandInputs& inputs) {
    const WholeOrders orders = wholeOrdersOf(inputs.minOrder, inputs.maxOrder);
    std::vector<Band> bands;
    mpz_class scale;
    // In dB the masks' numbers are beyond the scaled inputs' bounds: GMP's rationals take them.
    const std::optional<Inputs<Scaled>> scaled =
        orders.max <= 20 && !inputs.decibels ? scaledInputs(inputs, scale) : std::nullopt;
    if (scaled) {
        for (const auto& [from, to] : solve(mixer, *scaled, orders)) {
            bands.push_back({rationalOf(from, scale), rationalOf(to, scale)});
        }
        return bands;
    }
    Inputs<Rational> exact{inputs.fixed, inputs.sweepMin, inputs.sweepMax, {inputs.guard, std::nullopt}};
    if (inputs.passband) {
        exact.limits.passband = std::pair<Rational, Rational>{inputs.passband->low, inputs.passband->high};
    }
    std::optional<exact::MaskCells<Rational>> mask;
    if (inputs.decibels) {
        exact.decibels = &*inputs.decibels;
        if (const Mask* given = inputs.decibels->maskOf(0)) {
            std::vector<Rational> frequency, attenuation;
            for (const MaskPoint& point : given->points) {
                frequency.push_back(point.frequency);
                attenuation.push_back(point.attenuation);
            }
            mask = exact::maskCellsOf(frequency, attenuation);
            exact.limits.mask = &*mask;
        }
    }
    for (auto& [from, to] : solve(mixer, exact, orders)) bands.push_back({from, to});
    return bands;
}

}  // namespace mixchart
