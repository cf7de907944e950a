#include "model/Plan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <deque>
#include <numeric>
#include <queue>
#include <tuple>
#include <variant>

#include "model/Decibels.h"
#include "model/Envelope.h"
#include "model/ExactForms.h"
#include "model/Interval.h"
#include "model/LinearForms.h"
#include "model/Rules.h"
#include "model/WholeLines.h"

namespace mixchart {

namespace {

using exact::Checked;
using exact::converted;
using exact::Overflow;
using exact::rationalOf;
using exact::Wide;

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
    const DecibelInputs* decibels = nullptr;           // in dB
    std::vector<exact::MaskCells<Number>> masks = {};  // the sweeps' masks, which their limits point to
    bool rationalsOnly = false;                        // GMP's rationals for every step, none faster
};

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
        for (const Mask& mask : inputs.decibels->masks) result.masks.push_back(exact::maskCellsOf<Number>(mask));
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
                   const std::pair<Number, Number>& fixed, Visit&& visit, bool maskPieces = true) {
    const Wanted<Number> wanted = Wanted<Number>::of(mixer);
    std::optional<exact::DecibelProduct<Number>> decibels;
    if (inputs.decibels) {
        decibels = exact::DecibelProduct<Number>{
            converted<Number>(inputs.decibels->limit - decibelLevelOf(mixer, *inputs.decibels, product)), fixed,
            maskPieces};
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

// A conflict in GMP's rationals, exactly.
inline Conflict<Rational> rationalConflict(const Conflict<Checked>& fast) {
    Conflict<Rational> conflict{{rationalOf(fast.domain.low), rationalOf(fast.domain.high), fast.domain.lowOpen,
                                 fast.domain.highOpen, fast.domain.none},
                                {},
                                std::nullopt,
                                fast.order,
                                fast.limit};
    for (const Line<Checked>& line : fast.lines)
        conflict.lines.push_back({rationalOf(line.slope), rationalOf(line.intercept)});
    if (fast.shadow) {
        conflict.shadow =
            std::pair<Rational, Rational>{rationalOf(fast.shadow->first), rationalOf(fast.shadow->second)};
    }
    return conflict;
}

// The rule's conditions in whole numbers, each multiplied by the least common multiple of its
// denominators; Overflow where they are beyond what the elimination takes.
inline whole::Conditions wholeConditionsOf(const exact::RuleConditions<Checked>& conditions) {
    static constexpr Wide commonLimit = Wide(1) << 40, numeratorLimit = Wide(1) << 62, coefficientLimit = Wide(1) << 31,
                          constantLimit = Wide(1) << 90;
    whole::Conditions result;
    for (const Condition<Checked, 3>& c : conditions) {
        const std::array<const Checked*, 4> parts{&c.coefficient[0], &c.coefficient[1], &c.coefficient[2], &c.constant};
        // In 64 bits: the denominators are small where the inputs are whole. A part's |num| below
        // 2^62 times a factor below 2^40 needs no check.
        std::uint64_t common = 1;
        for (const Checked* part : parts) {
            if (part->denominator() >= commonLimit || !whole::bounded(part->numerator(), numeratorLimit)) {
                throw Overflow{};
            }
            const auto den = static_cast<std::uint64_t>(part->denominator());
            if (den == 1 || common % den == 0) continue;
            const Wide next = static_cast<Wide>(common / std::gcd(common, den)) * static_cast<Wide>(den);
            if (next >= commonLimit) throw Overflow{};
            common = static_cast<std::uint64_t>(next);
        }
        std::array<Wide, 4> scaled;
        for (std::size_t k = 0; k < parts.size(); ++k) {
            const auto den = static_cast<std::uint64_t>(parts[k]->denominator());
            scaled[k] = parts[k]->numerator() * static_cast<Wide>(den == 1 ? common : common / den);
            const Wide limit = k < 3 ? coefficientLimit : constantLimit;
            if (!whole::bounded(scaled[k], limit)) throw Overflow{};
        }
        result.items[result.size++] = {scaled[0], scaled[1], scaled[2], scaled[3], c.strict};
    }
    return result;
}

inline whole::Point wholePointOf(const Checked& value) {
    return whole::boundedPoint(value.numerator(), value.denominator());
}

// The closure [low, high] in whole numbers (Overflow beyond their bounds).
inline whole::Interval wholeClosureOf(const Interval<Checked>& closure) {
    return {wholePointOf(closure.low), wholePointOf(closure.high)};
}

// A conflict in whole numbers, with its tie order and what it names.
struct WholeConflict : whole::Conflict {
    std::tuple<int, int, int> order;
    ClosingProduct limit;
};

inline Rational rationalOf(const whole::Point& x) { return exact::wideRatioOf<Rational>(x.num, x.den); }

template <typename Number>
Line<Number> lineIn(const whole::Line& line) {
    return {exact::wideRatioOf<Number>(line.slope, line.den), exact::wideRatioOf<Number>(line.intercept, line.den)};
}

// A conflict found in whole numbers in the computation's own.
template <typename Number>
Conflict<Number> conflictFrom(const whole::Conflict& found, const std::vector<whole::Line>& lines) {
    const auto number = [](const whole::Point& x) { return exact::wideRatioOf<Number>(x.num, x.den); };
    const whole::Interval& domain = found.domain;
    Conflict<Number> conflict{{number(domain.low), number(domain.high), domain.lowOpen, domain.highOpen, domain.none},
                              {},
                              std::nullopt,
                              {},
                              {}};
    conflict.lines.reserve(found.count);
    for (std::size_t k = found.first; k < found.first + found.count; ++k)
        conflict.lines.push_back(lineIn<Number>(lines[k]));
    if (found.shadow) conflict.shadow = std::pair{number(found.shadow->first), number(found.shadow->second)};
    return conflict;
}

// The same in GMP's rationals, solved in the 128-bit numbers where a rule's numbers fit them (the
// elimination of F is most of the work, and one rule's numbers stay small even where the margin's
// envelope needs GMP's), else in GMP's: the same answer either way.
template <typename Number>
std::optional<Conflict<Number>> solvedConflict(const exact::RuleConditions<Number>& conditions,
                                               const Interval<Number>& range, bool rationalsOnly = false) {
    if constexpr (std::is_same_v<Number, Rational>) {
        if (rationalsOnly) return conflictOf(conditions, range);
        try {
            exact::RuleConditions<Checked> fast{};
            for (const Condition<Rational, 3>& c : conditions) {
                fast.push_back(
                    {{Checked::of(c.coefficient[0]), Checked::of(c.coefficient[1]), Checked::of(c.coefficient[2])},
                     Checked::of(c.constant),
                     c.strict});
            }
            const Interval<Checked> fastRange{Checked::of(range.low), Checked::of(range.high), range.lowOpen,
                                              range.highOpen, range.none};
            try {
                std::vector<whole::Line> lines;
                const whole::Interval wholeRange{wholePointOf(fastRange.low), wholePointOf(fastRange.high),
                                                 fastRange.lowOpen, fastRange.highOpen, fastRange.none};
                const std::optional<whole::Conflict> found =
                    whole::conflictOf(wholeConditionsOf(fast), wholeRange, lines);
                if (!found) return std::nullopt;
                return conflictFrom<Rational>(*found, lines);
            } catch (const Overflow&) {}
            const std::optional<Conflict<Checked>> solved = conflictOf(fast, fastRange);
            if (!solved) return std::nullopt;
            return rationalConflict(*solved);
        } catch (const Overflow&) {}
    }
    return conflictOf(conditions, range);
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

// An upper bound of the margin over the closure of the admissible P, kept on the dyadic stretches
// of it: a conflict offers its largest value over each of the fewest stretches that make up its
// domain (it is convex, so that is at an end of each), and the bound at P is the least offered to
// a stretch that holds P. In doubles raised by more than their rounding can be, so that it only
// ever bounds from above; it decides which of a mask's pieces cannot matter, never an answer.
class MarginBound {
public:
    MarginBound(double low, double high) : low_(low), width_(high - low) {
        if (!(width_ > 0)) width_ = 1;
    }

    // A conflict over the closure [low, high] of the admissible P that is its bound's range: a
    // domain that reaches an end of it is taken to there exactly.
    template <typename Number>
    void offer(const Conflict<Number>& conflict, const Interval<Number>& closure) {
        lines_.clear();
        for (const Line<Number>& line : conflict.lines) {
            lines_.emplace_back(exact::approximateOf(line.slope), exact::approximateOf(line.intercept));
        }
        for (const auto& [slope, intercept] : lines_) {
            if (!std::isfinite(slope) || !std::isfinite(intercept)) return;  // beyond a double's range: no bound
        }
        const Interval<Number>& domain = conflict.domain;
        const double from = exact::approximateOf(domain.low), to = exact::approximateOf(domain.high);
        offerTo(1, 0, leaves,
                domain.low == closure.low && !domain.lowOpen ? at(0) : from + slack * (1 + std::fabs(from)),
                domain.high == closure.high && !domain.highOpen ? at(leaves) : to - slack * (1 + std::fabs(to)));
    }

    // Whether slope * P + intercept is above the bound at every P of [from, to], by more than its
    // rounding.
    bool below(double slope, double intercept, double from, double to) const {
        return belowOver(1, 0, leaves, from, to, HUGE_VAL, [&](double c0, double c1) {
            const auto lowered = [&](double x) {
                return slope * x + intercept - slack * (std::fabs(slope * x) + std::fabs(intercept) + 1);
            };
            return std::pair{std::min(lowered(c0), lowered(c1)), std::max(lowered(c0), lowered(c1))};
        });
    }

    // Whether a conflict's margin (the largest of its lines) is above the bound at every P of its
    // domain, by more than its rounding.
    template <typename Number>
    bool belowConflict(const Conflict<Number>& conflict) {
        lines_.clear();
        for (const Line<Number>& line : conflict.lines) {
            lines_.emplace_back(exact::approximateOf(line.slope), exact::approximateOf(line.intercept));
        }
        const double from = exact::approximateOf(conflict.domain.low), to = exact::approximateOf(conflict.domain.high);
        return belowOver(
            1, 0, leaves, from - slack * (1 + std::fabs(from)), to + slack * (1 + std::fabs(to)), HUGE_VAL,
            [&](double c0, double c1) {
                // Convex: at least the largest of the lines' least there.
                double least = -HUGE_VAL, most = -HUGE_VAL;
                for (const auto& [slope, intercept] : lines_) {
                    const double v0 = slope * c0 + intercept, v1 = slope * c1 + intercept;
                    const double error =
                        slack * (std::fabs(slope) * std::max(std::fabs(c0), std::fabs(c1)) + std::fabs(intercept) + 1);
                    least = std::max(least, std::min(v0, v1) - error);
                    most = std::max(most, std::max(v0, v1) - error);
                }
                return std::pair{least, most};
            });
    }

    // Whether a convex function, given by its vertices in P ascending, is above the bound at every
    // P of its own, by more than their rounding.
    bool belowHull(const std::vector<std::pair<double, double>>& hull) const {
        double most = -HUGE_VAL;
        for (const auto& vertex : hull) most = std::max(most, vertex.second);
        return belowOver(1, 0, leaves, hull.front().first, hull.back().first, HUGE_VAL, [&](double c0, double c1) {
            return std::pair{leastOfHull(hull, c0, c1), most};
        });
    }

private:
    static constexpr std::size_t leaves = std::size_t(1) << 17;
    static constexpr double slack = 1e-9;  // far more than the rounding of these few operations

    double at(std::size_t leaf) const { return low_ + width_ * double(leaf) / double(leaves); }
    double raised(double slope, double intercept, double x) const {
        return slope * x + intercept + slack * (std::fabs(slope * x) + std::fabs(intercept) + 1);
    }

    // Node k holds the stretch of leaves [first, last); its children are 2k and 2k + 1.
    void offerTo(std::size_t node, std::size_t first, std::size_t last, double from, double to) {
        const double x0 = at(first), x1 = at(last);
        if (x1 < from || x0 > to) return;
        if (from <= x0 && x1 <= to) {
            double largest = -HUGE_VAL, smallest = -HUGE_VAL;  // its largest there, and at most its least
            for (const auto& [slope, intercept] : lines_) {
                largest = std::max({largest, raised(slope, intercept, x0), raised(slope, intercept, x1)});
                smallest = std::max(smallest, std::min(raised(slope, intercept, x0), raised(slope, intercept, x1)));
            }
            bound_[node] = std::min(bound_[node], largest);
            for (std::size_t k = node; k >= 1 && largest < least_[k]; k /= 2) least_[k] = largest;
            // Finer where the conflict varies over the stretch, down to a 1024th of its domain.
            if (last - first == 1 || largest - smallest < 1e-3 || 1024 * (x1 - x0) < to - from) return;
        }
        if (last - first == 1) return;
        const std::size_t middle = (first + last) / 2;
        offerTo(2 * node, first, middle, from, to);
        offerTo(2 * node + 1, middle, last, from, to);
    }

    // Whether a function is above the bound over [from, to]: `lower(c0, c1)` gives a lower bound of
    // it over [c0, c1], and a value that the lower bound over no part of [c0, c1] exceeds. The
    // bound at P is the least offered to the stretches that hold P, so each stretch's is taken with
    // its ancestors' (`above`).
    template <typename Lower>
    bool belowOver(std::size_t node, std::size_t first, std::size_t last, double from, double to, double above,
                   const Lower& lower) const {
        const double c0 = std::max(from, at(first)), c1 = std::min(to, at(last));
        if (c0 > c1) return true;
        const auto [least, most] = lower(c0, c1);
        const double bound = std::min(above, bound_[node]);
        if (least > bound) return true;
        // Nothing under it can hold it where no bound there is below the function's largest.
        if (last - first == 1 || !(most > std::min(bound, least_[node]))) return false;
        const std::size_t middle = (first + last) / 2;
        return belowOver(2 * node, first, middle, from, to, bound, lower) &&
               belowOver(2 * node + 1, middle, last, from, to, bound, lower);
    }

    // The least of the hull over [from, to] within it, lowered by its rounding.
    static double leastOfHull(const std::vector<std::pair<double, double>>& hull, double from, double to) {
        const auto valueAt = [&](double x) {
            const auto after = std::lower_bound(
                hull.begin(), hull.end(), x, [](const std::pair<double, double>& v, double p) { return v.first < p; });
            if (after == hull.begin()) return after->second;
            if (after == hull.end()) return hull.back().second;
            const auto before = after - 1;
            if (after->first == before->first) return std::min(after->second, before->second);
            return before->second +
                   (after->second - before->second) * (x - before->first) / (after->first - before->first);
        };
        double least = std::min(valueAt(from), valueAt(to));
        for (const auto& [x, v] : hull) {
            if (from <= x && x <= to) least = std::min(least, v);
        }
        return least - slack * (std::fabs(least) + 1);
    }

    double low_, width_;
    std::vector<double> bound_ = std::vector<double>(2 * leaves, HUGE_VAL);  // offered to the stretch
    std::vector<double> least_ = std::vector<double>(2 * leaves, HUGE_VAL);  // the least in its subtree
    std::vector<std::pair<double, double>> lines_;
};

// A mask's cells in doubles: each cell's least attenuation, in a table of the least over every
// run of 2^i cells, for a lower bound of R over any run of cells at once.
struct MaskBounds {
    std::vector<double> points, slope, intercept;
    std::vector<std::vector<double>> least;  // least[i][j]: over the cells j to j + 2^i - 1

    template <typename Number>
    explicit MaskBounds(const exact::MaskCells<Number>& mask) {
        for (const Number& point : mask.points) points.push_back(exact::approximateOf(point));
        for (std::size_t j = 0; j < mask.size(); ++j) {
            slope.push_back(exact::approximateOf(mask.slope[j]));
            intercept.push_back(exact::approximateOf(mask.intercept[j]));
        }
        std::vector<double> cells;
        for (std::size_t j = 0; j < mask.size(); ++j) {
            const auto at = [&](const Number& f) {
                return exact::approximateOf(mask.slope[j]) * exact::approximateOf(f) +
                       exact::approximateOf(mask.intercept[j]);
            };
            // A cell unbounded on a side is level there (both, for a mask that is level throughout).
            const double a = mask.hasLow(j) ? at(mask.low(j)) : exact::approximateOf(mask.intercept[j]);
            const double b = mask.hasHigh(j) ? at(mask.high(j)) : a;
            cells.push_back(std::min(a, b));
        }
        const std::size_t count = cells.size();
        least.push_back(std::move(cells));
        for (std::size_t width = 2; width <= count; width *= 2) {
            std::vector<double> next;
            for (std::size_t j = 0; j + width <= count; ++j) {
                next.push_back(std::min(least.back()[j], least.back()[j + width / 2]));
            }
            least.push_back(std::move(next));
        }
    }
    // The least attenuation over the cells [first, last).
    double leastOver(std::size_t first, std::size_t last) const {
        const std::size_t level = static_cast<std::size_t>(std::bit_width(last - first) - 1);
        return std::min(least[level][first], least[level][last - (std::size_t(1) << level)]);
    }
};

// What the mask's pieces of one product in one sweep share, for one cell of F and one side of the
// channel (Fx, the base margin and the cell, kept once in Conflicts); and in doubles, for the
// bounds, Fx's coefficients, the base, the cell of F and R on it.
template <typename Number>
struct MaskSource {
    SpurProduct product;
    std::tuple<int, int, int> order;
    std::size_t sweep;
    const LinearForm<Number, 2>* fx;
    const Number* base;
    const exact::SweptCell<Number>* cell;
    bool above;
    double a = 0, b = 0, approximateBase = 0, fLow = 0, fHigh = 0, fSlope = 0, fIntercept = 0, fMost = 0;
};

// A run of cells of Fx of one source, with the range of P that holds its pieces' domains.
struct MaskRun {
    std::size_t source;
    std::size_t first, last;  // cells of Fx
    double from = 0, to = 0;  // the P
};

// Every conflict of every product in every sweep, in tie order (in dB, each of its pieces); and
// the runs of a mask's pieces left out that could count, with their sources: see maskConflicts.
template <typename Number>
struct Conflicts {
    std::vector<Conflict<Number>> all;
    std::vector<MaskSource<Number>> sources;
    std::deque<std::pair<LinearForm<Number, 2>, Number>> products;  // each one's Fx and base margin
    std::vector<std::vector<exact::SweptCell<Number>>> swept;       // each sweep's cells of F
    std::vector<MaskRun> leftOut;
    // With a mask, the pieces of the channel and the birdies that cannot count (their base margin
    // is above 0), put off until the bound can say whether they can be least anywhere: each with
    // the P it can be at.
    struct PutOff {
        SpurProduct product;
        int enumeration;
        std::size_t sweep;
        ConflictRule rule;
        double base, from, to;
    };
    std::vector<PutOff> putOff;
    // With a mask, those that can be the least somewhere (the others are above an upper bound of
    // the margin all over their domains), in tie order; without one, none: all of them.
    std::vector<Conflict<Number>> shaping;
    // In the 128-bit numbers where every conflict's numbers are within the whole numbers' bounds,
    // the conflicts in whole numbers in place of `all`, with their lines, and the closure they are
    // taken over (else none, and `whole` empty).
    std::optional<whole::Interval> wholeClosure;
    std::vector<WholeConflict> whole;
    std::vector<whole::Line> wholeLines;
    bool rationalsOnly = false;  // as the inputs say

    const std::vector<Conflict<Number>>& margin() const { return sources.empty() && putOff.empty() ? all : shaping; }
};

// The rule's conflict, in whole numbers while every one so far was (the first beyond their bounds
// takes those found so far into `all`), else as solvedConflict solves it.
template <typename Number>
void addConflict(Conflicts<Number>& conflicts, const exact::RuleConditions<Number>& conditions,
                 const Interval<Number>& closure, SpurProduct product, std::tuple<int, int, int> order) {
    const ClosingProduct limit{product, std::get<1>(order), static_cast<ConflictRule>(std::get<2>(order))};
    if constexpr (std::is_same_v<Number, Checked>) {
        if (conflicts.wholeClosure) {
            try {
                if (const std::optional<whole::Conflict> found = whole::conflictOf(
                        wholeConditionsOf(conditions), *conflicts.wholeClosure, conflicts.wholeLines)) {
                    conflicts.whole.push_back({*found, order, limit});
                }
                return;
            } catch (const Overflow&) {
                for (const WholeConflict& conflict : conflicts.whole) {
                    conflicts.all.push_back(conflictFrom<Checked>(conflict, conflicts.wholeLines));
                    conflicts.all.back().order = conflict.order;
                    conflicts.all.back().limit = conflict.limit;
                }
                conflicts.wholeClosure.reset();
                conflicts.whole.clear();
                conflicts.wholeLines.clear();
            }
        }
    }
    if (std::optional<Conflict<Number>> conflict = solvedConflict(conditions, closure, conflicts.rationalsOnly)) {
        conflict->order = order;
        conflict->limit = limit;
        conflicts.all.push_back(std::move(*conflict));
    }
}

// The conflicts of a run of mask pieces, each cell of Fx its piece.
template <typename Number>
void addRun(Conflicts<Number>& conflicts, const MaskSource<Number>& source, const MaskRun& run,
            const Inputs<Number>& inputs, const Interval<Number>& closure) {
    const exact::MaskCells<Number>& mask = *inputs.limits[source.sweep].mask;
    for (std::size_t j = run.first; j < run.last; ++j) {
        if (const auto piece =
                exact::maskPiece(*source.fx, inputs.sweeps[source.sweep], inputs.limits[source.sweep].guard, mask,
                                 *source.base, *source.cell, j, source.above)) {
            addConflict(conflicts, *piece, closure, source.product, source.order);
        }
    }
}

// The lower hull, in P ascending, of a mask piece's margin against P (see maskConflicts), in
// doubles: from the corners of its region in (F, Fx) and the channel side's crossings of its
// edges, each kept when it is within the region or nearly, so that none of its vertices is lost
// to rounding: empty where the region is. None where Fx does not move with P (the bound then does
// not apply).
template <typename Number>
std::optional<std::vector<std::pair<double, double>>> lowerHull(const MaskSource<Number>& run, std::size_t j,
                                                                const MaskBounds& cells, double guard, double low,
                                                                double high) {
    std::vector<std::pair<double, double>> hull;
    if (run.b == 0) return std::nullopt;
    // The cell of Fx, within what Fx reaches over the P (above zero).
    double reachLow = HUGE_VAL, reachHigh = -HUGE_VAL;
    for (const double f : {run.fLow, run.fHigh}) {
        for (const double p : {low, high}) {
            reachLow = std::min(reachLow, run.a * f + run.b * p);
            reachHigh = std::max(reachHigh, run.a * f + run.b * p);
        }
    }
    const double reachSlack = 1e-9 * (1 + std::fabs(reachLow) + std::fabs(reachHigh));
    const double xLow = std::max({j > 0 ? cells.points[j - 1] : -HUGE_VAL, 0.0, reachLow - reachSlack});
    const double xHigh = std::min(j < cells.points.size() ? cells.points[j] : HUGE_VAL, reachHigh + reachSlack);
    if (!(xLow <= xHigh)) return hull;
    const double side = run.above ? 1 : -1;  // side * (Fx - F) > guard
    const double tolerance = 1e-9 * (1 + std::fabs(xHigh) + std::fabs(run.fHigh) + guard);
    std::vector<std::pair<double, double>> corners;  // (F, Fx)
    for (const double f : {run.fLow, run.fHigh}) {
        for (const double x : {xLow, xHigh}) corners.emplace_back(f, x);
        corners.emplace_back(f, f + side * guard);  // the side's line on the F edges
    }
    for (const double x : {xLow, xHigh}) corners.emplace_back(x - side * guard, x);  // and on the Fx edges
    std::vector<std::pair<double, double>> points;                                   // (P, margin)
    for (const auto& [f, x] : corners) {
        if (f < run.fLow - tolerance || f > run.fHigh + tolerance || x < xLow - tolerance || x > xHigh + tolerance)
            continue;
        if (side * (x - f) < guard - tolerance) continue;
        const double p = (x - run.a * f) / run.b;
        const double margin =
            run.approximateBase + cells.slope[j] * x + cells.intercept[j] - run.fSlope * f - run.fIntercept;
        points.emplace_back(p, margin);
    }
    if (points.empty()) return hull;
    for (const auto& [p, margin] : points) {
        if (!std::isfinite(p) || !std::isfinite(margin)) return std::nullopt;  // beyond a double's range
    }
    std::sort(points.begin(), points.end());
    for (const auto& point : points) {  // Andrew's monotone chain, the lower side
        while (hull.size() >= 2) {
            const auto& [x1, y1] = hull[hull.size() - 2];
            const auto& [x2, y2] = hull.back();
            if ((x2 - x1) * (point.second - y1) - (y2 - y1) * (point.first - x1) > 0) break;
            hull.pop_back();
        }
        hull.push_back(point);
    }
    // Widened by the rounding of P at both ends.
    hull.front().first -= 1e-9 * (1 + std::fabs(hull.front().first));
    hull.back().first += 1e-9 * (1 + std::fabs(hull.back().first));
    return hull;
}

// The mask's pieces that can matter, found from the strongest products down: a run of cells of Fx
// whose lower bound is above the bound of the margin over its P is left out whole, as none of its
// pieces can be the least there, nor count where nothing else does (the bound is below zero
// there if such a piece counts). A left-out run that could count is kept aside: it may close a
// zone at an end that another closes too, and then be the one to name.
template <typename Number>
void maskConflicts(Conflicts<Number>& conflicts, const MixerDescription& mixer, const Inputs<Number>& inputs,
                   const Interval<Number>& closure) {
    const double low = exact::approximateOf(closure.low), high = exact::approximateOf(closure.high);
    const double guard = exact::approximateOf(inputs.limits.front().guard);
    MarginBound bound(low, high);
    for (const Conflict<Number>& conflict : conflicts.all) bound.offer(conflict, closure);
    std::vector<MaskBounds> masks;
    for (const exact::MaskCells<Number>& mask : inputs.masks) masks.emplace_back(mask);
    const auto cellsOf = [&](const MaskSource<Number>& source) -> const MaskBounds& {
        return masks[inputs.masks.size() == 1 ? 0 : source.sweep];
    };
    // The runs by their lower bounds, the least first, so that the bound is soon near the margin.
    static constexpr std::size_t none = std::size_t(-1);
    struct Queued {
        double lowerBound;
        MaskRun run;
        std::size_t putOff = none;  // or a piece put off
        bool operator<(const Queued& other) const { return lowerBound > other.lowerBound; }
    };
    std::priority_queue<Queued> queue;
    for (std::size_t k = 0; k < conflicts.putOff.size(); ++k) {
        const auto& piece = conflicts.putOff[k];
        queue.push({piece.base - 1e-9 * (1 + std::fabs(piece.base)), {0, 0, 0, piece.from, piece.to}, k});
    }
    // A run's P (where Fx can be in its cells from F in its cell: P = (Fx - a F) / b) and lower
    // bound; queued unless it cannot be anywhere.
    const auto push = [&](MaskRun run) {
        const MaskSource<Number>& source = conflicts.sources[run.source];
        const MaskBounds& cells = cellsOf(source);
        const double xLow = run.first > 0 ? cells.points[run.first - 1] : -HUGE_VAL;
        const double xHigh = run.last - 1 < cells.points.size() ? cells.points[run.last - 1] : HUGE_VAL;
        run.from = low;
        run.to = high;
        if (std::fabs(source.b) > 1e-300) {
            double from = HUGE_VAL, to = -HUGE_VAL;
            for (const double x : {xLow, xHigh}) {
                for (const double f : {source.fLow, source.fHigh}) {
                    const double p = (x - source.a * f) / source.b;
                    from = std::min(from, p);
                    to = std::max(to, p);
                }
            }
            run.from = std::max(low, from - 1e-9 * (1 + std::fabs(from)));
            run.to = std::min(high, to + 1e-9 * (1 + std::fabs(to)));
            if (run.from > run.to) return;
        }
        const double least = source.approximateBase + cells.leastOver(run.first, run.last) - source.fMost;
        // Numbers beyond a double's range bound nothing: such a run is taken whole, and first.
        queue.push({std::isfinite(least) ? least - 1e-9 * (1 + std::fabs(least)) : -HUGE_VAL, run});
    };
    // The doubles of each product and each cell of F once, then each source's run of the cells
    // that Fx reaches from its cell of F over the P (a few more, by the rounding: they have no
    // pieces there).
    std::vector<std::vector<std::array<double, 5>>> sweptBounds;  // low, high, slope, intercept, largest
    for (std::size_t s = 0; s < conflicts.swept.size(); ++s) {
        const exact::MaskCells<Number>& mask = *inputs.limits[s].mask;
        std::vector<std::array<double, 5>>& bounds = sweptBounds.emplace_back();
        for (const exact::SweptCell<Number>& cell : conflicts.swept[s]) {
            const double from = exact::approximateOf(cell.low), to = exact::approximateOf(cell.high);
            const double slope = exact::approximateOf(mask.slope[cell.index]),
                         intercept = exact::approximateOf(mask.intercept[cell.index]);
            // R over the cell of F is linear: largest at an end.
            bounds.push_back({from, to, slope, intercept, std::max(slope * from, slope * to) + intercept});
        }
    }
    const LinearForm<Number, 2>* lastForm = nullptr;
    double fxF = 0, fxP = 0, base = 0;
    for (std::size_t k = 0; k < conflicts.sources.size(); ++k) {
        MaskSource<Number>& source = conflicts.sources[k];
        if (source.fx != lastForm) {
            lastForm = source.fx;
            fxF = exact::approximateOf((*source.fx)[0]);
            fxP = exact::approximateOf((*source.fx)[1]);
            base = exact::approximateOf(*source.base);
        }
        source.a = fxF;
        source.b = fxP;
        source.approximateBase = base;
        const std::array<double, 5>& cell =
            sweptBounds[source.sweep][static_cast<std::size_t>(source.cell - conflicts.swept[source.sweep].data())];
        std::tie(source.fLow, source.fHigh, source.fSlope, source.fIntercept, source.fMost) =
            std::tuple{cell[0], cell[1], cell[2], cell[3], cell[4]};
        double reachLow = HUGE_VAL, reachHigh = -HUGE_VAL;
        for (const double f : {source.fLow, source.fHigh}) {
            for (const double p : {low, high}) {
                reachLow = std::min(reachLow, fxF * f + fxP * p);
                reachHigh = std::max(reachHigh, fxF * f + fxP * p);
            }
        }
        const double slack = 1e-9 * (1 + std::fabs(reachLow) + std::fabs(reachHigh));
        const std::vector<double>& points = cellsOf(source).points;
        const std::size_t first =
            static_cast<std::size_t>(std::lower_bound(points.begin(), points.end(), reachLow - slack) - points.begin());
        const std::size_t last =
            static_cast<std::size_t>(std::upper_bound(points.begin(), points.end(), reachHigh + slack) -
                                     points.begin()) +
            1;
        push({k, first, last});
    }
    while (!queue.empty()) {
        const auto [lowerBound, run, putOff] = queue.top();
        queue.pop();
        if (bound.below(0, lowerBound, run.from, run.to)) {
            if (lowerBound <= 0 && putOff == none) conflicts.leftOut.push_back(run);
            continue;
        }
        if (putOff != none) {
            const auto& piece = conflicts.putOff[putOff];
            const std::size_t before = conflicts.all.size();
            forEachRuleOf(
                mixer, inputs, piece.product, {closure.low, closure.high},
                [&](std::size_t s, ConflictRule rule, const exact::RuleConditions<Number>& conditions) {
                    if (s != piece.sweep || rule != piece.rule) return;
                    addConflict(conflicts, conditions, closure, piece.product,
                                {piece.enumeration, static_cast<int>(s) + 1, static_cast<int>(rule)});
                },
                false);
            for (std::size_t k = before; k < conflicts.all.size(); ++k) bound.offer(conflicts.all[k], closure);
            continue;
        }
        if (run.last - run.first > 1) {
            const std::size_t middle = run.first + (run.last - run.first) / 2;
            push({run.source, run.first, middle});
            push({run.source, middle, run.last});
            continue;
        }
        // The piece's margin at P is its least over the F of its region there: its region in
        // (F, Fx) is the box of the two cells cut by the channel's side, on which the margin and
        // P are linear, so its lower side against P is the lower hull of the box's corners and
        // the side's crossings, mapped to (P, margin). Left out where that is above the bound all
        // over its P.
        const MaskSource<Number>& source = conflicts.sources[run.source];
        const auto hull = lowerHull(source, run.first, cellsOf(source), guard, low, high);
        if (hull && (hull->empty() || bound.belowHull(*hull))) {
            if (lowerBound <= 0) conflicts.leftOut.push_back(run);
            continue;
        }
        const std::size_t before = conflicts.all.size();
        addRun(conflicts, source, run, inputs, closure);
        for (std::size_t k = before; k < conflicts.all.size(); ++k) bound.offer(conflicts.all[k], closure);
    }
    std::stable_sort(conflicts.all.begin(), conflicts.all.end(),
                     [](const Conflict<Number>& a, const Conflict<Number>& b) { return a.order < b.order; });
    for (const Conflict<Number>& conflict : conflicts.all) {
        if (!bound.belowConflict(conflict)) conflicts.shaping.push_back(conflict);
    }
}

// In whole numbers where asked and they can be (the plan's margin takes them; a margin at one P
// takes the conflicts as they are).
template <typename Number>
Conflicts<Number> conflictsOf(const MixerDescription& mixer, const Inputs<Number>& inputs,
                              const Interval<Number>& range, bool inWhole = false) {
    // The closure of the admissible P: the zones and the margin are taken over closures.
    const Interval<Number> closure{range.low, range.high};
    Conflicts<Number> conflicts;
    conflicts.rationalsOnly = inputs.rationalsOnly;
    if constexpr (std::is_same_v<Number, Checked>) {
        try {
            if (inWhole && inputs.masks.empty()) conflicts.wholeClosure = wholeClosureOf(closure);
        } catch (const Overflow&) {}
    }
    const std::pair<Number, Number> fixed{range.low, range.high};
    const Wanted<Number> wanted = Wanted<Number>::of(mixer);
    int enumeration = 0;  // the products' order, for ties
    const double low = exact::approximateOf(range.low), high = exact::approximateOf(range.high);
    if (!inputs.masks.empty()) {
        for (std::size_t s = 0; s < inputs.sweeps.size(); ++s) {
            conflicts.swept.push_back(exact::sweptCells(*inputs.limits[s].mask, inputs.sweeps[s]));
        }
    }
    if (inputs.masks.empty()) {
        // At most a conflict for each rule of each product in each sweep.
        std::size_t products = 0;
        exact::forEachCountedProduct(mixer, inputs.orders, [&](SpurProduct) { ++products; });
        const std::size_t most = products * inputs.sweeps.size() * 3;
        if (conflicts.wholeClosure) {
            conflicts.whole.reserve(most);
            conflicts.wholeLines.reserve(4 * most);
        } else {
            conflicts.all.reserve(most);
        }
    }
    exact::forEachCountedProduct(mixer, inputs.orders, [&](SpurProduct product) {
        ++enumeration;
        std::optional<Number> base;
        if (!inputs.masks.empty()) {
            base = converted<Number>(inputs.decibels->limit - decibelLevelOf(mixer, *inputs.decibels, product));
        }
        // Where the channel's or the birdie's distance d = k F + p P is within the guard at some F
        // of the sweep: P from (-G - k F) / p to (G - k F) / p over its ends, a little wider.
        const auto reach = [&](const LinearForm<Number, 2>& distance, std::size_t s) {
            const double k = exact::approximateOf(distance[0]), p = exact::approximateOf(distance[1]);
            const double guard = exact::approximateOf(inputs.limits[s].guard);
            if (p == 0) return std::pair{low, high};
            double from = HUGE_VAL, to = -HUGE_VAL;
            for (const double f :
                 {exact::approximateOf(inputs.sweeps[s].first), exact::approximateOf(inputs.sweeps[s].second)}) {
                for (const double g : {guard, -guard}) {
                    from = std::min(from, (g - k * f) / p);
                    to = std::max(to, (g - k * f) / p);
                }
            }
            return std::pair{std::max(low, from - 1e-9 * (1 + std::fabs(from))),
                             std::min(high, to + 1e-9 * (1 + std::fabs(to)))};
        };
        // Fx - F in the channel, |M| Flo - Fout for a birdie (the LO and the output above zero).
        const auto distanceOf = [&](ConflictRule rule) -> LinearForm<Number, 2> {
            if (rule == ConflictRule::window) {
                const LinearForm<Number, 2> fx = wanted.spur(product);
                return {{fx[0] - Number(1), fx[1]}};
            }
            const LinearForm<Number, 2> lo = wanted.lo(), out = wanted.output();
            const Number times(std::abs(product.m));
            return {{times * lo[0] - out[0], times * lo[1] - out[1]}};
        };
        forEachRuleOf(
            mixer, inputs, product, fixed,
            [&](std::size_t s, ConflictRule rule, const exact::RuleConditions<Number>& conditions) {
                if (base && *base > Number(0) && rule != ConflictRule::passband) {
                    const auto [from, to] = reach(distanceOf(rule), s);
                    if (from <= to) {
                        conflicts.putOff.push_back(
                            {product, enumeration, s, rule, exact::approximateOf(*base), from, to});
                    }
                    return;
                }
                addConflict(conflicts, conditions, closure, product,
                            {enumeration, static_cast<int>(s) + 1, static_cast<int>(rule)});
            },
            false);
        if (inputs.masks.empty() || isBirdie(mixer.side, product)) return;
        const auto& [fx, productBase] = conflicts.products.emplace_back(wanted.spur(product), *base);
        for (std::size_t s = 0; s < inputs.sweeps.size(); ++s) {
            const std::tuple<int, int, int> order{enumeration, static_cast<int>(s) + 1,
                                                  static_cast<int>(ConflictRule::passband)};
            for (const exact::SweptCell<Number>& cell : conflicts.swept[s]) {
                for (const bool above : {true, false}) {
                    conflicts.sources.push_back({product, order, s, &fx, &productBase, &cell, above});
                }
            }
        }
    });
    if (!conflicts.sources.empty() || !conflicts.putOff.empty()) maskConflicts(conflicts, mixer, inputs, closure);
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
template <typename Number, typename Found>
std::vector<ZoneBounds<Number>> zonesOf(const std::vector<Found>& conflicts, const Number& from, const Number& until) {
    std::vector<const Found*> shadows;
    for (const Found& conflict : conflicts) {
        if (conflict.shadow) shadows.push_back(&conflict);
    }
    std::sort(shadows.begin(), shadows.end(), [](const Found* a, const Found* b) {
        return a->shadow->first < b->shadow->first || (a->shadow->first == b->shadow->first && a->order < b->order);
    });
    // An end that a conflict closes names it. Such an end lies inside the admissible P (a shadow's
    // high end above its start, a low end below its end), so never at P1, P2 or where plans stop.
    const auto limitAt = [](const Found* closer) -> std::optional<ClosingProduct> {
        if (closer == nullptr) return std::nullopt;
        return closer->limit;
    };
    std::vector<ZoneBounds<Number>> zones;
    Number reach = from;            // forbidden or inadmissible up to here
    const Found* closer = nullptr;  // what reaches there; none at the admissible range's start
    const auto addZone = [&](const Number& to, const Found* next) {
        if (!(reach < to)) return;
        zones.push_back({reach, to, limitAt(closer), limitAt(next)});
    };
    for (const Found* conflict : shadows) {
        const auto& [low, high] = *conflict->shadow;
        if (low > reach) {
            if (low >= until) break;
            addZone(low, conflict);
        }
        if (high > reach) {
            reach = high;
            closer = conflict;
        } else if (high == reach && closer != nullptr && conflict->order < closer->order) {
            closer = conflict;
        }
    }
    addZone(until, nullptr);
    return zones;
}

// The zones, and where a mask's run left out could close one at an end, with its pieces taken
// there too, so that the first product in tie order names that end.
template <typename Number>
std::vector<ZoneBounds<Number>> zonesWith(const Conflicts<Number>& conflicts, const Inputs<Number>& inputs,
                                          const Interval<Number>& range) {
    std::vector<ZoneBounds<Number>> zones = zonesOf(conflicts.all, range.low, range.high);
    Conflicts<Number> atEnds;
    atEnds.rationalsOnly = conflicts.rationalsOnly;
    const Interval<Number> closure{range.low, range.high};
    for (const MaskRun& run : conflicts.leftOut) {
        const bool atAnEnd = std::any_of(zones.begin(), zones.end(), [&](const ZoneBounds<Number>& zone) {
            const double from = exact::approximateOf(zone.from), to = exact::approximateOf(zone.to);
            return (run.from <= from && from <= run.to) || (run.from <= to && to <= run.to);
        });
        if (atAnEnd) addRun(atEnds, conflicts.sources[run.source], run, inputs, closure);
    }
    if (atEnds.all.empty()) return zones;
    std::vector<Conflict<Number>> all = conflicts.all;
    all.insert(all.end(), atEnds.all.begin(), atEnds.all.end());
    return zonesOf(all, range.low, range.high);
}

// The margin in GMP's rationals with each conflict's margin, and each merge of two, in the
// 128-bit numbers where they hold every step of it, else in GMP's: the same envelope, with GMP's
// work only where it is needed.
Envelope<Rational> hybridEnvelope(const std::vector<Conflict<Rational>>& conflicts, const Rational& low,
                                  const Rational& high) {
    if (conflicts.empty()) return leastOf<Rational>({}, low, high);
    using Either = std::variant<Envelope<Checked>, Envelope<Rational>>;
    const auto rational = [](Either& either) -> Envelope<Rational> {
        if (auto* done = std::get_if<Envelope<Rational>>(&either)) return std::move(*done);
        Envelope<Rational> envelope;
        for (const Node<Checked>& node : std::get<Envelope<Checked>>(either)) {
            envelope.push_back({rationalOf(node.x),
                                node.value ? std::optional<Rational>(rationalOf(*node.value)) : std::nullopt,
                                node.next ? std::optional<Line<Rational>>(Line<Rational>{
                                                rationalOf(node.next->slope), rationalOf(node.next->intercept)})
                                          : std::nullopt});
        }
        return envelope;
    };
    std::vector<Either> envelopes;
    envelopes.reserve(conflicts.size());
    std::vector<Line<Checked>> lines;
    for (const Conflict<Rational>& conflict : conflicts) {
        try {
            lines.clear();
            for (const Line<Rational>& line : conflict.lines) {
                lines.push_back({Checked::of(line.slope), Checked::of(line.intercept)});
            }
            const Interval<Checked> domain{Checked::of(conflict.domain.low), Checked::of(conflict.domain.high),
                                           conflict.domain.lowOpen, conflict.domain.highOpen, conflict.domain.none};
            envelopes.emplace_back(largestOf(domain, lines, Checked::of(low), Checked::of(high)));
        } catch (const Overflow&) {
            envelopes.emplace_back(largestOf(conflict.domain, conflict.lines, low, high));
        }
    }
    // Pairwise, as leastOf merges them.
    while (envelopes.size() > 1) {
        std::size_t kept = 0;
        for (std::size_t k = 0; k + 1 < envelopes.size(); k += 2) {
            Either& a = envelopes[k];
            Either& b = envelopes[k + 1];
            if (a.index() == 0 && b.index() == 0) {
                try {
                    envelopes[kept++] = lesserEnvelope(std::get<0>(a), std::get<0>(b));
                    continue;
                } catch (const Overflow&) {}
            }
            Envelope<Rational> lesser = lesserEnvelope(rational(a), rational(b));
            envelopes[kept++] = std::move(lesser);
        }
        if (envelopes.size() % 2 == 1) envelopes[kept++] = std::move(envelopes.back());
        envelopes.resize(kept);
    }
    return rational(envelopes.front());
}

// The margin against P over [low, high]: the least of every conflict's; in GMP's rationals by
// hybridEnvelope unless they are asked for alone.
template <typename Number>
Envelope<Number> marginEnvelope(const std::vector<Conflict<Number>>& conflicts, const Number& low, const Number& high,
                                bool rationalsOnly = false) {
    if constexpr (std::is_same_v<Number, Rational>) {
        if (!rationalsOnly) return hybridEnvelope(conflicts, low, high);
    }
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

// The zones' largest margins, the best plan and the margin's pieces, from the margin's envelope,
// the zones and what limits the margin at a P (leastMarginAt), into the answer.
template <typename Number, typename LimitAt>
void marginsIn(Plan& answer, const MixerDescription& mixer, const PlanInputs& plan, const Interval<Number>& range,
               const std::vector<ZoneBounds<Number>>& zones, const Envelope<Number>& envelope, const LimitAt& limitAt) {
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
        const std::optional<LeastMargin<Number>> least = limitAt(best.at, side);
        answer.best = PlanBest{rationalOf(best.at), {rationalOf(least->margin), least->limit}, best.open};
        answer.best->ports = portsAt(mixer, plan.sweeps, answer.best->at);
    }
    answer.margin.clear();
    for (std::size_t k = 0; k + 1 < envelope.size(); ++k) {
        const Node<Number>& node = envelope[k];
        const Number& to = envelope[k + 1].x;
        answer.margin.push_back({rationalOf(node.x), rationalOf(to), rationalOf(valueOn(node.next, node.x)),
                                 rationalOf(valueOn(node.next, to))});
    }
}

// The envelope found in whole numbers in the computation's own.
template <typename Number>
Envelope<Number> envelopeOf(const std::vector<whole::Node>& nodes) {
    Envelope<Number> envelope;
    envelope.reserve(nodes.size());
    for (const whole::Node& node : nodes) {
        const Number x = exact::wideRatioOf<Number>(node.x.num, node.x.den);
        envelope.push_back({x, node.value ? std::optional<Number>(lineIn<Number>(*node.value).at(x)) : std::nullopt,
                            node.next ? std::optional<Line<Number>>(lineIn<Number>(*node.next)) : std::nullopt});
    }
    return envelope;
}

// leastMarginAt over the conflicts in whole numbers, in the computation's own.
template <typename Number>
std::optional<LeastMargin<Number>> leastMarginAt(const std::vector<WholeConflict>& conflicts,
                                                 const std::vector<whole::Line>& lines, const Number& p, Side side) {
    std::optional<LeastMargin<Number>> least;
    for (const WholeConflict& conflict : conflicts) {
        const whole::Interval& domain = conflict.domain;
        if (domain.none) continue;
        const Number low = exact::wideRatioOf<Number>(domain.low.num, domain.low.den),
                     high = exact::wideRatioOf<Number>(domain.high.num, domain.high.den);
        const bool reaches = side == Side::at ? (low < p || (low == p && !domain.lowOpen)) &&
                                                    (p < high || (p == high && !domain.highOpen))
                             : side == Side::above ? low <= p && p < high
                                                   : low < p && p <= high;
        if (!reaches) continue;
        std::optional<Number> margin;
        for (std::size_t k = conflict.first; k < conflict.first + conflict.count; ++k) {
            const Number v = lineIn<Number>(lines[k]).at(p);
            if (!margin || v > *margin) margin = v;
        }
        if (!least || *margin < least->margin) least = LeastMargin<Number>{*margin, conflict.limit};
    }
    return least;
}

// The zones in the computation's own numbers.
template <typename Number>
std::vector<ZoneBounds<Number>> zonesIn(const std::vector<ZoneBounds<whole::Point>>& zones) {
    std::vector<ZoneBounds<Number>> result;
    for (const ZoneBounds<whole::Point>& zone : zones) {
        result.push_back({exact::wideRatioOf<Number>(zone.from.num, zone.from.den),
                          exact::wideRatioOf<Number>(zone.to.num, zone.to.den), zone.fromLimit, zone.toLimit});
    }
    return result;
}

// The zones and the margins from the conflicts in whole numbers: the envelope's values and the
// peaks in the 128-bit numbers, or where those do not hold them in GMP's rationals.
void wholeMarginsIn(Plan& answer, const MixerDescription& mixer, const PlanInputs& plan, const Interval<Checked>& range,
                    const Conflicts<Checked>& found) {
    const whole::Interval& closure = *found.wholeClosure;
    const std::vector<ZoneBounds<whole::Point>> zones = zonesOf(found.whole, closure.low, closure.high);
    answer.zones = rationalZones(zones);
    const std::vector<whole::Node> nodes = whole::leastOf(found.whole, found.wholeLines, closure.low, closure.high);
    const auto margins = [&]<typename Number>(const Interval<Number>& in) {
        marginsIn(answer, mixer, plan, in, zonesIn<Number>(zones), envelopeOf<Number>(nodes),
                  [&](const Number& p, Side side) { return leastMarginAt(found.whole, found.wholeLines, p, side); });
    };
    try {
        margins(range);
    } catch (const Overflow&) {
        answer.best.reset();
        margins(rationalInterval(range));
    }
}

// What ends a plan asked of the whole numbers alone where they do not hold it.
struct NotWhole {};

template <typename Number>
Plan planIn(const MixerDescription& mixer, const PlanInputs& plan, const PlanNumbers& numbers) {
    Plan answer;
    Inputs<Number> inputs = inputsOf<Number>(plan);
    inputs.rationalsOnly = numbers == PlanNumbers::rationals;
    const Interval<Number> range = admissibleOf(mixer, inputs);
    answer.admissible = planRangeOf(rationalInterval(range));
    if (!answer.admissible) return answer;
    const Conflicts<Number> found = conflictsOf(mixer, inputs, range, true);
    if constexpr (std::is_same_v<Number, Checked>) {
        if (found.wholeClosure) {
            wholeMarginsIn(answer, mixer, plan, range, found);
            return answer;
        }
    }
    if (numbers == PlanNumbers::wholeOnly) throw NotWhole{};
    const std::vector<Conflict<Number>>& conflicts = found.margin();
    const std::vector<ZoneBounds<Number>> zones = zonesWith(found, inputs, range);
    answer.zones = rationalZones(zones);
    const auto limitAt = [&]<typename N>(const std::vector<Conflict<N>>& of) {
        return [&of](const N& p, Side side) { return leastMarginAt(of, p, side); };
    };
    if constexpr (std::is_same_v<Number, Checked>) {
        // The margin's envelope takes larger numbers than the conflicts and zones: where the
        // 128-bit numbers do not hold it, it is taken on in GMP's rationals from the conflicts as
        // they are, each merge in the fast numbers where it fits.
        try {
            marginsIn(answer, mixer, plan, range, zones, marginEnvelope(conflicts, range.low, range.high),
                      limitAt(conflicts));
        } catch (const Overflow&) {
            std::vector<Conflict<Rational>> exactConflicts;
            exactConflicts.reserve(conflicts.size());
            for (const Conflict<Checked>& conflict : conflicts) exactConflicts.push_back(rationalConflict(conflict));
            std::vector<ZoneBounds<Rational>> exactZones;
            for (const ZoneBounds<Checked>& zone : zones) {
                exactZones.push_back({rationalOf(zone.from), rationalOf(zone.to), zone.fromLimit, zone.toLimit});
            }
            answer.best.reset();
            const Interval<Rational> exactRange = rationalInterval(range);
            marginsIn(answer, mixer, plan, exactRange, exactZones,
                      marginEnvelope(exactConflicts, exactRange.low, exactRange.high), limitAt(exactConflicts));
        }
    } else {
        marginsIn(answer, mixer, plan, range, zones,
                  marginEnvelope(conflicts, range.low, range.high, inputs.rationalsOnly), limitAt(conflicts));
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
        leastMarginAt(conflictsOf(mixer, inputs, range).margin(), converted<Number>(fixed));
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
    const std::vector<Conflict<Number>> conflicts = conflictsOf(mixer, inputs, range).margin();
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

// The least whole number that makes every frequency of the inputs whole, where it is above 1 and
// leaves them within 2^50; else none.
std::optional<mpz_class> gridOf(const PlanInputs& inputs) {
    std::vector<const Rational*> values{&inputs.fixedMin, &inputs.fixedMax, &inputs.guard};
    for (const auto& [from, to] : inputs.sweeps) values.insert(values.end(), {&from, &to});
    if (inputs.passband) values.insert(values.end(), {&inputs.passband->low, &inputs.passband->high});
    for (const Passband& passband : inputs.passbands) values.insert(values.end(), {&passband.low, &passband.high});
    mpz_class scale = 1;
    for (const Rational* value : values) mpz_lcm(scale.get_mpz_t(), scale.get_mpz_t(), value->get_den_mpz_t());
    if (scale == 1) return std::nullopt;
    const mpz_class largest = mpz_class(1) << 50;
    for (const Rational* value : values) {
        if (abs(*value * scale) > largest) return std::nullopt;
    }
    return scale;
}

PlanInputs scaledBy(const PlanInputs& inputs, const mpz_class& scale) {
    PlanInputs scaled = inputs;
    const auto times = [&](Rational& value) { value *= scale; };
    times(scaled.fixedMin);
    times(scaled.fixedMax);
    times(scaled.guard);
    for (auto& [from, to] : scaled.sweeps) {
        times(from);
        times(to);
    }
    if (scaled.passband) {
        times(scaled.passband->low);
        times(scaled.passband->high);
    }
    for (Passband& passband : scaled.passbands) {
        times(passband.low);
        times(passband.high);
    }
    return scaled;
}

// The answer to the scaled inputs as the answer to the inputs: the frequencies divided by the
// scale, and the margins too where they are distances (in dB they are not).
void unscale(Plan& plan, const MixerDescription& mixer, const PlanInputs& inputs, const mpz_class& scale) {
    const auto frequency = [&](Rational& value) { value /= scale; };
    const auto margin = [&](std::optional<Rational>& value) {
        if (value && !inputs.decibels) *value /= scale;
    };
    if (plan.admissible) {
        frequency(plan.admissible->low);
        frequency(plan.admissible->high);
    }
    for (PlanZone& zone : plan.zones) {
        frequency(zone.from);
        frequency(zone.to);
        frequency(zone.at);
        margin(zone.margin);
    }
    if (plan.best) {
        frequency(plan.best->at);
        if (!inputs.decibels) plan.best->margin.margin /= scale;
        plan.best->ports = portsAt(mixer, inputs.sweeps, plan.best->at);
    }
    for (PlanSegment& segment : plan.margin) {
        frequency(segment.from);
        frequency(segment.to);
        margin(segment.fromMargin);
        margin(segment.toMargin);
    }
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
    return *solvePlanIn(PlanNumbers::fastest, mixer, inputs);
}

std::optional<Plan> solvePlanIn(PlanNumbers numbers, const MixerDescription& mixer, const PlanInputs& inputs) {
    if (mixer.fixedCase == FixedCase::none) return Plan{};
    const bool wholeOnly = numbers == PlanNumbers::wholeOnly;
    // A mask's slopes make the envelope's crossings too large for the 128-bit numbers: GMP's
    // rationals from the start.
    const bool masks = inputs.decibels && !inputs.decibels->masks.empty();
    if (numbers == PlanNumbers::rationals || (masks && !wholeOnly)) return planIn<Rational>(mixer, inputs, numbers);
    if (masks) return std::nullopt;
    // The frequencies as whole numbers keep the 128-bit numbers' parts small whatever decimals
    // they have; the answer is the same, scaled back.
    const std::optional<mpz_class> scale = gridOf(inputs);
    try {
        Plan answer = wholeOnly ? planIn<Checked>(mixer, scale ? scaledBy(inputs, *scale) : inputs, numbers)
                                : solved(&planIn<Checked>, &planIn<Rational>, mixer,
                                         scale ? scaledBy(inputs, *scale) : inputs, numbers);
        if (scale) unscale(answer, mixer, inputs, *scale);
        return answer;
    } catch (const Overflow&) {
    } catch (const NotWhole&) {}
    return std::nullopt;
}

}  // namespace mixchart
