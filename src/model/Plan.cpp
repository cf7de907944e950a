#include "model/Plan.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "model/ExactForms.h"

namespace mixchart {

namespace {

using Form = exact::LinearForm<Rational>;
using Wanted = exact::WantedPlan<Rational>;

struct Point {
    Rational f;
    Rational p;
};

// a*F + b*P + c >= 0, or > 0 when strict.
struct HalfPlane {
    Rational a;
    Rational b;
    Rational c;
    bool strict = false;

    Rational at(const Point& q) const { return a * q.f + b * q.p + c; }
};

HalfPlane above(const Form& g, const Rational& bound, bool strict = false) { return {g.f, g.p, -bound, strict}; }
HalfPlane below(const Form& g, const Rational& bound) { return {-g.f, -g.p, bound, false}; }

// A convex polygon, its vertices in order, clipped to the closed half-plane.
std::vector<Point> clipped(const std::vector<Point>& polygon, const HalfPlane& h) {
    std::vector<Point> out;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Point& here = polygon[i];
        const Point& next = polygon[(i + 1) % polygon.size()];
        const Rational hereValue = h.at(here), nextValue = h.at(next);
        if (hereValue >= 0) out.push_back(here);
        if ((hereValue > 0 && nextValue < 0) || (hereValue < 0 && nextValue > 0)) {
            const Rational t = hereValue / (hereValue - nextValue);
            out.push_back({here.f + t * (next.f - here.f), here.p + t * (next.p - here.p)});
        }
    }
    return out;
}

// What one product forbids in one sweep by one rule: the P of its conflict region.
struct Shadow {
    Rational low;
    Rational high;
    std::tuple<int, int, int> order;  // enumeration, sweep, rule: the first names a zone's end
    PlanLimit limit;
};

// The shadow on P of the region of [A, B] x [P1, P2] where all the half-planes hold; none when
// it is empty or lies wholly on the edge of a strict one.
std::optional<std::pair<Rational, Rational>> shadowOf(const std::pair<Rational, Rational>& sweep,
                                                      const PlanInputs& inputs,
                                                      const std::vector<HalfPlane>& halfPlanes) {
    std::vector<Point> region = {{sweep.first, inputs.fixedMin},
                                 {sweep.second, inputs.fixedMin},
                                 {sweep.second, inputs.fixedMax},
                                 {sweep.first, inputs.fixedMax}};
    for (const HalfPlane& h : halfPlanes) {
        region = clipped(region, h);
        if (region.empty()) return std::nullopt;
    }
    for (const HalfPlane& h : halfPlanes) {
        if (h.strict && std::all_of(region.begin(), region.end(), [&](const Point& q) { return h.at(q) == 0; })) {
            return std::nullopt;
        }
    }
    const auto [low, high] =
        std::minmax_element(region.begin(), region.end(), [](const Point& a, const Point& b) { return a.p < b.p; });
    return std::pair<Rational, Rational>{low->p, high->p};
}

// The half-plane sets of each rule of one product: the window and the passband, or the
// birdie's four pieces where the LO and the output keep their signs.
std::vector<std::pair<PlanRule, std::vector<HalfPlane>>> conflictsOf(const Wanted& wanted, SpurSide side,
                                                                     SpurProduct product, const PlanInputs& inputs) {
    std::vector<std::pair<PlanRule, std::vector<HalfPlane>>> conflicts;
    if (isBirdie(side, product)) {
        const Form lo = wanted.lo(), out = wanted.output();
        const Rational harmonic = std::abs(product.m);
        for (const int loSign : {1, -1}) {
            for (const int outSign : {1, -1}) {
                const Form signedLo{loSign * lo.f, loSign * lo.p};
                const Form signedOut{outSign * out.f, outSign * out.p};
                const Form distance{harmonic * signedLo.f - signedOut.f, harmonic * signedLo.p - signedOut.p};
                conflicts.push_back({PlanRule::birdie,
                                     {above(signedLo, 0), above(signedOut, 0), above(distance, -inputs.guard),
                                      below(distance, inputs.guard)}});
            }
        }
        return conflicts;
    }
    const Form fx = wanted.spur(product);
    const Form offset{fx.f - 1, fx.p};
    conflicts.push_back(
        {PlanRule::window, {above(fx, 0, true), above(offset, -inputs.guard), below(offset, inputs.guard)}});
    if (inputs.passband) {
        conflicts.push_back({PlanRule::passband,
                             {above(fx, 0, true), above(fx, inputs.passband->low), below(fx, inputs.passband->high)}});
    }
    return conflicts;
}

Rational absolute(const Rational& value) { return value < 0 ? Rational(-value) : value; }

// g(F) = slope * F + intercept on [from, to].
struct Line {
    Rational slope;
    Rational intercept;

