// The rules by which a product counts in a sweep, each written once: as the linear conditions in
// (F, P, t) under which it counts with a margin of t or less (t = 0: it counts). The spur-free
// bands take them at one P with t = 0, an interval of F for each; the plan eliminates F, and
// what is left says where in P it counts and the least margin it leaves there.
//   window:   Fx above zero and |Fx - F| <= G + t;
//   passband: Fx above zero and L - t <= Fx <= H + t (a fixed filter from L to H): its margin is
//             the distance of Fx from [L, H] outside it, and minus the distance to the nearer
//             end inside it;
//   birdie:   for a pair (0, M) on the input side, | |M*Flo| - |Fout| | <= G + t.
// In dB (Decibels.h) each rule is a few pieces, each a convex region of (F, P) on which the margin
// is linear: the channel (window), |Fx - F| <= G, where it is the product's base margin (limit -
// level); outside it on either side (passband) the ideal passband's L <= Fx <= H with the base
// margin, or each pair of a mask's cells that Fx and F lie in, where it is the base margin plus
// R(Fx) - R(F); the birdie within G of the output with the base margin. A piece's conditions say
// t >= its margin.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/ConflictRule.h"
#include "model/ExactForms.h"
#include "model/LinearForms.h"
#include "model/Masks.h"

namespace mixchart {

namespace exact {

// In (F, P, t): coefficient 0 of F, 1 of P, 2 of t; at most nine for a rule or a piece.
template <typename Number>
using RuleConditions = Conditions<Number, 3, 9>;

// A filter mask as its cells, ascending: the attenuation slope * f + intercept from one point to
// the next, and constant below the first and above the last (those cells unbounded on one side).
template <typename Number>
struct MaskCells {
    std::vector<Number> points;  // the frequencies, ascending
    std::vector<Number> slope;   // of cell i, from points[i - 1] to points[i]; points.size() + 1 cells
    std::vector<Number> intercept;

    std::size_t size() const { return slope.size(); }
    bool hasLow(std::size_t cell) const { return cell > 0; }
    bool hasHigh(std::size_t cell) const { return cell < points.size(); }
    const Number& low(std::size_t cell) const { return points[cell - 1]; }
    const Number& high(std::size_t cell) const { return points[cell]; }

