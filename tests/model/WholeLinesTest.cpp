// The whole numbers' predicates and envelope against GMP's rationals, at the edges of the bounds
// they claim and at near ties: a sign, an order or a crossing that a 128-bit product wrapped would
// show, as would a bound set looser than what the predicates hold.
#include "model/WholeLines.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "model/Envelope.h"
#include "model/Interval.h"
#include "model/LinearForms.h"

namespace mixchart {
namespace {

using exact::Wide;

Rational rational(Wide num, Wide den = 1) { return exact::wideRatioOf<Rational>(num, den); }
Rational valueOf(const whole::Point& x) { return rational(x.num, x.den); }
Line<Rational> lineOf(const whole::Line& line) {
    return {rational(line.slope, line.den), rational(line.intercept, line.den)};
}

// A whole number of magnitude below `limit`, its size spread over the bits (so that both small
// ones and ones at the limit come), of either sign unless `positive`.
Wide below(std::mt19937_64& random, Wide limit, bool positive = false) {
    const auto draw = [&] { return static_cast<Wide>(random() >> 1); };
    Wide wide = (draw() << 62) ^ draw();
    const auto magnitude = static_cast<int>(std::uniform_int_distribution<int>(1, 126)(random));
    wide = (wide & ((Wide(1) << magnitude) - 1)) % limit;
    if (positive) return wide == 0 ? 1 : wide;
    return random() % 2 == 0 ? wide : -wide;
}

whole::Line randomLine(std::mt19937_64& random) {
    return whole::Line::of(below(random, whole::coefficientLimit), below(random, whole::constantLimit),
                           below(random, whole::coefficientLimit, true));
}

whole::Point randomPoint(std::mt19937_64& random) {
    return {below(random, whole::pointLimit), below(random, whole::pointDenominatorLimit, true)};
}

int sign(const Rational& value) { return sgn(value); }

TEST(WholeLines, PredicatesAtTheBoundsAndAtNearTiesAreGmps) {
    std::mt19937_64 random(33);
    int ties = 0;
    for (int i = 0; i < 20000; ++i) {
        const whole::Line a = randomLine(random), b = randomLine(random);
        const whole::Point x = randomPoint(random), y = randomPoint(random);
        EXPECT_EQ(whole::compare(x, y), sign(valueOf(x) - valueOf(y)));
        EXPECT_EQ(x < y, valueOf(x) < valueOf(y));
        EXPECT_EQ(whole::differenceAt(a, b, x), sign(lineOf(a).at(valueOf(x)) - lineOf(b).at(valueOf(x))));
        EXPECT_EQ(whole::steeper(a, b), lineOf(a).slope > lineOf(b).slope);
        if (lineOf(a).slope == lineOf(b).slope) continue;
        // Where they cross, and a last unit to either side of it: a tie and the nearest non-ties.
        const whole::Point cross = whole::crossing(a, b);
        ASSERT_GT(cross.den, 0);
        ASSERT_LT(cross.num, whole::pointLimit);
        ASSERT_GT(cross.num, -whole::pointLimit);
        ASSERT_LT(cross.den, whole::pointDenominatorLimit);
        EXPECT_EQ(lineOf(a).at(valueOf(cross)), lineOf(b).at(valueOf(cross)));
        EXPECT_EQ(whole::differenceAt(a, b, cross), 0);
        for (const Wide step : {Wide(-1), Wide(1)}) {
            const whole::Point near{cross.num + step, cross.den};
            if (!(-whole::pointLimit < near.num && near.num < whole::pointLimit)) continue;
            EXPECT_EQ(whole::differenceAt(a, b, near), sign(lineOf(a).at(valueOf(near)) - lineOf(b).at(valueOf(near))));
            EXPECT_EQ(whole::compare(near, cross), static_cast<int>(step));
            ++ties;
        }
    }
    EXPECT_GT(ties, 10000);
}

// The rational answer of the same conditions: the elimination, the domain and the lines as GMP's
// rationals take them, and the envelope as Envelope.h forms it, with values.
struct RationalConflict {
    Interval<Rational> domain;
    std::vector<Line<Rational>> lines;
};

std::optional<RationalConflict> rationalConflictOf(const whole::Conditions& conditions,
                                                   const Interval<Rational>& range) {
    std::vector<Condition<Rational, 3>> all;
    for (std::size_t k = 0; k < conditions.size; ++k) {
        const whole::Condition& c = conditions.items[k];
        all.push_back({{rational(c.f), rational(c.p), rational(c.t)}, rational(c.constant), c.strict});
    }
    RationalConflict conflict{range, {}};
    for (const Condition<Rational, 2>& c : withoutFirst<Rational, 3>(all)) {
        if (sgn(c.coefficient[1]) == 0) {
            conflict.domain.meet(c.coefficient[0], c.constant, c.strict);
        } else {
            conflict.lines.push_back({-c.coefficient[0] / c.coefficient[1], -c.constant / c.coefficient[1]});
        }
    }
    if (conflict.domain.empty()) return std::nullopt;
    return conflict;
}

// A rule-like set of conditions: F within a sweep, F against P within a margin t on both sides,
// and now and then a condition on P alone; its numbers drawn below `coefficients` and `constants`,
// some of them repeated a last unit apart from the one before (near ties between conflicts).
whole::Conditions randomConditions(std::mt19937_64& random, Wide coefficients, Wide constants,
                                   const whole::Conditions* before) {
    whole::Conditions c;
    const auto add = [&](Wide f, Wide p, Wide t, Wide constant, bool strict) {
        c.items[c.size++] = {f, p, t, constant, strict};
    };
    const Wide from = below(random, constants), width = below(random, constants, true);
    add(1, 0, 0, -from, false);
    add(-1, 0, 0, from + width, false);
    const Wide f = below(random, coefficients), p = below(random, coefficients), t = below(random, coefficients, true),
               guard = below(random, constants);
    add(f, p, t, guard, false);
    add(-f, -p, t, guard, random() % 4 == 0);
    if (random() % 2 == 0)
        add(below(random, coefficients), below(random, coefficients), 0, below(random, constants), true);
    if (before != nullptr && random() % 3 == 0) {
        c = *before;
        whole::Condition& moved = c.items[random() % c.size];
        moved.constant += random() % 2 == 0 ? 1 : -1;
    }
    return c;
}

TEST(WholeLines, TheEnvelopeIsGmpsNodeForNodeOrOverflowIsSaid) {
    std::mt19937_64 random(34);
    int compared = 0, beyond = 0;
    for (int i = 0; i < 800; ++i) {
        // Pre-elimination numbers within what the elimination takes (2^31, 2^90), from small ones
        // to ones whose eliminated conditions are beyond the whole numbers' bounds.
        const int tier = i % 4;
        const Wide coefficients = Wide(1) << (tier == 0 ? 5 : tier == 1 ? 8 : tier == 2 ? 7 : 20);
        const Wide constants = Wide(1) << (tier == 0 ? 20 : tier == 1 ? 45 : tier == 2 ? 56 : 80);
        const Wide p1 = below(random, constants), p2 = p1 + below(random, constants, true);
        const whole::Interval range{{p1, 1}, {p2, 1}};
        const Interval<Rational> exactRange{rational(p1), rational(p2)};
        std::vector<whole::Conflict> conflicts;
        std::vector<whole::Line> lines;
        std::vector<RationalConflict> exact;
        std::optional<whole::Conditions> last;
        try {
            for (int k = 0; k < 12; ++k) {
                const whole::Conditions conditions =
                    randomConditions(random, coefficients, constants, last ? &*last : nullptr);
                last = conditions;
                const std::optional<whole::Conflict> found = whole::conflictOf(conditions, range, lines);
                const std::optional<RationalConflict> expected = rationalConflictOf(conditions, exactRange);
                ASSERT_EQ(found.has_value(), expected.has_value());
                if (!found) continue;
                EXPECT_EQ(valueOf(found->domain.low), expected->domain.low);
                EXPECT_EQ(valueOf(found->domain.high), expected->domain.high);
                EXPECT_EQ(found->domain.lowOpen, expected->domain.lowOpen);
                EXPECT_EQ(found->domain.highOpen, expected->domain.highOpen);
                conflicts.push_back(*found);
                exact.push_back(*expected);
            }
        } catch (const exact::Overflow&) {
            ++beyond;
            continue;
        }
        const std::vector<whole::Node> nodes = whole::leastOf(conflicts, lines, range.low, range.high);
        std::vector<Envelope<Rational>> envelopes;
        for (const RationalConflict& conflict : exact) {
            envelopes.push_back(largestOf(conflict.domain, conflict.lines, exactRange.low, exactRange.high));
        }
        const Envelope<Rational> expected = leastOf(std::move(envelopes), exactRange.low, exactRange.high);
        ASSERT_EQ(nodes.size(), expected.size());
        for (std::size_t k = 0; k < nodes.size(); ++k) {
            const Rational x = valueOf(nodes[k].x);
            EXPECT_EQ(x, expected[k].x);
            EXPECT_EQ(nodes[k].value != nullptr, expected[k].value.has_value());
            if (nodes[k].value && expected[k].value) {
                EXPECT_EQ(lineOf(*nodes[k].value).at(x), *expected[k].value);
            }
            EXPECT_EQ(nodes[k].next != nullptr, expected[k].next.has_value());
            if (nodes[k].next && expected[k].next) {
                EXPECT_EQ(lineOf(*nodes[k].next), *expected[k].next);
            }
        }
        ++compared;
    }
    EXPECT_GT(compared, 300) << compared;
    EXPECT_GT(beyond, 100) << beyond;
}

}  // namespace
}  // namespace mixchart
