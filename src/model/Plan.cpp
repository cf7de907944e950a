#include "model/Plan.h"

#include <algorithm>
#include <tuple>

#include "model/Decibels.h"
#include "model/Envelope.h"
#include "model/ExactForms.h"
#include "model/Interval.h"
#include "model/LinearForms.h"
#include "model/Rules.h"

namespace mixchart {

namespace {

using exact::Checked;
using exact::converted;
using exact::Overflow;
using exact::rationalOf;

template <typename Number>
using Form = LinearForm<Number, 2>;
template <typename Number>
using Wanted = exact::WantedPlan<Number>;

// The inputs in the computation's own numbers.
template <typename Number>
struct Inputs {
    Number fixedMin;
    Number fixedMax;
    std::vector<std::pair<Number, Number>> sweeps;
    std::vector<exact::RuleLimits<Number>> limits;  // of each sweep
    exact::WholeOrders orders;
    const DecibelInputs* decibels = nullptr;          // in dB
    std::vector<exact::MaskCells<Number>> masks = {};  // the sweeps' masks, which their limits point to
};

template <typename Number>
exact::MaskCells<Number> maskCellsIn(const Mask& mask) {
    std::vector<Number> frequency, attenuation;
    for (const MaskPoint& point : mask.points) {
        frequency.push_back(converted<Number>(point.frequency));
        attenuation.push_back(converted<Number>(point.attenuation));
    }
    return exact::maskCellsOf(frequency, attenuation);
}

template <typename Number>
Inputs<Number> inputsOf(const PlanInputs& inputs) {
    Inputs<Number> result{converted<Number>(inputs.fixedMin),
                          converted<Number>(inputs.fixedMax),
                          {},
                          {},
                          exact::wholeOrdersOf(inputs.minOrder, inputs.maxOrder)};
    const Number guard = converted<Number>(inputs.guard);
    if (inputs.decibels) {
        result.decibels = &*inputs.decibels;
        for (const Mask& mask : inputs.decibels->masks) result.masks.push_back(maskCellsIn<Number>(mask));
    }
    for (std::size_t s = 0; s < inputs.sweeps.size(); ++s) {
        result.sweeps.emplace_back(converted<Number>(inputs.sweeps[s].first),
                                   converted<Number>(inputs.sweeps[s].second));
        exact::RuleLimits<Number>& limits = result.limits.emplace_back(exact::RuleLimits<Number>{guard, std::nullopt});
        if (const std::optional<Passband> passband = inputs.passbandOf(s)) {
            limits.passband = {converted<Number>(passband->low), converted<Number>(passband->high)};
        }
        if (!result.masks.empty()) limits.mask = &result.masks[result.masks.size() == 1 ? 0 : s];
    }
    return result;
}

// Each of the product's rules in each sweep (its pieces, in dB), as visit(sweep from 0, rule,
// conditions), in sweep and rule order; in dB, over the P in `fixed`. The LO and the output are
// above zero at every plan, so a birdie is taken on that region alone.
template <typename Number, typename Visit>
void forEachRuleOf(const MixerDescription& mixer, const Inputs<Number>& inputs, SpurProduct product,
                   const std::pair<Number, Number>& fixed, Visit&& visit) {
    const Wanted<Number> wanted = Wanted<Number>::of(mixer);
    std::optional<exact::DecibelProduct<Number>> decibels;
    if (inputs.decibels) {
        decibels = exact::DecibelProduct<Number>{
            converted<Number>(inputs.decibels->limit - decibelLevelOf(mixer, *inputs.decibels, product)), fixed};
    }
    for (std::size_t s = 0; s < inputs.sweeps.size(); ++s) {
        const auto visitRule = [&](ConflictRule rule, const exact::RuleConditions<Number>& conditions) {
            visit(s, rule, conditions);
        };
        if (decibels) {
            exact::forEachDecibelPiece(wanted, mixer.side, product, inputs.sweeps[s], inputs.limits[s],
                                       exact::BirdieSigns::aboveZero, *decibels, visitRule);
        } else {
            exact::forEachRule(wanted, mixer.side, product, inputs.sweeps[s], inputs.limits[s],
                               exact::BirdieSigns::aboveZero, visitRule);
        }
    }
}

// Where a margin is taken: at a plan P, or towards a P that is no plan from above or below it.
enum class Side { at, above, below };

// One product's rule in one sweep, over P: its conflict, where it can count at all, the least
// margin it leaves there (the largest of the lines: it is convex in P), and the closure of the P
// where it counts.
template <typename Number>
struct Conflict {
    Interval<Number> domain;
    std::vector<Line<Number>> lines;
    std::optional<std::pair<Number, Number>> shadow;
    std::tuple<int, int, int> order;  // enumeration, sweep, rule: the first names a limit
    ClosingProduct limit;

