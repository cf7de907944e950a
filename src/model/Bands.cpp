#include "model/Bands.h"

#include <algorithm>
#include <cstdlib>
#include <type_traits>
#include <utility>

#include "model/ExactForms.h"

namespace mixchart {

namespace {

using exact::forEachCountedProduct;
using exact::LinearForm;
using exact::ratioOf;
using exact::Scaled;
using exact::WantedPlan;
using exact::WholeOrders;
using exact::wholeOrdersOf;
using exact::Wide;

// The inputs in the number the solving takes.
template <typename Number>
struct Inputs {
    Number fixed, sweepMin, sweepMax, guard;
    std::optional<std::pair<Number, Number>> passband;
};

// A set of F: an interval whose ends may be open or unbounded, or nothing.
template <typename Number>
struct Interval {
    std::optional<Number> low;  // none: unbounded
    bool lowClosed = false;
    std::optional<Number> high;
    bool highClosed = false;
    bool none = false;

    bool empty() const {
        if (none) return true;
        if (!low || !high) return false;
        return *low > *high || (*low == *high && !(lowClosed && highClosed));
    }
    void keepAtLeast(const Number& bound, bool closed) {
        if (!low || bound > *low || (bound == *low && !closed)) {
            low = bound;
            lowClosed = closed;
        }
    }
    void keepAtMost(const Number& bound, bool closed) {
        if (!high || bound < *high || (bound == *high && !closed)) {
            high = bound;
            highClosed = closed;
        }
    }
};

enum class Relation { atLeast, atMost, above };

// Keeps the F where slope * F + intercept stands in the relation to the bound.
template <typename Number>
void keepWhere(Interval<Number>& interval, const std::type_identity_t<Number>& slope,
               const std::type_identity_t<Number>& intercept, Relation relation,
               const std::type_identity_t<Number>& bound) {
    if (slope == 0) {
        const bool holds = relation == Relation::atLeast  ? intercept >= bound
                           : relation == Relation::atMost ? intercept <= bound
                                                          : intercept > bound;
        if (!holds) interval.none = true;
        return;
    }
    const Number at = (bound - intercept) / slope;
    const bool closed = relation != Relation::above;
    // Dividing by a negative slope turns the relation round.
    if ((relation == Relation::atMost) == (slope > 0)) {
        interval.keepAtMost(at, closed);
    } else {
        interval.keepAtLeast(at, closed);
    }
}

// The swept frequencies in [from, to] where a product counts, at the fixed frequency P.
template <typename Number>
class Counting {
public:
    using Span = Interval<Number>;
    Counting(const WantedPlan<Number>& plan, const Inputs<Number>& inputs) : plan_(plan), inputs_(inputs) {}

    // The window and the passband.
    void addSpur(SpurProduct product, std::vector<Span>& out) const {
        const LinearForm<Number> fx = plan_.spur(product);
        const Number intercept = fx.p * inputs_.fixed;
        const Number one = 1, zero = 0;
        Span window = sweep();
        keepWhere(window, fx.f, intercept, Relation::above, zero);
        Span passband = window;
        const Number offsetSlope = fx.f - one;
        keepWhere(window, offsetSlope, intercept, Relation::atLeast, -inputs_.guard);
        keepWhere(window, offsetSlope, intercept, Relation::atMost, inputs_.guard);
        add(window, out);
        if (inputs_.passband) {
            keepWhere(passband, fx.f, intercept, Relation::atLeast, inputs_.passband->first);
            keepWhere(passband, fx.f, intercept, Relation::atMost, inputs_.passband->second);
            add(passband, out);
        }
    }