    Rational at(const Rational& f) const { return slope * f + intercept; }
};

Line lineOf(const Form& form, const Rational& fixed) { return {form.f, form.p * fixed}; }

// The closure of the F in [from, to] where g > 0; none when there are none.
std::optional<std::pair<Rational, Rational>> wherePositive(const Line& g, Rational from, Rational to) {
    if (g.slope == 0) {
        if (g.intercept > 0) return std::pair<Rational, Rational>{from, to};
        return std::nullopt;
    }
    const Rational root = -g.intercept / g.slope;
    if (g.slope > 0) from = std::max(from, root);
    if (g.slope < 0) to = std::min(to, root);
    // g > 0 holds at some F of [from, to] only when the interval is more than its root.
    if (from > to || (from == to && !(g.at(from) > 0))) return std::nullopt;
    return std::pair<Rational, Rational>{from, to};
}

// The infimum of |g| over [from, to].
Rational leastDistance(const Line& g, const Rational& from, const Rational& to) {
    const Rational a = g.at(from), b = g.at(to);
    if ((a <= 0 && b >= 0) || (a >= 0 && b <= 0)) return 0;
    return std::min(absolute(a), absolute(b));
}

// The infimum over [from, to] of | |M*Flo| - |Fout| |, which is linear between the F where the
// LO or the output is zero.
Rational leastBirdieDistance(const Line& lo, const Line& out, const Rational& harmonic, const Rational& from,
                             const Rational& to) {
    std::vector<Rational> points = {from, to};
    for (const Line* g : {&lo, &out}) {
        if (g->slope == 0) continue;
        const Rational root = -g->intercept / g->slope;
        if (from < root && root < to) points.push_back(root);
    }
    std::sort(points.begin(), points.end());
    const auto h = [&](const Rational& f) -> Rational { return harmonic * absolute(lo.at(f)) - absolute(out.at(f)); };
    Rational least = absolute(h(points.front()));
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Rational a = h(points[i - 1]), b = h(points[i]);
        if ((a <= 0 && b >= 0) || (a >= 0 && b <= 0)) return 0;
        least = std::min(least, absolute(b));
    }
    return least;
}

}  // namespace

std::optional<PlanMargin> marginAt(const MixerDescription& mixer, const PlanInputs& inputs, const Rational& fixed) {
    if (mixer.fixedCase == FixedCase::none) return std::nullopt;
    const Wanted wanted = Wanted::of(mixer);
    const Line lo = lineOf(wanted.lo(), fixed), out = lineOf(wanted.output(), fixed);
    std::optional<PlanMargin> least;
    // The first that reaches the least keeps it: products, sweeps and rules come in tie order.
    const auto offer = [&](const Rational& margin, SpurProduct product, int sweep, PlanRule rule) {
        if (!least || margin < least->margin) least = PlanMargin{margin, {product, sweep, rule}};
    };
    exact::forEachCountedProduct(
        mixer, exact::wholeOrdersOf(inputs.minOrder, inputs.maxOrder), [&](SpurProduct product) {
            const bool birdie = isBirdie(mixer.side, product);
            const Line fx = birdie ? Line{} : lineOf(wanted.spur(product), fixed);
            for (std::size_t s = 0; s < inputs.sweeps.size(); ++s) {
                const auto& [from, to] = inputs.sweeps[s];
                const int sweep = static_cast<int>(s) + 1;
                if (birdie) {
                    const Rational harmonic = std::abs(product.m);
                    offer(leastBirdieDistance(lo, out, harmonic, from, to) - inputs.guard, product, sweep,
                          PlanRule::birdie);
                    continue;
                }
                const auto positive = wherePositive(fx, from, to);
                if (!positive) continue;
                const Line offset{fx.slope - 1, fx.intercept};
                offer(leastDistance(offset, positive->first, positive->second) - inputs.guard, product, sweep,
                      PlanRule::window);
                if (inputs.passband) {
                    const Rational a = fx.at(positive->first), b = fx.at(positive->second);
                    const Rational low = std::min(a, b), high = std::max(a, b);
                    const Rational outside = std::max(std::max(Rational(0), Rational(inputs.passband->low - high)),
                                                      Rational(low - inputs.passband->high));
                    offer(outside, product, sweep, PlanRule::passband);
                }
            }
        });
    return least;
}

