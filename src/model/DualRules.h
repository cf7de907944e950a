// The rules by which a tuple of the dual-conversion chain counts in a sweep, as linear
// conditions in (F, P, Q, t) under which it counts with a margin of t or less (t = 0: it counts),
// as Rules.h gives them for one mixer. A tuple counts where it passes both places that can stop
// it: the swept side (the window of G about the wanted frequency there, or the sweep's passband)
// and the IF1 node (a window of W about the wanted IF1, a passband from L1 to H1, or nothing); its
// margin is the larger of the two places' margins, so its conditions are both places' at once.
//   input side (a receiver), N1, N2 not 0: Fy and Fx above zero, |Fx - F| <= G + t (window) or
//             L - t <= Fx <= H + t (passband), and the IF1 node's on Fy;
//   a birdie of stage 2 (N2 = 0): | |M2| LO2 - IF2 | <= G + t, as the plan's birdie;
//   a birdie of stage 1 (N1 = 0): its tone T = |M1| LO1 at the IF1 node, taken by (N2, M2) to
//             S = N2 T + M2 LO2, with | |S| - IF2 | <= G + t (on each side of S = 0), and the IF1
//             node's on T;
//   output side (a transmitter): Fy and Fx above zero, |Fx - IF2| <= G + t (window) or
//             L - t <= Fx <= H + t (passband), and the IF1 node's on Fy.
// LO1, LO2 and IF2 are above zero wherever a plan is asked.
// In dB each rule is a few pieces, each a convex region of (F, P, Q) on which the margin is
// linear, limit - level + the swept side's rejection + the IF1 node's (as Rules.h gives them for
// one mixer): the channel, |Fx - Fw| <= G (Fw the wanted frequency there: F on the input side,
// IF2 on the output side), with no rejection; outside it on either side the ideal passband (none
// within it) or each pair of a mask's cells that Fx and Fw lie in (R(Fx) - R(Fw)); at the IF1 node
// the ideal window or passband (none within it, no piece outside), or each pair of the IF1 mask's
// cells that Fy and IF1 lie in (R1(Fy) - R1(IF1)), or nothing. A piece's conditions say t >= its
// margin.
#pragma once

#include <array>
#include <cstdlib>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "model/ConflictRule.h"
#include "model/DualChain.h"
#include "model/LinearForms.h"
#include "model/Rules.h"