    // The cells [first, last) that [from, to] reaches: where it has a width, those it meets in
    // more than a point; where it is a point, the cells that hold it.
    std::pair<std::size_t, std::size_t> reached(const Number& from, const Number& to) const {
        const auto begin = points.begin(), end = points.end();
        if (from < to) {
            return {static_cast<std::size_t>(std::upper_bound(begin, end, from) - begin),
                    static_cast<std::size_t>(std::lower_bound(begin, end, to) - begin) + 1};
        }
        return {static_cast<std::size_t>(std::lower_bound(begin, end, from) - begin),
                static_cast<std::size_t>(std::upper_bound(begin, end, to) - begin) + 1};
    }
};

// The cells of a mask's points. A point where the attenuation goes on along the line it came on
// (with its neighbours, or level with the constant beyond an end) is no breakpoint and starts no
// cell: the mask is the same function, in fewer pieces.
template <typename Number>
MaskCells<Number> maskCellsOf(const std::vector<Number>& frequency, const std::vector<Number>& attenuation) {
    MaskCells<Number> cells;
    const Number zero(0);
    const auto add = [&](const Number& from, const Number& slope, const Number& intercept) {
        if (slope == cells.slope.back() && intercept == cells.intercept.back()) return;
        cells.points.push_back(from);
        cells.slope.push_back(slope);
        cells.intercept.push_back(intercept);
    };
    cells.slope.push_back(zero);
    cells.intercept.push_back(attenuation.front());
    for (std::size_t i = 1; i < frequency.size(); ++i) {
        const Number slope = (attenuation[i] - attenuation[i - 1]) / (frequency[i] - frequency[i - 1]);
        add(frequency[i - 1], slope, attenuation[i] - slope * frequency[i]);
    }
    add(frequency.back(), zero, attenuation.back());
    return cells;
}

// The cells of a mask read from a file, in the computation's numbers.
template <typename Number>
MaskCells<Number> maskCellsOf(const Mask& mask) {
    std::vector<Number> frequency, attenuation;
    for (const MaskPoint& point : mask.points) {
        frequency.push_back(converted<Number>(point.frequency));
        attenuation.push_back(converted<Number>(point.attenuation));
    }
    return maskCellsOf(frequency, attenuation);
}

// What the rules measure against: the guard and the passband, if any; in dB, the sweep's mask in
// place of a passband, if any.
template <typename Number>
struct RuleLimits {
    Number guard;
    std::optional<std::pair<Number, Number>> passband;
    const MaskCells<Number>* mask = nullptr;
};

// What a product's pieces in dB take: its base margin, limit - level, and the range of P over
// which they are wanted (a point for the bands), so that only the mask's cells its spur frequency
// reaches there are pieces.
template <typename Number>
struct DecibelProduct {
    Number base;
    std::pair<Number, Number> fixed;
    bool maskPieces = true;  // false: the caller takes the mask's pieces itself
};

// Where the LO and the output are for the birdie: above zero wherever it is asked (the plan's
// admissible P), or of any sign, the rule then taken on each of the four regions where they
// keep theirs (the bands at any P).
enum class BirdieSigns { aboveZero, any };

// F within the sweep [A, B]: the first two conditions of every rule.
inline constexpr std::size_t sweepConditions = 2;

template <typename Number>
RuleConditions<Number> inSweep(const std::pair<Number, Number>& sweep) {
    const Number zero(0), one(1);
    return {{{one, zero, zero}, -sweep.first}, {{-one, zero, zero}, sweep.second}};
}

// The form in (F, P) as a condition in (F, P, t): form + c * t + constant >= 0.
template <typename Number>
Condition<Number, 3> conditionOf(const LinearForm<Number, 2>& form, const std::type_identity_t<Number>& c,
                                 const std::type_identity_t<Number>& constant, bool strict = false) {
    return {{form[0], form[1], c}, constant, strict};
}

template <typename Number>
LinearForm<Number, 2> negated(const LinearForm<Number, 2>& form) {
    return {{-form[0], -form[1]}};
}

template <typename Number>
RuleConditions<Number> windowConditions(const LinearForm<Number, 2>& fx, const std::pair<Number, Number>& sweep,
                                        const Number& guard) {
    const Number zero(0), one(1);
    const LinearForm<Number, 2> offset{{fx[0] - one, fx[1]}};
    RuleConditions<Number> conditions = inSweep(sweep);
    conditions.push_back(conditionOf(fx, zero, zero, true));
    conditions.push_back(conditionOf(offset, one, guard));
    conditions.push_back(conditionOf(negated(offset), one, guard));
    return conditions;
}

template <typename Number>
RuleConditions<Number> passbandConditions(const LinearForm<Number, 2>& fx, const std::pair<Number, Number>& sweep,
                                          const std::pair<Number, Number>& passband) {
    const Number zero(0), one(1);
    RuleConditions<Number> conditions = inSweep(sweep);
    conditions.push_back(conditionOf(fx, zero, zero, true));
    conditions.push_back(conditionOf(fx, one, -passband.first));
    conditions.push_back(conditionOf(negated(fx), one, passband.second));
    return conditions;
}

// On the region where loSign * Flo and outSign * Fout are at or above zero (said as conditions
// only when the signs are not known), | |M| * Flo * loSign - Fout * outSign | <= G + t (in dB,
// where its margin is not its distance, <= G).
template <typename Number>
RuleConditions<Number> birdieConditions(const WantedPlan<Number>& wanted, SpurProduct product,
                                        const std::pair<Number, Number>& sweep, const Number& guard, long loSign,
                                        long outSign, bool signsKnown, bool decibels = false) {
    const Number zero(0), one(1);
    const LinearForm<Number, 2> lo = wanted.lo(), out = wanted.output();
    const Number loBy(loSign), outBy(outSign), loTimes(std::abs(product.m) * loSign);
    RuleConditions<Number> conditions = inSweep(sweep);
    if (!signsKnown) {
        conditions.push_back(conditionOf<Number>({{loBy * lo[0], loBy * lo[1]}}, zero, zero));
        conditions.push_back(conditionOf<Number>({{outBy * out[0], outBy * out[1]}}, zero, zero));
    }
    const LinearForm<Number, 2> h{{loTimes * lo[0] - outBy * out[0], loTimes * lo[1] - outBy * out[1]}};
    const Number byMargin = decibels ? zero : one;
    conditions.push_back(conditionOf(h, byMargin, guard));
    conditions.push_back(conditionOf(negated(h), byMargin, guard));
    return conditions;
}

// The condition t >= base + f * F + p * P.
template <typename Number>
Condition<Number, 3> marginAtMost(const Number& f, const std::type_identity_t<Number>& p,
                                  const std::type_identity_t<Number>& base) {
    return {{-f, -p, Number(1)}, -base, false};
}

// A rule's conditions with no margin of their own (t is not in them): the margin is the base.
template <typename Number>
RuleConditions<Number> withBase(RuleConditions<Number> conditions, const Number& base) {
    const Number zero(0);
    conditions.push_back(marginAtMost(zero, zero, base));
    return conditions;
}

// Fx - F > G (above the channel) or F - Fx > G (below it).
template <typename Number>
Condition<Number, 3> outsideChannel(const LinearForm<Number, 2>& fx, const Number& guard, bool above) {
    const Number one(1), zero(0);
    const LinearForm<Number, 2> offset{{fx[0] - one, fx[1]}};
    return conditionOf(above ? offset : negated(offset), zero, -guard, true);
}

// A cell of the mask that F meets within the sweep: its index and where it starts and ends there.
template <typename Number>
struct SweptCell {
    std::size_t index;
    Number low, high;
};

template <typename Number>
std::vector<SweptCell<Number>> sweptCells(const MaskCells<Number>& mask, const std::pair<Number, Number>& sweep) {
    std::vector<SweptCell<Number>> cells;
    const auto [first, last] = mask.reached(sweep.first, sweep.second);
    for (std::size_t k = first; k < last; ++k) {
        cells.push_back({k, mask.hasLow(k) && mask.low(k) > sweep.first ? mask.low(k) : sweep.first,
                         mask.hasHigh(k) && mask.high(k) < sweep.second ? mask.high(k) : sweep.second});
    }
    return cells;
}

// The cells [first, last) that Fx reaches from a cell of F over the P in `fixed`: Fx is linear,
// so its extremes are at the corners.
template <typename Number>
std::pair<std::size_t, std::size_t> reachedCells(const MaskCells<Number>& mask, const LinearForm<Number, 2>& fx,
                                                 const SweptCell<Number>& cell,
                                                 const std::pair<Number, Number>& fixed) {
    Number low = fx[0] * cell.low + fx[1] * fixed.first, high = low;
    for (const Number& f : {cell.low, cell.high}) {
        for (const Number& p : {fixed.first, fixed.second}) {
            const Number v = fx[0] * f + fx[1] * p;
            if (v < low) low = v;
            if (v > high) high = v;
        }
    }
    return mask.reached(low, high);
}

// The piece where F is in the cell of F and Fx in cell j of the mask, outside the channel on
// one side: base + R(Fx) - R(F), R = slope * f + intercept on each cell. None where Fx cannot be
// above zero there.
template <typename Number>
std::optional<RuleConditions<Number>> maskPiece(const LinearForm<Number, 2>& fx, const std::pair<Number, Number>& sweep,
                                                const Number& guard, const MaskCells<Number>& mask, const Number& base,
                                                const SweptCell<Number>& cell, std::size_t j, bool above) {
    const Number zero(0), one(1);
    if (mask.hasHigh(j) && !(mask.high(j) > zero)) return std::nullopt;
    RuleConditions<Number> conditions = inSweep(sweep);
    if (cell.low > sweep.first) conditions.push_back({{one, zero, zero}, -cell.low});
    if (cell.high < sweep.second) conditions.push_back({{-one, zero, zero}, cell.high});
    if (mask.hasLow(j)) conditions.push_back(conditionOf(fx, zero, -mask.low(j)));
    if (!mask.hasLow(j) || !(mask.low(j) > zero)) conditions.push_back(conditionOf(fx, zero, zero, true));
    if (mask.hasHigh(j)) conditions.push_back(conditionOf(negated(fx), zero, mask.high(j)));
    conditions.push_back(outsideChannel(fx, guard, above));
    const Number& sx = mask.slope[j];
    const Number& sf = mask.slope[cell.index];
    conditions.push_back(
        marginAtMost<Number>(sx * fx[0] - sf, sx * fx[1], base + mask.intercept[j] - mask.intercept[cell.index]));
    return conditions;
}

// The product's pieces outside the channel, on both sides: with the ideal passband, where Fx is
// in it; with a mask (unless the caller takes those pieces itself), for each cell of F in the
// sweep and each cell that Fx reaches from it over the P wanted.
template <typename Number, typename Visit>
void outsidePieces(const LinearForm<Number, 2>& fx, const std::pair<Number, Number>& sweep,
                   const RuleLimits<Number>& limits, const DecibelProduct<Number>& product, Visit&& visit) {
    const Number zero(0);
    for (const bool above : {true, false}) {
        if (limits.passband) {
            RuleConditions<Number> conditions = inSweep(sweep);
            conditions.push_back(conditionOf(fx, zero, zero, true));
            conditions.push_back(conditionOf(fx, zero, -limits.passband->first));
            conditions.push_back(conditionOf(negated(fx), zero, limits.passband->second));
            conditions.push_back(outsideChannel(fx, limits.guard, above));
            visit(ConflictRule::passband, withBase(conditions, product.base));
            continue;
        }
        if (limits.mask == nullptr || !product.maskPieces) return;
        const MaskCells<Number>& mask = *limits.mask;
        for (const SweptCell<Number>& cell : sweptCells(mask, sweep)) {
            const auto [firstX, lastX] = reachedCells(mask, fx, cell, product.fixed);
            for (std::size_t j = firstX; j < lastX; ++j) {
                if (auto conditions = maskPiece(fx, sweep, limits.guard, mask, product.base, cell, j, above)) {
                    visit(ConflictRule::passband, *conditions);
                }
            }
        }
    }
}

// The product's pieces in dB in the sweep, as visit(rule, conditions), in rule order.
template <typename Number, typename Visit>
void forEachDecibelPiece(const WantedPlan<Number>& wanted, SpurSide side, SpurProduct product,
                         const std::pair<Number, Number>& sweep, const RuleLimits<Number>& limits, BirdieSigns signs,
                         const DecibelProduct<Number>& decibels, Visit&& visit) {
    if (isBirdie(side, product)) {
        if (signs == BirdieSigns::aboveZero) {
            visit(ConflictRule::birdie,
                  withBase(birdieConditions(wanted, product, sweep, limits.guard, 1, 1, true, true), decibels.base));
            return;
        }
        for (const long loSign : {1L, -1L}) {
            for (const long outSign : {1L, -1L}) {
                visit(ConflictRule::birdie,
                      withBase(birdieConditions(wanted, product, sweep, limits.guard, loSign, outSign, false, true),
                               decibels.base));
            }
        }
        return;
    }
    const LinearForm<Number, 2> fx = wanted.spur(product);
    // The channel: the window's conditions with no margin of their own.
    const Number zero(0), one(1);
    const LinearForm<Number, 2> offset{{fx[0] - one, fx[1]}};
    RuleConditions<Number> channel = inSweep(sweep);
    channel.push_back(conditionOf(fx, zero, zero, true));
    channel.push_back(conditionOf(offset, zero, limits.guard));
    channel.push_back(conditionOf(negated(offset), zero, limits.guard));
    visit(ConflictRule::window, withBase(channel, decibels.base));
    outsidePieces(fx, sweep, limits, decibels, visit);
}

// Each rule of the product in the sweep, as visit(rule, conditions), in rule order; a birdie of
// unknown signs once for each region of its signs.
template <typename Number, typename Visit>
void forEachRule(const WantedPlan<Number>& wanted, SpurSide side, SpurProduct product,
                 const std::pair<Number, Number>& sweep, const RuleLimits<Number>& limits, BirdieSigns signs,
                 Visit&& visit) {
    if (isBirdie(side, product)) {
        if (signs == BirdieSigns::aboveZero) {
            visit(ConflictRule::birdie, birdieConditions(wanted, product, sweep, limits.guard, 1, 1, true));
            return;
        }
        for (const long loSign : {1L, -1L}) {
            for (const long outSign : {1L, -1L}) {
                visit(ConflictRule::birdie,
                      birdieConditions(wanted, product, sweep, limits.guard, loSign, outSign, false));
            }
        }
        return;
    }
    const LinearForm<Number, 2> fx = wanted.spur(product);
    visit(ConflictRule::window, windowConditions(fx, sweep, limits.guard));
    if (limits.passband) visit(ConflictRule::passband, passbandConditions(fx, sweep, *limits.passband));
}

}  // namespace exact
}  // namespace mixchart
