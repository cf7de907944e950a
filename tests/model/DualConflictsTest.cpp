// A tuple's conflict over the plane of plans against its conditions in F, P, Q and t solved
// directly at each point: at random plans (P, Q), some F of the sweep meets every condition at a
// margin above the conflict's least margin there and none below it; none at any margin outside its
// domain; and its shadow holds exactly where some F meets them at a margin of 0.
#include "model/DualConflicts.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "DualQuestions.h"

namespace mixchart {
namespace {

using exact::DualConditions;

// Whether some F meets every condition at (P, Q, t): each bounds F from one side (or holds or
// fails whatever F is), and the bounds must leave some F.
bool someF(const DualConditions<Rational>& conditions, const Rational& p, const Rational& q, const Rational& t) {
    std::optional<Rational> low, high;
    bool lowOpen = false, highOpen = false;
    for (const Condition<Rational, 4>& c : conditions) {
        const Rational rest = c.coefficient[1] * p + c.coefficient[2] * q + c.coefficient[3] * t + c.constant;
        const Rational& a = c.coefficient[0];
        if (a == 0) {
            if (c.strict ? !(rest > 0) : rest < 0) return false;
            continue;
        }
        const Rational root = -rest / a;  // a F + rest >= 0: F >= root for a > 0, F <= root for a < 0
        if (a > 0 && (!low || root > *low || (root == *low && c.strict))) {
            lowOpen = !low || root > *low ? c.strict : true;
            low = root;
        }
        if (a < 0 && (!high || root < *high || (root == *high && c.strict))) {
            highOpen = !high || root < *high ? c.strict : true;
            high = root;
        }
    }
    if (!low || !high) return true;
    return *low < *high || (*low == *high && !lowOpen && !highOpen);
}

TEST(DualConflicts, TheConflictIsWhereSomeFOfTheSweepCounts) {
    testing::DualRandom random(35);
    const auto value = [&](int low, int high) { return random.value(low, high); };
    int inDomain = 0, outside = 0, shadowed = 0;
    for (int i = 0; i < 300; ++i) {
        const testing::DualQuestion question = random.question();
        SCOPED_TRACE(question.description);
        const auto& [chain, tuple, sweep, limits, description] = question;
        exact::forEachDualRule(chain, tuple, sweep, limits,
                               [&](ConflictRule, const DualConditions<Rational>& conditions, std::size_t) {
                                   const exact::DualConflict<Rational> conflict = exact::dualConflictOf(conditions);
                                   for (int k = 0; k < 30; ++k) {
                                       const Rational p = value(-40, 140), q = value(-40, 140);
                                       const std::optional<Rational> margin = conflict.marginAt(p, q);
                                       const Rational step = value(0, 5) + Rational(1, 64);
                                       if (margin) {
                                           EXPECT_TRUE(someF(conditions, p, q, *margin + step)) << p << " " << q;
                                           EXPECT_FALSE(someF(conditions, p, q, *margin - step)) << p << " " << q;
                                           ++inDomain;
                                       } else {
                                           EXPECT_FALSE(someF(conditions, p, q, Rational(1000000))) << p << " " << q;
                                           ++outside;
                                       }
                                       bool inShadow = true;
                                       for (const Condition<Rational, 2>& c : conflict.shadow) {
                                           const Rational v = c.coefficient[0] * p + c.coefficient[1] * q + c.constant;
                                           inShadow = inShadow && (c.strict ? v > 0 : v >= 0);
                                       }
                                       EXPECT_EQ(inShadow, someF(conditions, p, q, 0)) << p << " " << q;
                                       shadowed += inShadow ? 1 : 0;
                                   }
                               });
    }
    EXPECT_GT(inDomain, 1000);
    EXPECT_GT(outside, 1000);
    EXPECT_GT(shadowed, 50);
}

}  // namespace
}  // namespace mixchart