namespace mixchart::exact {

// In (F, P, Q, t): coefficient 0 of F, 1 of P, 2 of Q, 3 of t; at most nine for a rule.
template <typename Number>
using DualConditions = Conditions<Number, 4, 9>;

// The conditions of a piece in dB: its parts' and the margin's.
template <typename Number>
using DualPieceConditions = Conditions<Number, 4, 20>;

// The IF1 node's filter: a window of W about the wanted IF1, or a passband from L1 to H1, or
// (in dB) a mask, or none (it stops nothing).
template <typename Number>
struct NodeFilter {
    std::optional<Number> window;
    std::optional<std::pair<Number, Number>> passband;
    std::shared_ptr<const MaskCells<Number>> mask = nullptr;
};

// What a sweep's rules measure against: the guard, the swept side's passband if any (in dB, or
// its mask), the IF1 node's filter.
template <typename Number>
struct DualLimits {
    Number guard;
    std::optional<std::pair<Number, Number>> passband;
    NodeFilter<Number> node;
    std::shared_ptr<const MaskCells<Number>> mask = nullptr;
};

// What a tuple's pieces in dB take: its base margin, limit - its level, and the ranges of P and Q
// over which they are wanted, so that only the masks' cells that its frequencies reach there are
// pieces.
template <typename Number>
struct DualDecibels {
    Number base;
    std::pair<Number, Number> p, q;
};

// (N1, M1; N2, M2): stage 1's pair and stage 2's.
struct DualTuple {
    SpurProduct first;
    SpurProduct second;
};

namespace dual {

template <typename Number>
using Form = LinearForm<Number, 3>;

template <typename Number>
Form<Number> minus(const Form<Number>& a, const Form<Number>& b) {
    return {{a[0] - b[0], a[1] - b[1], a[2] - b[2]}};
}

template <typename Number>
Form<Number> negated(const Form<Number>& a) {
    return {{-a[0], -a[1], -a[2]}};
}

template <typename Number>
Form<Number> combined(const std::type_identity_t<Number>& a, const Form<Number>& x,
                      const std::type_identity_t<Number>& b, const Form<Number>& y) {
    return {{a * x[0] + b * y[0], a * x[1] + b * y[1], a * x[2] + b * y[2]}};
}

template <typename Number>
Form<Number> times(const std::type_identity_t<Number>& k, const Form<Number>& x) {
    return {{k * x[0], k * x[1], k * x[2]}};
}

// form + c * t + constant >= 0, or > 0 when strict.
template <typename Number>
Condition<Number, 4> conditionOf(const Form<Number>& form, const std::type_identity_t<Number>& c,
                                 const std::type_identity_t<Number>& constant, bool strict = false) {
    return {{form[0], form[1], form[2], c}, constant, strict};
}

// |d| <= limit + t; with no margin of their own (a piece in dB), |d| <= limit.
template <typename Number, typename Conditions>
void within(Conditions& conditions, const Form<Number>& d, const std::type_identity_t<Number>& limit,
            bool byMargin = true) {
    const Number t(byMargin ? 1 : 0);
    conditions.push_back(conditionOf(d, t, limit));
    conditions.push_back(conditionOf(negated(d), t, limit));
}

// low - t <= x <= high + t; with no margin of their own, low <= x <= high.
template <typename Number, typename Conditions>
void between(Conditions& conditions, const Form<Number>& x, const std::pair<Number, Number>& range,
             bool byMargin = true) {
    const Number t(byMargin ? 1 : 0);
    conditions.push_back(conditionOf(x, t, -range.first));
    conditions.push_back(conditionOf(negated(x), t, range.second));
}

}  // namespace dual

// Each of the tuple's rules in the sweep as visit(rule, conditions, part): the window, then the
// passband (with one), for a pair of stage 1 and stage 2; the birdie (a piece for each side of
// S = 0 for stage 1's) for a birdie. A rule's part is its place among them, as it is without the
// IF1 node's filter. The wanted tuple is the caller's to leave out.
template <typename Number, typename Visit>
void forEachDualRule(const WantedChain<Number>& chain, DualTuple tuple, const std::pair<Number, Number>& sweep,
                     const DualLimits<Number>& limits, Visit&& visit) {
    using dual::Form;
    const Number zero(0), one(1);
    const int n1 = tuple.first.n, m1 = tuple.first.m, n2 = tuple.second.n, m2 = tuple.second.m;
    DualConditions<Number> inSweep{{{one, zero, zero, zero}, -sweep.first}, {{-one, zero, zero, zero}, sweep.second}};
    // The IF1 node's conditions on the frequency there.
    const auto atNode = [&](DualConditions<Number>& conditions, const Form<Number>& fy) {
        if (limits.node.window) dual::within(conditions, dual::minus(fy, chain.if1()), *limits.node.window);
        if (limits.node.passband) dual::between(conditions, fy, *limits.node.passband);
    };
    const auto aboveZero = [&](DualConditions<Number>& conditions, const Form<Number>& f) {
        conditions.push_back(dual::conditionOf(f, zero, zero, true));
    };
    if (chain.side == SpurSide::input && n2 == 0) {
        DualConditions<Number> conditions = inSweep;
        dual::within(conditions, chain.stage2Birdie(m2), limits.guard);
        visit(ConflictRule::birdie, conditions, std::size_t{0});
        return;
    }
    if (chain.side == SpurSide::input && n1 == 0) {
        const Form<Number> tone = chain.stage1Tone(m1);
        const Form<Number> s = chain.stage1ToneOut(m1, n2, m2);
        std::size_t part = 0;
        for (const int sign : {1, -1}) {
            DualConditions<Number> conditions = inSweep;
            const Form<Number> magnitude = dual::times(Number(sign), s);
            conditions.push_back(dual::conditionOf(magnitude, zero, zero));
            dual::within(conditions, dual::minus(magnitude, chain.if2()), limits.guard);
            atNode(conditions, tone);
            visit(ConflictRule::birdie, conditions, part++);
        }
        return;
    }
    const Form<Number> fy = chain.nodeOf(n1, m1, n2, m2);
    const Form<Number> fx = chain.spurOf(n1, m1, n2, m2);
    DualConditions<Number> counting = inSweep;
    aboveZero(counting, fy);
    aboveZero(counting, fx);
    DualConditions<Number> window = counting;
    dual::within(window, dual::minus(fx, chain.sweptWanted()), limits.guard);
    atNode(window, fy);
    visit(ConflictRule::window, window, std::size_t{0});
    if (limits.passband) {
        DualConditions<Number> passband = counting;
        dual::between(passband, fx, *limits.passband);
        atNode(passband, fy);
        visit(ConflictRule::passband, passband, std::size_t{1});
    }
}

namespace dual {

// Conditions without t, of a part of a piece.
template <typename Number>
using PartConditions = Conditions<Number, 4, 8>;

// A part of a piece in dB: where it is, and the rejection it adds there, a form in (F, P, Q) and
// a constant.
template <typename Number>
struct Part {
    PartConditions<Number> conditions;
    Form<Number> rejection;
    Number constant;
};

template <typename Number>
Part<Number> partWith(PartConditions<Number> conditions) {
    const Number zero(0);
    return {conditions, {{zero, zero, zero}}, zero};
}

// The cells [first, last) of the mask that x reaches with F in `f` and P and Q in the tuple's
// ranges: x is linear, so its extremes are at the corners.
template <typename Number>
std::pair<std::size_t, std::size_t> reachedBy(const MaskCells<Number>& mask, const Form<Number>& x,
                                              const std::pair<Number, Number>& f,
                                              const DualDecibels<Number>& decibels) {
    const std::array<const std::pair<Number, Number>*, 3> ranges{&f, &decibels.p, &decibels.q};
    Number low(0), high(0);
    for (std::size_t i = 0; i < 3; ++i) {
        const Number a = x[i] * ranges[i]->first, b = x[i] * ranges[i]->second;
        low = low + (a < b ? a : b);
        high = high + (a < b ? b : a);
    }
    return mask.reached(low, high);
}

// x within the mask's cell j.
template <typename Number>
void inCell(PartConditions<Number>& conditions, const MaskCells<Number>& mask, std::size_t j, const Form<Number>& x) {
    const Number zero(0);
    if (mask.hasLow(j)) conditions.push_back(conditionOf(x, zero, -mask.low(j)));
    if (mask.hasHigh(j)) conditions.push_back(conditionOf(negated(x), zero, mask.high(j)));
}

// The parts of a mask's rejection R(x) - R(reference), after the conditions given: each pair of
// cells that they reach, x's where x can be above zero. Where the reference is F itself, x's cells
// are those it reaches from the F of the reference's cell.
template <typename Number, typename Visit>
void maskParts(const MaskCells<Number>& mask, const Form<Number>& x, const Form<Number>& reference,
               const std::pair<Number, Number>& sweep, const DualDecibels<Number>& decibels,
               const PartConditions<Number>& given, Visit&& visit) {
    const Number zero(0), one(1);
    const bool isF = reference[0] == one && reference[1] == zero && reference[2] == zero;
    const auto [firstR, lastR] = reachedBy(mask, reference, sweep, decibels);
    for (std::size_t r = firstR; r < lastR; ++r) {
        std::pair<Number, Number> f = sweep;
        if (isF) {
            if (mask.hasLow(r) && mask.low(r) > f.first) f.first = mask.low(r);
            if (mask.hasHigh(r) && mask.high(r) < f.second) f.second = mask.high(r);
        }
        const auto [firstX, lastX] = reachedBy(mask, x, f, decibels);
        for (std::size_t j = firstX; j < lastX; ++j) {
            if (mask.hasHigh(j) && !(mask.high(j) > zero)) continue;
            PartConditions<Number> conditions = given;
            inCell(conditions, mask, r, reference);
            inCell(conditions, mask, j, x);
            visit(Part<Number>{conditions, combined(mask.slope[j], x, -mask.slope[r], reference),
                               mask.intercept[j] - mask.intercept[r]});
        }
    }
}

// The IF1 node's parts for the frequency y there: within the ideal window or passband, each pair
// of the IF1 mask's cells, or one part that stops nothing.
template <typename Number, typename Visit>
void nodeParts(const WantedChain<Number>& chain, const NodeFilter<Number>& node, const Form<Number>& y,
               const std::pair<Number, Number>& sweep, const DualDecibels<Number>& decibels, Visit&& visit) {
    PartConditions<Number> conditions{};
    if (node.window) {
        within(conditions, minus(y, chain.if1()), *node.window, false);
    } else if (node.passband) {
        between(conditions, y, *node.passband, false);
    } else if (node.mask) {
        maskParts(*node.mask, y, chain.if1(), sweep, decibels, conditions, visit);
        return;
    }
    visit(partWith(conditions));
}

// The swept side's parts for the spur frequency x against the wanted one there: the channel,
// then outside it above and below, within the ideal passband or each pair of the mask's cells.
template <typename Number, typename Visit>
void sweptParts(const Form<Number>& x, const Form<Number>& wanted, const std::pair<Number, Number>& sweep,
                const DualLimits<Number>& limits, const DualDecibels<Number>& decibels, Visit&& visit) {
    const Number zero(0);
    const Form<Number> offset = minus(x, wanted);
    PartConditions<Number> channel{};
    within(channel, offset, limits.guard, false);
    visit(ConflictRule::window, partWith(channel));
    for (const bool above : {true, false}) {
        PartConditions<Number> outside{};
        outside.push_back(conditionOf(above ? offset : negated(offset), zero, -limits.guard, true));
        if (limits.passband) {
            between(outside, x, *limits.passband, false);
            visit(ConflictRule::passband, partWith(outside));
        } else if (limits.mask) {
            maskParts(*limits.mask, x, wanted, sweep, decibels, outside,
                      [&](const Part<Number>& part) { visit(ConflictRule::passband, part); });
        }
    }
}

}  // namespace dual

// Each of the tuple's pieces in dB in the sweep as visit(rule, conditions, part), in rule order:
// for a pair of stage 1 and stage 2 each part of the swept side with each of the IF1 node's; for a
// birdie of stage 2 its channel; for a birdie of stage 1 each side of S = 0 with each of the IF1
// node's parts for its tone. A piece's part is the place of its swept side's part, which is the
// piece without the IF1 node's filter. The wanted tuple is the caller's to leave out.
template <typename Number, typename Visit>
void forEachDualPiece(const WantedChain<Number>& chain, DualTuple tuple, const std::pair<Number, Number>& sweep,
                      const DualLimits<Number>& limits, const DualDecibels<Number>& decibels, Visit&& visit) {
    using dual::Form;
    using dual::Part;
    const Number zero(0), one(1);
    const int n1 = tuple.first.n, m1 = tuple.first.m, n2 = tuple.second.n, m2 = tuple.second.m;
    const DualPieceConditions<Number> inSweep{{{one, zero, zero, zero}, -sweep.first},
                                              {{-one, zero, zero, zero}, sweep.second}};
    // The piece of the given conditions and parts: t >= base + both parts' rejections.
    const auto piece = [&](const DualPieceConditions<Number>& given, const Part<Number>& swept,
                           const Part<Number>& node) {
        DualPieceConditions<Number> conditions = given;
        for (const auto& c : swept.conditions) conditions.push_back(c);
        for (const auto& c : node.conditions) conditions.push_back(c);
        const Form<Number> rejection{{swept.rejection[0] + node.rejection[0], swept.rejection[1] + node.rejection[1],
                                      swept.rejection[2] + node.rejection[2]}};
        conditions.push_back(
            dual::conditionOf(dual::negated(rejection), one, -(decibels.base + swept.constant + node.constant)));
        return conditions;
    };
    const Part<Number> none = dual::partWith<Number>({});
    if (chain.side == SpurSide::input && n2 == 0) {
        dual::PartConditions<Number> channel{};
        dual::within(channel, chain.stage2Birdie(m2), limits.guard, false);
        visit(ConflictRule::birdie, piece(inSweep, dual::partWith(channel), none), std::size_t{0});
        return;
    }
    if (chain.side == SpurSide::input && n1 == 0) {
        const Form<Number> tone = chain.stage1Tone(m1);
        const Form<Number> s = chain.stage1ToneOut(m1, n2, m2);
        std::size_t part = 0;
        for (const int sign : {1, -1}) {
            const Form<Number> magnitude = dual::times(Number(sign), s);
            dual::PartConditions<Number> channel{};
            channel.push_back(dual::conditionOf(magnitude, zero, zero));
            dual::within(channel, dual::minus(magnitude, chain.if2()), limits.guard, false);
            const Part<Number> side = dual::partWith(channel);
            dual::nodeParts(chain, limits.node, tone, sweep, decibels,
                            [&](const Part<Number>& node) { visit(ConflictRule::birdie, piece(inSweep, side, node), part); });
            ++part;
        }
        return;
    }
    const Form<Number> fy = chain.nodeOf(n1, m1, n2, m2);
    const Form<Number> fx = chain.spurOf(n1, m1, n2, m2);
    DualPieceConditions<Number> counting = inSweep;
    counting.push_back(dual::conditionOf(fy, zero, zero, true));
    counting.push_back(dual::conditionOf(fx, zero, zero, true));
    std::size_t part = 0;
    dual::sweptParts(fx, chain.sweptWanted(), sweep, limits, decibels,
                     [&](ConflictRule rule, const Part<Number>& swept) {
                         dual::nodeParts(chain, limits.node, fy, sweep, decibels, [&](const Part<Number>& node) {
                             visit(rule, piece(counting, swept, node), part);
                         });
                         ++part;
                     });
}

}  // namespace mixchart::exact