    // The least margin it leaves at P; none (+infinity) where it cannot count.
    std::optional<Number> marginAt(const Number& p) const {
        if (!domain.contains(p)) return std::nullopt;
        return largestAt(p);
    }
    // Its limit towards P from above or below: the lines are continuous, so it is their largest
    // at P where the domain reaches P from that side; none (+infinity) where it does not.
    std::optional<Number> marginTowards(const Number& p, Side side) const {
        const bool reaches = !domain.none && (side == Side::above ? domain.low <= p && p < domain.high
                                                                  : domain.low < p && p <= domain.high);
        if (!reaches) return std::nullopt;
        return largestAt(p);
    }
    Number largestAt(const Number& p) const {
        Number largest = lines.front().at(p);
        for (const Line<Number>& line : lines) {
            if (const Number v = line.at(p); v > largest) largest = v;
        }
        return largest;
    }
};

// The rule's conditions in (F, P, t) without F: those in P alone say where it can count, those
// with t the lines its margin is at least.
template <typename Number>
std::optional<Conflict<Number>> conflictOf(const exact::RuleConditions<Number>& conditions,
                                           const Interval<Number>& range) {
    const std::vector<Condition<Number, 2>> projected = withoutFirst<Number, 3>(conditions);
    Conflict<Number> conflict{range, {}, std::nullopt, {}, {}};
    Interval<Number> counts = range;
    for (const Condition<Number, 2>& c : projected) {
        const Number& b = c.coefficient[0];
        const Number& t = c.coefficient[1];
        counts.meet(b, c.constant, c.strict);
        if (signOf(t) == 0) {
            conflict.domain.meet(b, c.constant, c.strict);
        } else {
            conflict.lines.push_back({-b / t, -c.constant / t});
        }
    }
    if (conflict.domain.empty()) return std::nullopt;
    if (!counts.empty()) conflict.shadow = std::pair<Number, Number>{counts.low, counts.high};
    return conflict;
}

// The admissible P: where the wanted plan's input, LO and output are above zero at every F of every
// sweep. Each is linear in F, so above zero over a sweep when it is at both of its ends.
template <typename Number>
Interval<Number> admissibleOf(const MixerDescription& mixer, const Inputs<Number>& inputs) {
    Interval<Number> range{inputs.fixedMin, inputs.fixedMax};
    const Wanted<Number> wanted = Wanted<Number>::of(mixer);
    for (const auto& [from, to] : inputs.sweeps) {
        for (const Form<Number>& form : {wanted.input(), wanted.lo(), wanted.output()}) {
            for (const Number& f : {from, to}) range.meet(form[1], form[0] * f, true);
        }
    }
    return range;
}

// Every conflict of every product in every sweep, in tie order (in dB, each of its pieces).
template <typename Number>
std::vector<Conflict<Number>> conflictsOf(const MixerDescription& mixer, const Inputs<Number>& inputs,
                                          const Interval<Number>& range) {
    // The closure of the admissible P: the zones and the margin are taken over closures.
    const Interval<Number> closure{range.low, range.high};
    std::vector<Conflict<Number>> conflicts;
    int enumeration = 0;  // the products' order, for ties
    exact::forEachCountedProduct(mixer, inputs.orders, [&](SpurProduct product) {
        ++enumeration;
        forEachRuleOf(mixer, inputs, product, {range.low, range.high},
                      [&](std::size_t s, ConflictRule rule, const exact::RuleConditions<Number>& conditions) {
                          if (std::optional<Conflict<Number>> conflict = conflictOf(conditions, closure)) {
                              const int sweep = static_cast<int>(s) + 1;
                              conflict->order = {enumeration, sweep, static_cast<int>(rule)};
                              conflict->limit = {product, sweep, rule};
                              conflicts.push_back(std::move(*conflict));
                          }
                      });
    });
    return conflicts;
}

template <typename Number>
struct ZoneBounds {
    Number from;
    Number to;
    std::optional<ClosingProduct> fromLimit;
    std::optional<ClosingProduct> toLimit;
};

// The zones: what the conflicts' shadows leave of the admissible P, each end named by the conflict that
// closes it there.
template <typename Number>
std::vector<ZoneBounds<Number>> zonesOf(const std::vector<Conflict<Number>>& conflicts, const Interval<Number>& range) {
    std::vector<const Conflict<Number>*> shadows;
    for (const Conflict<Number>& conflict : conflicts) {
        if (conflict.shadow) shadows.push_back(&conflict);
    }
    std::sort(shadows.begin(), shadows.end(), [](const Conflict<Number>* a, const Conflict<Number>* b) {
        return a->shadow->first < b->shadow->first || (a->shadow->first == b->shadow->first && a->order < b->order);
    });
    // An end that a conflict closes names it. Such an end lies inside the admissible P (a shadow's
    // high end above its start, a low end below its end), so never at P1, P2 or where plans stop.
    const auto limitAt = [](const Conflict<Number>* closer) -> std::optional<ClosingProduct> {
        if (closer == nullptr) return std::nullopt;
        return closer->limit;
    };
    std::vector<ZoneBounds<Number>> zones;
    Number reach = range.low;                  // forbidden or inadmissible up to here
    const Conflict<Number>* closer = nullptr;  // what reaches there; none at the admissible range's start
    const auto addZone = [&](const Number& to, const Conflict<Number>* next) {
        if (!(reach < to)) return;
        zones.push_back({reach, to, limitAt(closer), limitAt(next)});
    };
    for (const Conflict<Number>* conflict : shadows) {
        const auto& [low, high] = *conflict->shadow;
        if (low > reach) {
            if (low >= range.high) break;
            addZone(low, conflict);
        }
        if (high > reach) {
            reach = high;
            closer = conflict;
        } else if (high == reach && closer != nullptr && conflict->order < closer->order) {
            closer = conflict;
        }
    }
    addZone(range.high, nullptr);
    return zones;
}

// The margin against P over [low, high]: the least of every conflict's.
template <typename Number>
Envelope<Number> marginEnvelope(const std::vector<Conflict<Number>>& conflicts, const Number& low, const Number& high) {
    std::vector<Envelope<Number>> envelopes;
    envelopes.reserve(conflicts.size());
    for (const Conflict<Number>& conflict : conflicts) {
        envelopes.push_back(largestOf(conflict.domain, conflict.lines, low, high));
    }
    return leastOf(std::move(envelopes), low, high);
}

template <typename Number>
struct LeastMargin {
    Number margin;
    ClosingProduct limit;
};

// The margin at P (or its limit towards P) and the conflict that leaves it; the first that
// reaches the least keeps it, as the conflicts come in tie order. None (+infinity) when nothing
// can count there.
template <typename Number>
std::optional<LeastMargin<Number>> leastMarginAt(const std::vector<Conflict<Number>>& conflicts, const Number& p,
                                                 Side side = Side::at) {
    std::optional<LeastMargin<Number>> least;
    for (const Conflict<Number>& conflict : conflicts) {
        const std::optional<Number> margin = side == Side::at ? conflict.marginAt(p) : conflict.marginTowards(p, side);
        if (margin && (!least || *margin < least->margin)) least = LeastMargin<Number>{*margin, conflict.limit};
    }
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

// The wanted plan's input, LO and output at P over each sweep, exactly.
std::vector<PlanBest::Ports> portsAt(const MixerDescription& mixer,
                                     const std::vector<std::pair<Rational, Rational>>& sweeps, const Rational& p) {
    const Wanted<Rational> wanted = Wanted<Rational>::of(mixer);
    const auto over = [&](const Form<Rational>& form, const std::pair<Rational, Rational>& sweep) {
        const Rational a = form[0] * sweep.first + form[1] * p, b = form[0] * sweep.second + form[1] * p;
        return a < b ? std::pair{a, b} : std::pair{b, a};
    };
    std::vector<PlanBest::Ports> ports;
    for (const auto& sweep : sweeps) {
        ports.push_back({over(wanted.input(), sweep), over(wanted.lo(), sweep), over(wanted.output(), sweep)});
    }
    return ports;
}

template <typename Number>
Plan planIn(const MixerDescription& mixer, const PlanInputs& plan) {
    Plan answer;
    const Inputs<Number> inputs = inputsOf<Number>(plan);
    const Interval<Number> range = admissibleOf(mixer, inputs);
    answer.admissible = planRangeOf(rationalInterval(range));
    if (!answer.admissible) return answer;
    const std::vector<Conflict<Number>> conflicts = conflictsOf(mixer, inputs, range);
    const std::vector<ZoneBounds<Number>> zones = zonesOf(conflicts, range);
    const Envelope<Number> envelope = marginEnvelope(conflicts, range.low, range.high);
    answer.zones = rationalZones(zones);
    // The ends of the admissible P that are no plans.
    const auto opens = [&](const Number& from, const Number& to) {
        return std::pair{range.lowOpen && from == range.low, range.highOpen && to == range.high};
    };
    for (std::size_t k = 0; k < zones.size(); ++k) {
        const auto [fromOpen, toOpen] = opens(zones[k].from, zones[k].to);
        const Peak<Number> peak = peakOf(envelope, zones[k].from, zones[k].to, fromOpen, toOpen);
        answer.zones[k].at = rationalOf(peak.at);
        answer.zones[k].margin = rationalOf(peak.margin);
        answer.zones[k].open = peak.open;
    }
    const Peak<Number> best = peakOf(envelope, range.low, range.high, range.lowOpen, range.highOpen);
    if (best.margin) {
        const Side side = !best.open ? Side::at : best.fromAbove ? Side::above : Side::below;
        const std::optional<LeastMargin<Number>> least = leastMarginAt(conflicts, best.at, side);
        answer.best = PlanBest{rationalOf(best.at), {rationalOf(least->margin), least->limit}, best.open};
        answer.best->ports = portsAt(mixer, plan.sweeps, answer.best->at);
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
    const Inputs<Number> inputs = inputsOf<Number>(plan);
    const Interval<Number> range = admissibleOf(mixer, inputs);
    if (range.empty()) return std::nullopt;
    const std::optional<LeastMargin<Number>> least =
        leastMarginAt(conflictsOf(mixer, inputs, range), converted<Number>(fixed));
    if (!least) return std::nullopt;
    return PlanMargin{rationalOf(least->margin), least->limit};
}

// Each rule of each product that counts at P, with where in F and its least margin.
template <typename Number>
PlanCheck checkIn(const MixerDescription& mixer, const PlanInputs& plan) {
    PlanCheck check;
    const Inputs<Number> inputs = inputsOf<Number>(plan);
    const Interval<Number> range = admissibleOf(mixer, inputs);
    if (range.empty()) return check;
    check.admissible = true;
    const Number& p = range.low;
    const std::vector<Conflict<Number>> conflicts = conflictsOf(mixer, inputs, range);
    if (const std::optional<LeastMargin<Number>> least = leastMarginAt(conflicts, p)) {
        check.margin = PlanMargin{rationalOf(least->margin), least->limit};
    }
    check.ports = portsAt(mixer, plan.sweeps, plan.fixedMin);
    exact::forEachCountedProduct(mixer, inputs.orders, [&](SpurProduct product) {
        // Where each rule counts in each sweep: the ranges of F of its pieces, those that meet or
        // touch as one, with the least margin of them.
        std::vector<PlanConflict> found;
        forEachRuleOf(mixer, inputs, product, {p, p},
                      [&](std::size_t s, ConflictRule rule, const exact::RuleConditions<Number>& conditions) {
                          Interval<Number> counting{inputs.sweeps[s].first, inputs.sweeps[s].second};
                          for (const Condition<Number, 3>& c : conditions) {
                              counting.meet(c.coefficient[0], c.coefficient[1] * p + c.constant, c.strict);
                          }
                          if (counting.empty()) return;
                          const std::optional<Conflict<Number>> conflict = conflictOf(conditions, range);
                          if (!conflict) return;  // not reached: a rule that counts at P can count there
                          found.push_back({{product, static_cast<int>(s) + 1, rule},
                                           rationalOf(counting.low),
                                           rationalOf(counting.high),
                                           rationalOf(*conflict->marginAt(p))});
                      });
        std::stable_sort(found.begin(), found.end(), [](const PlanConflict& a, const PlanConflict& b) {
            return std::tuple(a.product.sweep, a.product.rule, a.from) <
                   std::tuple(b.product.sweep, b.product.rule, b.from);
        });
        std::vector<PlanConflict> merged;
        for (const PlanConflict& conflict : found) {
            if (!merged.empty() && merged.back().product == conflict.product && !(merged.back().to < conflict.from)) {
                PlanConflict& last = merged.back();
                if (conflict.to > last.to) last.to = conflict.to;
                if (conflict.margin < last.margin) last.margin = conflict.margin;
            } else {
                merged.push_back(conflict);
            }
        }
        std::stable_sort(merged.begin(), merged.end(), [](const PlanConflict& a, const PlanConflict& b) {
            return a.product.sweep < b.product.sweep || (a.product.sweep == b.product.sweep && a.from < b.from);
        });
        check.conflicts.insert(check.conflicts.end(), merged.begin(), merged.end());
    });
    return check;
}

}  // namespace

PlanCheck checkPlan(const MixerDescription& mixer, const PlanInputs& inputs) {
    if (mixer.fixedCase == FixedCase::none) return {};
    return solved(&checkIn<Checked>, &checkIn<Rational>, mixer, inputs);
}

std::optional<PlanMargin> marginAt(const MixerDescription& mixer, const PlanInputs& inputs, const Rational& fixed) {
    if (mixer.fixedCase == FixedCase::none) return std::nullopt;
    return solved(&marginIn<Checked>, &marginIn<Rational>, mixer, inputs, fixed);
}

Plan solvePlan(const MixerDescription& mixer, const PlanInputs& inputs) {
    if (mixer.fixedCase == FixedCase::none) return {};
    return solved(&planIn<Checked>, &planIn<Rational>, mixer, inputs);
}

}  // namespace mixchart
