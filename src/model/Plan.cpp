#include "model/Plan.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "model/ExactForms.h"

namespace mixchart {

namespace {

using exact::Checked;
using exact::converted;
using exact::Overflow;
using exact::rationalOf;

template <typename Number>
using Form = exact::LinearForm<Number>;
template <typename Number>
using Wanted = exact::WantedPlan<Number>;

// The inputs in the computation's own numbers.
template <typename Number>
struct Inputs {
    Number fixedMin;
    Number fixedMax;
    std::vector<std::pair<Number, Number>> sweeps;
    Number guard;
    std::optional<std::pair<Number, Number>> passband;
    exact::WholeOrders orders;
};

template <typename Number>
Inputs<Number> inputsOf(const PlanInputs& inputs) {
    Inputs<Number> result{converted<Number>(inputs.fixedMin),
                          converted<Number>(inputs.fixedMax),
                          {},
                          converted<Number>(inputs.guard),
                          std::nullopt,
                          exact::wholeOrdersOf(inputs.minOrder, inputs.maxOrder)};
    for (const auto& [from, to] : inputs.sweeps)
        result.sweeps.emplace_back(converted<Number>(from), converted<Number>(to));
    if (inputs.passband)
        result.passband = {converted<Number>(inputs.passband->low), converted<Number>(inputs.passband->high)};
    return result;
}

template <typename Number>
Number absolute(const Number& value) {
    return value < Number(0) ? Number(-value) : value;
}

// g = slope * x + intercept.
template <typename Number>
struct Line {
    Number slope;
    Number intercept;

    Number at(const Number& x) const { return slope * x + intercept; }
    bool operator==(const Line&) const = default;
};

// An interval of P whose ends may be open; empty when nothing is left of it.
template <typename Number>
struct Interval {
    Number low;
    Number high;
    bool lowOpen = false;
    bool highOpen = false;
    bool none = false;

    bool empty() const { return none || high < low || (low == high && (lowOpen || highOpen)); }