    // | |M*Flo| - |Fout| | <= guard, on each of the pieces where Flo and Fout keep their signs.
    void addBirdie(SpurProduct product, std::vector<Span>& out) const {
        const LinearForm<Number> lo = plan_.lo(), output = plan_.output();
        const Number loSlope = lo.f, loIntercept = lo.p * inputs_.fixed;
        const Number outSlope = output.f, outIntercept = output.p * inputs_.fixed;
        const Number zero = 0;
        const long harmonic = std::abs(product.m);
        for (const long loSign : {1L, -1L}) {
            for (const long outSign : {1L, -1L}) {
                const Number loBy = loSign, outBy = outSign, loTimes = harmonic * loSign;
                Span piece = sweep();
                keepWhere(piece, loBy * loSlope, loBy * loIntercept, Relation::atLeast, zero);
                keepWhere(piece, outBy * outSlope, outBy * outIntercept, Relation::atLeast, zero);
                const Number slope = loTimes * loSlope - outBy * outSlope;
                const Number intercept = loTimes * loIntercept - outBy * outIntercept;
                keepWhere(piece, slope, intercept, Relation::atLeast, -inputs_.guard);
                keepWhere(piece, slope, intercept, Relation::atMost, inputs_.guard);
                add(piece, out);
            }
        }
    }

private:
    Span sweep() const {
        Span interval;
        interval.keepAtLeast(inputs_.sweepMin, true);
        interval.keepAtMost(inputs_.sweepMax, true);
        return interval;
    }
    static void add(const Span& interval, std::vector<Span>& out) {
        if (!interval.empty()) out.push_back(interval);
    }

    const WantedPlan<Number>& plan_;
    const Inputs<Number>& inputs_;
};

// What the forbidden intervals leave of [from, to]: the closures of the maximal free intervals
// of non-zero width.
template <typename Number>
std::vector<std::pair<Number, Number>> freeBands(std::vector<Interval<Number>> forbidden, const Number& from,
                                                 const Number& to) {
    std::sort(forbidden.begin(), forbidden.end(),
              [](const Interval<Number>& a, const Interval<Number>& b) { return *a.low < *b.low; });
    std::vector<std::pair<Number, Number>> bands;
    Number reach = from;  // the forbidden intervals so far cover up to here
    for (const Interval<Number>& f : forbidden) {
        if (reach < *f.low) bands.push_back({reach, *f.low});
        if (*f.high > reach) reach = *f.high;
    }
    if (reach < to) bands.push_back({reach, to});
    return bands;
}

template <typename Number>
std::vector<std::pair<Number, Number>> solve(const MixerDescription& mixer, const Inputs<Number>& inputs,
                                             WholeOrders orders) {
    std::vector<Interval<Number>> forbidden;
    if (mixer.fixedCase != FixedCase::none) {
        const WantedPlan<Number> plan = WantedPlan<Number>::of(mixer);
        const Counting<Number> counting(plan, inputs);
        forEachCountedProduct(mixer, orders, [&](SpurProduct product) {
            if (isBirdie(mixer.side, product)) {
                counting.addBirdie(product, forbidden);
            } else {
                counting.addSpur(product, forbidden);
            }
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
    Inputs<Scaled> result{scaled[0], scaled[1], scaled[2], scaled[3], std::nullopt};
    if (inputs.passband) result.passband = std::pair<Scaled, Scaled>{scaled[4], scaled[5]};
    return result;
}

Rational rationalOf(const Scaled& value, const mpz_class& scale) {
    const auto wide = [](Wide w) {
        // |w| < 2^62 here: a long holds it.
        return mpz_class(static_cast<long>(w));
    };
    Rational result(wide(value.num), wide(value.den) * scale);
    result.canonicalize();
    return result;
}

}  // namespace

std::vector<Band> spurFreeBands(const MixerDescription& mixer, const BandInputs& inputs) {
    const WholeOrders orders = wholeOrdersOf(inputs.minOrder, inputs.maxOrder);
    std::vector<Band> bands;
    mpz_class scale;
    const std::optional<Inputs<Scaled>> scaled = orders.max <= 20 ? scaledInputs(inputs, scale) : std::nullopt;
    if (scaled) {
        for (const auto& [from, to] : solve(mixer, *scaled, orders)) {
            bands.push_back({rationalOf(from, scale), rationalOf(to, scale)});
        }
        return bands;
    }
    Inputs<Rational> exact{inputs.fixed, inputs.sweepMin, inputs.sweepMax, inputs.guard, std::nullopt};
    if (inputs.passband) exact.passband = std::pair<Rational, Rational>{inputs.passband->low, inputs.passband->high};
    for (auto& [from, to] : solve(mixer, exact, orders)) bands.push_back({from, to});
    return bands;
}

}  // namespace mixchart