std::optional<PlanRange> admissibleRange(const MixerDescription& mixer, const PlanInputs& inputs) {
    if (mixer.fixedCase == FixedCase::none || !(inputs.fixedMin <= inputs.fixedMax)) return std::nullopt;
    PlanRange range{inputs.fixedMin, false, inputs.fixedMax, false};
    const Wanted wanted = Wanted::of(mixer);
    // Each frequency of the wanted plan is linear in F: above zero over a sweep when it is at
    // both of its ends.
    for (const auto& [from, to] : inputs.sweeps) {
        for (const Form& form : {wanted.input(), wanted.lo(), wanted.output()}) {
            for (const Rational& f : {from, to}) {
                const Rational constant = form.f * f;
                if (form.p == 0) {
                    if (!(constant > 0)) return std::nullopt;
                    continue;
                }
                const Rational zeroAt = -constant / form.p;
                if (form.p > 0 && (zeroAt > range.low || (zeroAt == range.low && !range.lowOpen))) {
                    range.low = zeroAt;
                    range.lowOpen = true;
                }
                if (form.p < 0 && (zeroAt < range.high || (zeroAt == range.high && !range.highOpen))) {
                    range.high = zeroAt;
                    range.highOpen = true;
                }
            }
        }
    }
    if (range.low > range.high || (range.low == range.high && (range.lowOpen || range.highOpen))) return std::nullopt;
    return range;
}

std::vector<PlanZone> planZones(const MixerDescription& mixer, const PlanInputs& inputs) {
    const std::optional<PlanRange> range = admissibleRange(mixer, inputs);
    if (!range) return {};
    const Wanted wanted = Wanted::of(mixer);
    std::vector<Shadow> shadows;
    int enumeration = 0;  // the products' order, for ties
    exact::forEachCountedProduct(mixer, exact::wholeOrdersOf(inputs.minOrder, inputs.maxOrder),
                                 [&](SpurProduct product) {
                                     ++enumeration;
                                     const auto conflicts = conflictsOf(wanted, mixer.side, product, inputs);
                                     for (std::size_t s = 0; s < inputs.sweeps.size(); ++s) {
                                         for (const auto& [rule, halfPlanes] : conflicts) {
                                             if (const auto shadow = shadowOf(inputs.sweeps[s], inputs, halfPlanes)) {
                                                 const int sweep = static_cast<int>(s) + 1;
                                                 shadows.push_back({shadow->first,
                                                                    shadow->second,
                                                                    {enumeration, sweep, static_cast<int>(rule)},
                                                                    {product, sweep, rule}});
                                             }
                                         }
                                     }
                                 });
    std::sort(shadows.begin(), shadows.end(),
              [](const Shadow& a, const Shadow& b) { return a.low < b.low || (a.low == b.low && a.order < b.order); });

    // A limit inside (P1, P2) and not where admissibility ends; otherwise none.
    const auto limitAt = [&](const Rational& at, const Shadow* closer) -> std::optional<PlanLimit> {
        if (closer == nullptr || at == inputs.fixedMin || at == inputs.fixedMax) return std::nullopt;
        if ((range->lowOpen && at == range->low) || (range->highOpen && at == range->high)) return std::nullopt;
        return closer->limit;
    };
    std::vector<PlanZone> zones;
    Rational reach = range->low;     // forbidden or inadmissible up to here
    const Shadow* closer = nullptr;  // what reaches there; none at the admissible range's start
    const auto addZone = [&](const Rational& to, const Shadow* next) {
        if (!(reach < to)) return;
        zones.push_back({reach, to, limitAt(reach, closer), limitAt(to, next)});
    };
    for (const Shadow& shadow : shadows) {
        if (shadow.low > reach) {
            if (shadow.low >= range->high) break;
            addZone(shadow.low, &shadow);
        }
        if (shadow.high > reach) {
            reach = shadow.high;
            closer = &shadow;
        } else if (shadow.high == reach && closer != nullptr && shadow.order < closer->order) {
            closer = &shadow;
        }
    }
    addZone(range->high, nullptr);
    return zones;
}

}  // namespace mixchart