    // What is left where b * P + d >= 0, or > 0 when strict.
    void meet(const Number& b, const Number& d, bool strict) {
        if (b == Number(0)) {
            if (d < Number(0) || (strict && d == Number(0))) none = true;
            return;
        }
        const Number root = -d / b;
        if (b > Number(0)) {
            if (root > low) {
                low = root;
                lowOpen = strict;
            } else if (root == low) {
                lowOpen = lowOpen || strict;
            }
        } else {
            if (root < high) {
                high = root;
                highOpen = strict;
            } else if (root == high) {
                highOpen = highOpen || strict;
            }
        }
    }
};

// a*F + b*P + c*t + d >= 0, or > 0 when strict: one condition of a product's conflict in one sweep,
// t the margin it leaves (0 for the conflict itself).
template <typename Number>
struct Condition {
    Number a;
    Number b;
    Number c;
    Number d;
    bool strict = false;
};

// The conditions in (P, t) that hold exactly where some F of the sweep meets them all
// (Fourier-Motzkin: each lower bound on F against each upper bound).
template <typename Number>
std::vector<Condition<Number>> withoutF(const std::vector<Condition<Number>>& conditions) {
    std::vector<Condition<Number>> result;
    for (const Condition<Number>& c : conditions) {
        if (c.a == Number(0)) result.push_back(c);
    }
    for (const Condition<Number>& lower : conditions) {
        if (!(lower.a > Number(0))) continue;
        for (const Condition<Number>& upper : conditions) {
            if (!(upper.a < Number(0))) continue;
            const Number wl = -upper.a, wu = lower.a;
            result.push_back({Number(0), wl * lower.b + wu * upper.b, wl * lower.c + wu * upper.c,
                              wl * lower.d + wu * upper.d, lower.strict || upper.strict});
        }
    }
    return result;
}

// One product's rule in one sweep, over P: where it can count at all, the least margin it leaves
// there (the largest of the lines: it is convex in P), and the closure of the P where it counts.
template <typename Number>
struct Piece {
    Interval<Number> domain;
    std::vector<Line<Number>> lines;
    std::optional<std::pair<Number, Number>> shadow;
    std::tuple<int, int, int> order;  // enumeration, sweep, rule: the first names a limit
    ClosingProduct limit;
};

template <typename Number>
std::optional<Piece<Number>> pieceOf(const std::vector<Condition<Number>>& conditions, const Interval<Number>& range) {
    const std::vector<Condition<Number>> projected = withoutF(conditions);
    Piece<Number> piece{range, {}, std::nullopt, {}, {}};
    Interval<Number> conflict = range;
    for (const Condition<Number>& c : projected) {
        conflict.meet(c.b, c.d, c.strict);
        if (c.c == Number(0)) {
            piece.domain.meet(c.b, c.d, c.strict);
        } else {
            piece.lines.push_back({-c.b / c.c, -c.d / c.c});
        }
    }
    if (piece.domain.empty()) return std::nullopt;
    if (!conflict.empty()) piece.shadow = std::pair<Number, Number>{conflict.low, conflict.high};
    return piece;
}

// The conditions of each rule of one product in one sweep: where its spur frequency is above
// zero, the window's |offset| <= G + t and the passband's distance <= t; or the birdie's
// | |M| Flo - Fout | <= G + t, the LO and the output being above zero at every admissible P.
template <typename Number>
std::vector<std::pair<PlanRule, std::vector<Condition<Number>>>> conditionsOf(const Wanted<Number>& wanted,
                                                                              SpurSide side, SpurProduct product,
                                                                              const std::pair<Number, Number>& sweep,
                                                                              const Inputs<Number>& inputs) {
    using C = Condition<Number>;
    const Number zero(0), one(1);
    const C fromA{one, zero, zero, -sweep.first}, toB{-one, zero, zero, sweep.second};
    std::vector<std::pair<PlanRule, std::vector<C>>> rules;
    if (isBirdie(side, product)) {
        const Form<Number> lo = wanted.lo(), out = wanted.output();
        const Number harmonic(std::abs(product.m));
        const Form<Number> h{harmonic * lo.f - out.f, harmonic * lo.p - out.p};
        rules.push_back(
            {PlanRule::birdie, {fromA, toB, C{h.f, h.p, one, inputs.guard}, C{-h.f, -h.p, one, inputs.guard}}});
        return rules;
    }
    const Form<Number> fx = wanted.spur(product);
    const C spurAbove{fx.f, fx.p, zero, zero, true};
    const Number offsetF = fx.f - one;
    rules.push_back(
        {PlanRule::window,
         {fromA, toB, spurAbove, C{offsetF, fx.p, one, inputs.guard}, C{-offsetF, -fx.p, one, inputs.guard}}});
    if (inputs.passband) {
        rules.push_back({PlanRule::passband,
                         {fromA, toB, spurAbove, C{fx.f, fx.p, one, -inputs.passband->first},
                          C{-fx.f, -fx.p, one, inputs.passband->second}, C{zero, zero, one, zero}}});
    }
    return rules;
}

// The admissible P: where the wanted plan's input, LO and output are above zero at every F of every
// sweep. Each is linear in F, so above zero over a sweep when it is at both of its ends.
template <typename Number>
Interval<Number> admissibleOf(const MixerDescription& mixer, const Inputs<Number>& inputs) {
    Interval<Number> range{inputs.fixedMin, inputs.fixedMax};
    const Wanted<Number> wanted = Wanted<Number>::of(mixer);
    for (const auto& [from, to] : inputs.sweeps) {
        for (const Form<Number>& form : {wanted.input(), wanted.lo(), wanted.output()}) {
            for (const Number& f : {from, to}) range.meet(form.p, form.f * f, true);
        }
    }
    return range;
}

template <typename Number>
std::vector<Piece<Number>> piecesOf(const MixerDescription& mixer, const Inputs<Number>& inputs,
                                    const Interval<Number>& range) {
    // The closure of the admissible P: the zones and the margin are taken over closures.
    const Interval<Number> closure{range.low, range.high};
    const Wanted<Number> wanted = Wanted<Number>::of(mixer);
    std::vector<Piece<Number>> pieces;
    int enumeration = 0;  // the products' order, for ties
    exact::forEachCountedProduct(mixer, inputs.orders, [&](SpurProduct product) {
        ++enumeration;
        for (std::size_t s = 0; s < inputs.sweeps.size(); ++s) {
            const int sweep = static_cast<int>(s) + 1;
            for (const auto& [rule, conditions] : conditionsOf(wanted, mixer.side, product, inputs.sweeps[s], inputs)) {
                if (std::optional<Piece<Number>> piece = pieceOf(conditions, closure)) {
                    piece->order = {enumeration, sweep, static_cast<int>(rule)};
                    piece->limit = {product, sweep, rule};
                    pieces.push_back(std::move(*piece));
                }
            }
        }
    });
    return pieces;
}

template <typename Number>
struct ZoneBounds {
    Number from;
    Number to;
    std::optional<ClosingProduct> fromLimit;
    std::optional<ClosingProduct> toLimit;
};

// The zones: what the pieces' shadows leave of the admissible P, each end named by the piece that
// closes it there.
template <typename Number>
std::vector<ZoneBounds<Number>> zonesOf(const std::vector<Piece<Number>>& pieces, const Interval<Number>& range) {
    std::vector<const Piece<Number>*> shadows;
    for (const Piece<Number>& piece : pieces) {
        if (piece.shadow) shadows.push_back(&piece);
    }
    std::sort(shadows.begin(), shadows.end(), [](const Piece<Number>* a, const Piece<Number>* b) {
        return a->shadow->first < b->shadow->first || (a->shadow->first == b->shadow->first && a->order < b->order);
    });
    // An end that a piece closes names it. Such an end lies inside the admissible P (a shadow's
    // high end above its start, a low end below its end), so never at P1, P2 or where plans stop.
    const auto limitAt = [](const Piece<Number>* closer) -> std::optional<ClosingProduct> {
        if (closer == nullptr) return std::nullopt;
        return closer->limit;
    };
    std::vector<ZoneBounds<Number>> zones;
    Number reach = range.low;               // forbidden or inadmissible up to here
    const Piece<Number>* closer = nullptr;  // what reaches there; none at the admissible range's start
    const auto addZone = [&](const Number& to, const Piece<Number>* next) {
        if (!(reach < to)) return;
        zones.push_back({reach, to, limitAt(closer), limitAt(next)});
    };
    for (const Piece<Number>* piece : shadows) {
        const auto& [low, high] = *piece->shadow;
        if (low > reach) {
            if (low >= range.high) break;
            addZone(low, piece);
        }
        if (high > reach) {
            reach = high;
            closer = piece;
        } else if (high == reach && closer != nullptr && piece->order < closer->order) {
            closer = piece;
        }
    }
    addZone(range.high, nullptr);
    return zones;
}

// The margin against P, over the closure of the admissible P: its value at each breakpoint and
// the line it follows up to the next one (none: +infinity). Where a piece can start or stop
// counting, the value there may stand above the lines on either side, as the infimum there is
// taken without the piece.
template <typename Number>
struct Node {
    Number x;
    std::optional<Number> value;
    std::optional<Line<Number>> next;
};

template <typename Number>
using Envelope = std::vector<Node<Number>>;

template <typename Number>
std::optional<Number> valueOn(const std::optional<Line<Number>>& line, const Number& x) {
    if (!line) return std::nullopt;
    return line->at(x);
}

template <typename Number>
std::optional<Number> lesser(const std::optional<Number>& a, const std::optional<Number>& b) {
    if (!a) return b;
    if (!b) return a;
    return *b < *a ? b : a;
}

// Appends a node unless it only continues the line before it; the last node, at the end of the
// closure, is always kept.
template <typename Number>
void append(Envelope<Number>& envelope, Node<Number> node, bool last = false) {
    if (!envelope.empty() && !last) {
        const Node<Number>& before = envelope.back();
        if (before.next == node.next && node.value == valueOn(before.next, node.x)) return;
    }
    envelope.push_back(std::move(node));
}

// A piece over [low, high] of the closure: +infinity outside its domain and at its open ends, the
// largest of its lines inside.
template <typename Number>
Envelope<Number> envelopeOf(const Piece<Number>& piece, const Number& low, const Number& high) {
    Envelope<Number> envelope;
    const Interval<Number>& domain = piece.domain;
    if (low < domain.low) append(envelope, {low, std::nullopt, std::nullopt});
    // The largest line at x, and of those the steepest, which stays largest just after x.
    const auto largestAt = [&](const Number& x) {
        const Line<Number>* best = &piece.lines.front();
        Number value = best->at(x);
        for (const Line<Number>& line : piece.lines) {
            const Number v = line.at(x);
            if (v > value || (v == value && line.slope > best->slope)) {
                best = &line;
                value = v;
            }
        }
        return std::pair<const Line<Number>*, Number>{best, value};
    };
    auto [line, value] = largestAt(domain.low);
    Number x = domain.low;
    append(envelope,
           {x, domain.lowOpen ? std::nullopt : std::optional<Number>(value),
            domain.low < domain.high ? std::optional<Line<Number>>(*line) : std::nullopt},
           x == high);
    while (true) {
        // The next steeper line to overtake it, the first and then the steepest.
        const Line<Number>* overtaking = nullptr;
        Number at = domain.high;
        for (const Line<Number>& other : piece.lines) {
            if (!(other.slope > line->slope)) continue;
            const Number cross = (line->intercept - other.intercept) / (other.slope - line->slope);
            if (!(cross > x) || cross > at) continue;
            if (overtaking == nullptr || cross < at || other.slope > overtaking->slope) {
                overtaking = &other;
                at = cross;
            }
        }
        if (overtaking == nullptr || !(at < domain.high)) break;
        line = overtaking;
        x = at;
        append(envelope, {x, std::optional<Number>(line->at(x)), std::optional<Line<Number>>(*line)});
    }
    if (domain.low < domain.high) {
        append(envelope,
               {domain.high, domain.highOpen ? std::nullopt : std::optional<Number>(largestAt(domain.high).second),
                std::nullopt},
               domain.high == high);
    }
    if (domain.high < high) append(envelope, {high, std::nullopt, std::nullopt}, true);
    return envelope;
}

// The lesser of two margins over the same [low, high], pointwise.
template <typename Number>
Envelope<Number> lesserEnvelope(const Envelope<Number>& a, const Envelope<Number>& b) {
    Envelope<Number> result;
    result.reserve(a.size() + b.size());
    std::size_t i = 0, j = 0;  // the nodes at or before x
    while (true) {
        const Number x = a[i].x < b[j].x ? a[i].x : b[j].x;
        // Moving on: the node at x, or the line through x.
        const std::optional<Number> va = a[i].x == x ? a[i].value : valueOn(a[i - 1].next, x);
        const std::optional<Number> vb = b[j].x == x ? b[j].value : valueOn(b[j - 1].next, x);
        const std::optional<Line<Number>>& la = a[i].x == x ? a[i].next : a[i - 1].next;
        const std::optional<Line<Number>>& lb = b[j].x == x ? b[j].next : b[j - 1].next;
        if (a[i].x == x) ++i;
        if (b[j].x == x) ++j;
        if (i == a.size() || j == b.size()) {
            append(result, {x, lesser(va, vb), std::nullopt}, true);
            return result;
        }
        const Number end = a[i].x < b[j].x ? a[i].x : b[j].x;
        if (!la || !lb) {
            append(result, {x, lesser(va, vb), la ? la : lb});
            continue;
        }
        // The sign of la - lb at both ends of (x, end) says which is lower, or where they cross.
        const Line<Number> difference{la->slope - lb->slope, la->intercept - lb->intercept};
        const Number before = difference.at(x), after = difference.at(end);
        if (!(before > Number(0)) && !(after > Number(0))) {
            append(result, {x, lesser(va, vb), la});
        } else if (!(before < Number(0)) && !(after < Number(0))) {
            append(result, {x, lesser(va, vb), lb});
        } else {
            const Number cross = -difference.intercept / difference.slope;
            append(result, {x, lesser(va, vb), before < Number(0) ? la : lb});
            append(result, {cross, std::optional<Number>(la->at(cross)), before < Number(0) ? lb : la});
        }
    }
}

template <typename Number>
Envelope<Number> marginEnvelope(const std::vector<Piece<Number>>& pieces, const Number& low, const Number& high) {
    std::vector<Envelope<Number>> envelopes;
    envelopes.reserve(pieces.size());
    for (const Piece<Number>& piece : pieces) envelopes.push_back(envelopeOf(piece, low, high));
    if (envelopes.empty()) {
        if (low == high) return {{low, std::nullopt, std::nullopt}};
        return {{low, std::nullopt, std::nullopt}, {high, std::nullopt, std::nullopt}};
    }
    // Pairwise, as a merge sort merges, so that each merge is of two of like size.
    while (envelopes.size() > 1) {
        std::size_t kept = 0;
        for (std::size_t k = 0; k + 1 < envelopes.size(); k += 2) {
            envelopes[kept++] = lesserEnvelope(envelopes[k], envelopes[k + 1]);
        }
        if (envelopes.size() % 2 == 1) envelopes[kept++] = std::move(envelopes.back());
        envelopes.resize(kept);
    }
    return std::move(envelopes.front());
}

// The margin at x, from the envelope.
template <typename Number>
std::optional<Number> envelopeAt(const Envelope<Number>& envelope, const Number& x) {
    const auto after = std::upper_bound(envelope.begin(), envelope.end(), x,
                                        [](const Number& v, const Node<Number>& node) { return v < node.x; });
    const Node<Number>& node = *(after - 1);
    return node.x == x ? node.value : valueOn(node.next, x);
}

template <typename Number>
struct Peak {
    Number at;
    std::optional<Number> margin;  // none: +infinity
};

// The largest margin over [from, to] and the lowest P that reaches it: the margin is upper
// semicontinuous (a piece counts only on an open set), so the largest is reached at a breakpoint
// or an end, or it is +infinity from the start of a stretch without pieces.
template <typename Number>
Peak<Number> peakOf(const Envelope<Number>& envelope, const Number& from, const Number& to) {
    std::optional<Peak<Number>> peak;
    const auto offer = [&](const Number& x, const std::optional<Number>& value) {
        if (!peak || (peak->margin && (!value || *value > *peak->margin))) peak = Peak<Number>{x, value};
    };
    offer(from, envelopeAt(envelope, from));
    for (std::size_t k = 0; k + 1 < envelope.size(); ++k) {
        const Node<Number>& node = envelope[k];
        if (!(envelope[k + 1].x > from)) continue;
        if (!(node.x < to)) break;
        if (node.x > from) offer(node.x, node.value);
        if (!node.next && node.x >= from) offer(node.x, std::nullopt);
    }
    offer(to, envelopeAt(envelope, to));
    return *peak;
}

// The infimum of |g| over [from, to].
template <typename Number>
Number leastDistance(const Line<Number>& g, const Number& from, const Number& to) {
    const Number a = g.at(from), b = g.at(to);
    const Number zero(0);
    if ((a <= zero && b >= zero) || (a >= zero && b <= zero)) return zero;
    return std::min(absolute(a), absolute(b));
}

// The closure of the F in [from, to] where g > 0; none when there are none.
template <typename Number>
std::optional<std::pair<Number, Number>> wherePositive(const Line<Number>& g, Number from, Number to) {
    const Number zero(0);
    if (g.slope == zero) {
        if (g.intercept > zero) return std::pair<Number, Number>{from, to};
        return std::nullopt;
    }
    const Number root = -g.intercept / g.slope;
    if (g.slope > zero && root > from) from = root;
    if (g.slope < zero && root < to) to = root;
    // g > 0 holds at some F of [from, to] only when the interval is more than its root.
    if (from > to || (from == to && !(g.at(from) > zero))) return std::nullopt;
    return std::pair<Number, Number>{from, to};
}

// The infimum over [from, to] of | |M*Flo| - |Fout| |. The LO and the output are at or above zero
// over every sweep of a P in the closure of the admissible P, so it is |M*Flo - Fout|, linear.
template <typename Number>
Number leastBirdieDistance(const Line<Number>& lo, const Line<Number>& out, const Number& harmonic, const Number& from,
                           const Number& to) {
    const Line<Number> h{harmonic * lo.slope - out.slope, harmonic * lo.intercept - out.intercept};
    return leastDistance(h, from, to);
}

template <typename Number>
Line<Number> lineOf(const Form<Number>& form, const Number& fixed) {
    return {form.f, form.p * fixed};
}

template <typename Number>
struct LeastMargin {
    Number margin;
    ClosingProduct limit;
};

template <typename Number>
std::optional<LeastMargin<Number>> marginOf(const MixerDescription& mixer, const Inputs<Number>& inputs,
                                            const Number& fixed) {
    const Wanted<Number> wanted = Wanted<Number>::of(mixer);
    const Line<Number> lo = lineOf(wanted.lo(), fixed), out = lineOf(wanted.output(), fixed);
    std::optional<LeastMargin<Number>> least;
    // The first that reaches the least keeps it: products, sweeps and rules come in tie order.
    const auto offer = [&](const Number& margin, SpurProduct product, int sweep, PlanRule rule) {
        if (!least || margin < least->margin) least = LeastMargin<Number>{margin, {product, sweep, rule}};
    };
    const Number zero(0), one(1);
    exact::forEachCountedProduct(mixer, inputs.orders, [&](SpurProduct product) {
        const bool birdie = isBirdie(mixer.side, product);
        const Line<Number> fx = birdie ? Line<Number>{zero, zero} : lineOf(wanted.spur(product), fixed);
        for (std::size_t s = 0; s < inputs.sweeps.size(); ++s) {
            const auto& [from, to] = inputs.sweeps[s];
            const int sweep = static_cast<int>(s) + 1;
            if (birdie) {
                const Number harmonic(std::abs(product.m));
                offer(leastBirdieDistance(lo, out, harmonic, from, to) - inputs.guard, product, sweep,
                      PlanRule::birdie);
                continue;
            }
            const auto positive = wherePositive(fx, from, to);
            if (!positive) continue;
            const Line<Number> offset{fx.slope - one, fx.intercept};
            offer(leastDistance(offset, positive->first, positive->second) - inputs.guard, product, sweep,
                  PlanRule::window);
            if (inputs.passband) {
                const Number a = fx.at(positive->first), b = fx.at(positive->second);
                const Number low = a < b ? a : b, high = a < b ? b : a;
                Number outside = zero;
                if (inputs.passband->first - high > outside) outside = inputs.passband->first - high;
                if (low - inputs.passband->second > outside) outside = low - inputs.passband->second;
                offer(outside, product, sweep, PlanRule::passband);
            }
        }
    });
    return least;
}

std::optional<PlanRange> planRangeOf(const Interval<Rational>& range) {
    if (range.empty()) return std::nullopt;
    return PlanRange{range.low, range.lowOpen, range.high, range.highOpen};
}

template <typename Number>
Interval<Rational> rationalInterval(const Interval<Number>& range) {
    return {rationalOf(range.low), rationalOf(range.high), range.lowOpen, range.highOpen, range.none};
}

template <typename Number>
std::optional<Rational> rationalOf(const std::optional<Number>& value) {
    if (!value) return std::nullopt;
    return rationalOf(*value);
}

template <typename Number>
std::vector<PlanZone> rationalZones(const std::vector<ZoneBounds<Number>>& zones) {
    std::vector<PlanZone> result;
    for (const ZoneBounds<Number>& zone : zones) {
        result.push_back({rationalOf(zone.from), rationalOf(zone.to), zone.fromLimit, zone.toLimit, {}, std::nullopt});
    }
    return result;
}

template <typename Number>
Plan planIn(const MixerDescription& mixer, const PlanInputs& plan) {
    Plan answer;
    const Inputs<Number> inputs = inputsOf<Number>(plan);
    const Interval<Number> range = admissibleOf(mixer, inputs);
    answer.admissible = planRangeOf(rationalInterval(range));
    if (!answer.admissible) return answer;
    const std::vector<Piece<Number>> pieces = piecesOf(mixer, inputs, range);
    const std::vector<ZoneBounds<Number>> zones = zonesOf(pieces, range);
    const Envelope<Number> envelope = marginEnvelope(pieces, range.low, range.high);
    answer.zones = rationalZones(zones);
    for (std::size_t k = 0; k < zones.size(); ++k) {
        const Peak<Number> peak = peakOf(envelope, zones[k].from, zones[k].to);
        answer.zones[k].at = rationalOf(peak.at);
        answer.zones[k].margin = rationalOf(peak.margin);
    }
    // Over the closure, as the zones' largest margins: where the margin grows towards a P that
    // is no plan, its supremum is reached only there.
    const Peak<Number> best = peakOf(envelope, range.low, range.high);
    if (best.margin) {
        const std::optional<LeastMargin<Number>> least = marginOf(mixer, inputs, best.at);
        answer.best = PlanBest{rationalOf(best.at), {rationalOf(least->margin), least->limit}};
    }
    for (std::size_t k = 0; k + 1 < envelope.size(); ++k) {
        const Node<Number>& node = envelope[k];
        const Number& to = envelope[k + 1].x;
        answer.margin.push_back({rationalOf(node.x), rationalOf(to), rationalOf(valueOn(node.next, node.x)),
                                 rationalOf(valueOn(node.next, to))});
    }
    return answer;
}

// In Checked numbers, and where they do not suffice in GMP's rationals: the same answer.
template <typename Answer, typename... Arguments>
Answer solved(Answer (*checked)(const MixerDescription&, const PlanInputs&, const Arguments&...),
              Answer (*rational)(const MixerDescription&, const PlanInputs&, const Arguments&...),
              const MixerDescription& mixer, const PlanInputs& inputs, const Arguments&... arguments) {
    try {
        return checked(mixer, inputs, arguments...);
    } catch (const Overflow&) {
        return rational(mixer, inputs, arguments...);
    }
}

template <typename Number>
std::optional<PlanMargin> marginIn(const MixerDescription& mixer, const PlanInputs& plan, const Rational& fixed) {
    const std::optional<LeastMargin<Number>> least = marginOf(mixer, inputsOf<Number>(plan), converted<Number>(fixed));
    if (!least) return std::nullopt;
    return PlanMargin{rationalOf(least->margin), least->limit};
}

}  // namespace

std::optional<PlanMargin> marginAt(const MixerDescription& mixer, const PlanInputs& inputs, const Rational& fixed) {
    if (mixer.fixedCase == FixedCase::none) return std::nullopt;
    return solved(&marginIn<Checked>, &marginIn<Rational>, mixer, inputs, fixed);
}

Plan solvePlan(const MixerDescription& mixer, const PlanInputs& inputs) {
    if (mixer.fixedCase == FixedCase::none) return {};
    return solved(&planIn<Checked>, &planIn<Rational>, mixer, inputs);
}

}  // namespace mixchart
