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
#pragma once

#include <cstdlib>
#include <optional>
#include <type_traits>
#include <utility>

#include "model/ConflictRule.h"
#include "model/DualChain.h"
#include "model/LinearForms.h"

namespace mixchart::exact {

// In (F, P, Q, t): coefficient 0 of F, 1 of P, 2 of Q, 3 of t; at most nine for a rule.
template <typename Number>
using DualConditions = Conditions<Number, 4, 9>;

// The IF1 node's filter: a window of W about the wanted IF1, or a passband from L1 to H1, or
// neither (it stops nothing).
template <typename Number>
struct NodeFilter {
    std::optional<Number> window;
    std::optional<std::pair<Number, Number>> passband;
};

// What a sweep's rules measure against: the guard, the swept side's passband if any, the IF1
// node's filter.
template <typename Number>
struct DualLimits {
    Number guard;
    std::optional<std::pair<Number, Number>> passband;
    NodeFilter<Number> node;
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

// |d| <= limit + t.
template <typename Number>
void within(DualConditions<Number>& conditions, const Form<Number>& d, const std::type_identity_t<Number>& limit) {
    const Number one(1);
    conditions.push_back(conditionOf(d, one, limit));
    conditions.push_back(conditionOf(negated(d), one, limit));
}

// low - t <= x <= high + t.
template <typename Number>
void between(DualConditions<Number>& conditions, const Form<Number>& x, const std::pair<Number, Number>& range) {
    const Number one(1);
    conditions.push_back(conditionOf(x, one, -range.first));
    conditions.push_back(conditionOf(negated(x), one, range.second));
}

}  // namespace dual

// Each of the tuple's rules in the sweep as visit(rule, conditions): the window, then the
// passband (with one), for a pair of stage 1 and stage 2; the birdie (a piece for each side of
// S = 0 for stage 1's) for a birdie. The wanted tuple is the caller's to leave out.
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
        dual::within(conditions, dual::combined(Number(std::abs(m2)), chain.lo2(), -one, chain.if2()), limits.guard);
        visit(ConflictRule::birdie, conditions);
        return;
    }
    if (chain.side == SpurSide::input && n1 == 0) {
        const Form<Number> tone = dual::times(Number(std::abs(m1)), chain.lo1());
        const Form<Number> s = dual::combined(Number(n2), tone, Number(m2), chain.lo2());
        for (const int sign : {1, -1}) {
            DualConditions<Number> conditions = inSweep;
            const Form<Number> magnitude = dual::times(Number(sign), s);
            conditions.push_back(dual::conditionOf(magnitude, zero, zero));
            dual::within(conditions, dual::minus(magnitude, chain.if2()), limits.guard);
            atNode(conditions, tone);
            visit(ConflictRule::birdie, conditions);
        }
        return;
    }
    const bool input = chain.side == SpurSide::input;
    const Form<Number> fy = input ? chain.node(n2, m2) : chain.outputNode(n1, m1);
    const Form<Number> fx = input ? chain.response(n1, m1, n2, m2) : chain.outputSpur(n1, m1, n2, m2);
    DualConditions<Number> counting = inSweep;
    aboveZero(counting, fy);
    aboveZero(counting, fx);
    DualConditions<Number> window = counting;
    dual::within(window, dual::minus(fx, input ? chain.input() : chain.if2()), limits.guard);
    atNode(window, fy);
    visit(ConflictRule::window, window);
    if (limits.passband) {
        DualConditions<Number> passband = counting;
        dual::between(passband, fx, *limits.passband);
        atNode(passband, fy);
        visit(ConflictRule::passband, passband);
    }
}

}  // namespace mixchart::exact
