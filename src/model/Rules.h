// The rules by which a product counts in a sweep, each written once: as the linear conditions in
// (F, P, t) under which it counts with a margin of t or less (t = 0: it counts). The spur-free
// bands take them at one P with t = 0, an interval of F for each; the plan eliminates F, and
// what is left says where in P it counts and the least margin it leaves there.
//   window:   Fx above zero and |Fx - F| <= G + t;
//   passband: Fx above zero and L - t <= Fx <= H + t (a fixed filter from L to H): its margin is
//             the distance of Fx from [L, H] outside it, and minus the distance to the nearer
//             end inside it;
//   birdie:   for a pair (0, M) on the input side, | |M*Flo| - |Fout| | <= G + t.
#pragma once

#include <cstdlib>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/ConflictRule.h"
#include "model/ExactForms.h"
#include "model/LinearForms.h"

namespace mixchart {

namespace exact {

// In (F, P, t): coefficient 0 of F, 1 of P, 2 of t; at most six for a rule.
template <typename Number>
using RuleConditions = Conditions<Number, 3, 6>;

// What the rules measure against: the guard and the passband, if any.
template <typename Number>
struct RuleLimits {
    Number guard;
    std::optional<std::pair<Number, Number>> passband;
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
// only when the signs are not known), | |M| * Flo * loSign - Fout * outSign | <= G + t.
template <typename Number>
RuleConditions<Number> birdieConditions(const WantedPlan<Number>& wanted, SpurProduct product,
                                        const std::pair<Number, Number>& sweep, const Number& guard, long loSign,
                                        long outSign, bool signsKnown) {
    const Number zero(0), one(1);
    const LinearForm<Number, 2> lo = wanted.lo(), out = wanted.output();
    const Number loBy(loSign), outBy(outSign), loTimes(std::abs(product.m) * loSign);
    RuleConditions<Number> conditions = inSweep(sweep);
    if (!signsKnown) {
        conditions.push_back(conditionOf<Number>({{loBy * lo[0], loBy * lo[1]}}, zero, zero));
        conditions.push_back(conditionOf<Number>({{outBy * out[0], outBy * out[1]}}, zero, zero));
    }
    const LinearForm<Number, 2> h{{loTimes * lo[0] - outBy * out[0], loTimes * lo[1] - outBy * out[1]}};
    conditions.push_back(conditionOf(h, one, guard));
    conditions.push_back(conditionOf(negated(h), one, guard));
    return conditions;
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
