// The dual chain's rules against their meaning, at random exact points (F, P, Q, t): a rule's
// conditions (the union of its pieces) hold exactly where the tuple counts by that rule with a
// margin of t or less, as the test works it out from the chain's frequencies: in the sweep, the
// node and response above zero, within the guard of the wanted frequency (or the passband
// widened by t), and through the IF1 node's window or passband widened by t; the birdies by
// their tones.
#include "model/DualRules.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "DualQuestions.h"

namespace mixchart {
namespace {

using exact::DualConditions;
using exact::DualLimits;
using exact::DualTuple;
using exact::WantedChain;

using Chain = WantedChain<Rational>;

struct Point {
    Rational f, p, q, t;
};

Rational at(const Chain::Form& form, const Point& x) { return form[0] * x.f + form[1] * x.p + form[2] * x.q; }

bool holds(const DualConditions<Rational>& conditions, const Point& x) {
    for (const Condition<Rational, 4>& c : conditions) {
        const Rational v = c.coefficient[0] * x.f + c.coefficient[1] * x.p + c.coefficient[2] * x.q +
                           c.coefficient[3] * x.t + c.constant;
        if (c.strict ? !(v > 0) : v < 0) return false;
    }
    return true;
}

Rational magnitude(const Rational& v) { return v < 0 ? Rational(-v) : v; }

// Whether the tuple counts by the rule at the point, from the meaning.
bool counts(const Chain& chain, DualTuple tuple, const std::pair<Rational, Rational>& sweep,
            const DualLimits<Rational>& limits, ConflictRule rule, const Point& x) {
    const int n1 = tuple.first.n, m1 = tuple.first.m, n2 = tuple.second.n, m2 = tuple.second.m;
    const Rational lo1 = at(chain.lo1(), x), if1 = at(chain.if1(), x), lo2 = at(chain.lo2(), x),
                   if2 = at(chain.if2(), x);
    if (x.f < sweep.first || x.f > sweep.second) return false;
    const auto passesNode = [&](const Rational& fy) {
        if (limits.node.window && magnitude(fy - if1) > *limits.node.window + x.t) return false;
        if (limits.node.passband &&
            (fy < limits.node.passband->first - x.t || fy > limits.node.passband->second + x.t)) {
            return false;
        }
        return true;
    };
    const bool input = chain.side == SpurSide::input;
    if (input && n2 == 0)
        return rule == ConflictRule::birdie && magnitude(std::abs(m2) * lo2 - if2) <= limits.guard + x.t;
    if (input && n1 == 0) {
        const Rational tone = std::abs(m1) * lo1;
        return rule == ConflictRule::birdie && magnitude(magnitude(n2 * tone + m2 * lo2) - if2) <= limits.guard + x.t &&
               passesNode(tone);
    }
    // The node frequency and the spur: what (N2, M2) takes to IF2 and (N1, M1) to that, for a
    // receiver; what (N1, M1) makes of F and (N2, M2) of that, for a transmitter.
    const Rational fy = input ? Rational((if2 - m2 * lo2) / n2) : Rational(n1 * x.f + m1 * lo1);
    const Rational fx = input ? Rational((fy - m1 * lo1) / n1) : Rational(n2 * fy + m2 * lo2);
    if (!(fy > 0) || !(fx > 0) || !passesNode(fy)) return false;
    if (rule == ConflictRule::window) return magnitude(fx - (input ? x.f : if2)) <= limits.guard + x.t;
    if (rule == ConflictRule::passband) {
        return limits.passband && fx >= limits.passband->first - x.t && fx <= limits.passband->second + x.t;
    }
    return false;
}

TEST(DualRules, EachRuleHoldsExactlyWhereTheTupleCountsByIt) {
    testing::DualRandom random(34);
    const auto value = [&](int low, int high) { return random.value(low, high); };
    int counted = 0, checked = 0;
    for (int i = 0; i < 1500; ++i) {
        const testing::DualQuestion question = random.question();
        SCOPED_TRACE(question.description);
        const auto& [chain, tuple, sweep, limits, description] = question;
        std::vector<std::pair<ConflictRule, DualConditions<Rational>>> rules;
        exact::forEachDualRule(chain, tuple, sweep, limits, [&](ConflictRule rule, const DualConditions<Rational>& c, std::size_t) {
            rules.emplace_back(rule, c);
        });
        for (int k = 0; k < 60; ++k) {
            // Points about the sweep, and margins from below zero to wide, so that each rule's
            // every condition is met on both sides.
            const Rational t = random.integer(0, 2) == 0 ? value(-5, 5) : value(-5, 300);
            const Point x{value(-5, 85), value(-40, 140), value(-40, 140), t};
            for (const ConflictRule rule : everyRule) {
                bool any = false;
                for (const auto& [r, conditions] : rules) any = any || (r == rule && holds(conditions, x));
                const bool expected = counts(chain, tuple, sweep, limits, rule, x);
                ASSERT_EQ(any, expected) << "rule " << static_cast<int>(rule) << " F " << x.f << " P " << x.p << " Q "
                                         << x.q << " t " << x.t;
                counted += expected ? 1 : 0;
                ++checked;
            }
        }
    }
    // Both answers are met often.
    EXPECT_GT(counted, 1000) << counted;
    EXPECT_GT(checked - counted, 10000);
}

}  // namespace
}  // namespace mixchart
