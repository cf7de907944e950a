// The dual-conversion plan against the reference worked out from the physics at single plans: in
// random chains, every zone's interior is clear (margin above 0, at most the zone's largest),
// just outside an edge that a tuple makes that tuple counts, each zone's and the best's margin is
// the reference's at the plan named, no sampled plan beats the best, and every sampled plan that
// is clear lies in a zone.
#include "model/DualPlan.h"
#include "model/Plan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "DualReference.h"
#include "MixerAnswers.h"

namespace mixchart {
namespace {

using testing::FixedPort;

struct Chain {
    MixerDescription stage1, stage2;
    DualInputs inputs;
    int maxOrder1, maxOrder2;
    std::string description;
};

class ChainRandom {
public:
    explicit ChainRandom(unsigned seed) : random_(seed) {}

    int integer(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    Rational value(int low, int high, int den = 4) {
        Rational v(integer(low * den, high * den), den);
        v.canonicalize();
        return v;
    }

    // A receiver or a transmitter of two stages of random types: stage 1's IF1 (or LO1) in tens,
    // stage 2's IF2 (or LO2) in units, sweeps of a few units.
    Chain chain() {
        Chain c;
        const int type1 = integer(1, 5), type2 = integer(1, 5);
        const FixedPort fixed1 = integer(0, 2) == 0 ? FixedPort::lo : FixedPort::out;
        const FixedPort fixed2 = integer(0, 2) == 0 ? FixedPort::lo : FixedPort::out;
        c.maxOrder1 = integer(2, 3);
        c.maxOrder2 = integer(2, 3);
        c.stage1 = testing::mixerOf(static_cast<float>(type1), fixed1, 100, 2, static_cast<float>(c.maxOrder1),
                                    ProductSet::all);
        c.stage2 = testing::mixerOf(static_cast<float>(type2), fixed2, 10, 2, static_cast<float>(c.maxOrder2),
                                    ProductSet::all);
        DualInputs& in = c.inputs;
        in.minOrder1 = in.minOrder2 = 2;
        in.maxOrder1 = c.maxOrder1;
        in.maxOrder2 = c.maxOrder2;
        in.pMin = value(30, 60);
        in.pMax = in.pMin + value(20, 60);
        in.qMin = value(1, 4);
        in.qMax = in.qMin + value(3, 12);
        const int sweeps = integer(1, 2);
        for (int s = 0; s < sweeps; ++s) {
            const Rational a = value(5, 25);
            in.sweeps.push_back({a, a + value(1, 4)});
        }
        in.guard = value(0, 1, 8);
        if (integer(0, 1) == 0) {
            for (const auto& [a, b] : in.sweeps) in.passbands.push_back({a - value(0, 2), b + value(0, 2)});
        }
        const int node = integer(0, 2);
        if (node == 1) in.if1Window = value(1, 6);
        if (node == 2) {
            const Rational low = in.pMin + value(-10, 10);
            in.if1Passband = Passband{low, low + value(10, 40)};
        }
        c.description = "types " + std::to_string(type1) + "/" + std::to_string(type2) + " fixed " +
                        std::to_string(static_cast<int>(fixed1)) + "/" + std::to_string(static_cast<int>(fixed2)) +
                        " orders " + std::to_string(c.maxOrder1) + "/" + std::to_string(c.maxOrder2) + " node " +
                        std::to_string(node);
        return c;
    }

    // A plan in the box, on a fine grid of its own.
    DualPoint within(const Rational& p0, const Rational& p1, const Rational& q0, const Rational& q1) {
        const int steps = 1 << 12;
        Rational u(integer(0, steps), steps), v(integer(0, steps), steps);
        u.canonicalize();
        v.canonicalize();
        return {p0 + u * (p1 - p0), q0 + v * (q1 - q0)};
    }

private:
    std::mt19937 random_;
};

// 1 strictly inside the ring, 0 on it, -1 outside: the test's own crossing count.
int sideOf(const DualRing& ring, const DualPoint& x) {
    int crossings = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const DualPoint& a = ring[i];
        const DualPoint& b = ring[(i + 1) % ring.size()];
        const Rational cross = (b.p - a.p) * (x.q - a.q) - (b.q - a.q) * (x.p - a.p);
        if (cross == 0 && std::min(a.p, b.p) <= x.p && x.p <= std::max(a.p, b.p) && std::min(a.q, b.q) <= x.q &&
            x.q <= std::max(a.q, b.q)) {
            return 0;
        }
        if ((a.q <= x.q) != (b.q <= x.q)) {
            const bool upward = b.q > a.q;
            if ((cross > 0) == upward) ++crossings;
        }
    }
    return crossings % 2 == 1 ? 1 : -1;
}

// 1 strictly inside the zone, 0 on an edge, -1 outside.
int sideOf(const DualZone& zone, const DualPoint& x) {
    int side = sideOf(zone.rings[0], x);
    for (std::size_t h = 1; h < zone.rings.size() && side > 0; ++h) side = std::min(side, -sideOf(zone.rings[h], x));
    return side;
}

Rational doubledArea(const DualRing& ring) {
    Rational area = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const DualPoint& a = ring[i];
        const DualPoint& b = ring[(i + 1) % ring.size()];
        area += a.p * b.q - b.p * a.q;
    }
    return area;
}

TEST(DualPlan, AgreesWithTheReferenceAtEveryPlanTested) {
    ChainRandom random(33);
    int withZones = 0, interior = 0, outside = 0, clear = 0;
    for (int i = 0; i < 50; ++i) {
        const Chain c = random.chain();
        SCOPED_TRACE(c.description);
        const DualPlan plan = solveDual(c.stage1, c.stage2, c.inputs);
        const auto tuples = reference::everyTuple(c.stage1, c.stage2, c.maxOrder1, c.maxOrder2);
        const auto margin = [&](const DualPoint& x) {
            return reference::marginAt(c.stage1, c.stage2, c.inputs, tuples, x.p, x.q);
        };
        const DualInputs& in = c.inputs;
        if (!plan.admissible) {
            for (int k = 0; k < 20; ++k) {
                const DualPoint x = random.within(in.pMin, in.pMax, in.qMin, in.qMax);
                EXPECT_FALSE(reference::admissibleAt(c.stage1, c.stage2, in, x.p, x.q));
            }
            continue;
        }
        withZones += plan.zones.empty() ? 0 : 1;
        for (const DualZone& zone : plan.zones) {
            // The outline counter-clockwise, the holes clockwise, the area theirs.
            Rational area = doubledArea(zone.rings[0]) / 2;
            EXPECT_GT(area, 0);
            for (std::size_t h = 1; h < zone.rings.size(); ++h) {
                EXPECT_LT(doubledArea(zone.rings[h]), 0);
                area += doubledArea(zone.rings[h]) / 2;
            }
            EXPECT_EQ(zone.area, area);
            if (zone.margin) {
                EXPECT_EQ(margin(zone.at), zone.margin);
            }
            EXPECT_GE(sideOf(zone, zone.at), 0);
            Rational p0 = zone.rings[0][0].p, p1 = p0, q0 = zone.rings[0][0].q, q1 = q0;
            for (const DualPoint& v : zone.rings[0]) {
                p0 = std::min(p0, v.p);
                p1 = std::max(p1, v.p);
                q0 = std::min(q0, v.q);
                q1 = std::max(q1, v.q);
            }
            for (int k = 0; k < 16; ++k) {
                const DualPoint x = random.within(p0, p1, q0, q1);
                if (sideOf(zone, x) <= 0) continue;
                ++interior;
                const std::optional<Rational> m = margin(x);
                ASSERT_TRUE(!m || *m > 0) << x.p.get_d() << "," << x.q.get_d() << " margin " << m->get_d();
                if (zone.margin) {
                    EXPECT_LE(*m, *zone.margin);
                }
            }
            // Just outside each edge a tuple makes, that tuple counts.
            for (std::size_t r = 0; r < zone.rings.size(); ++r) {
                const DualRing& ring = zone.rings[r];
                for (std::size_t e = 0; e < ring.size(); ++e) {
                    const std::optional<DualLimit>& limit = zone.edges[r][e];
                    if (!limit) continue;
                    const DualPoint& a = ring[e];
                    const DualPoint& b = ring[(e + 1) % ring.size()];
                    const Rational step(1, 1 << 20);
                    const DualPoint x{(a.p + b.p) / 2 + (b.q - a.q) * step, (a.q + b.q) / 2 - (b.p - a.p) * step};
                    ++outside;
                    const auto chain = reference::chainAt(c.stage1, c.stage2, x.p, x.q);
                    const std::size_t s = static_cast<std::size_t>(limit->sweep - 1);
                    const reference::Filters filters{in.guard, in.passbandOf(s), in.if1Window, in.if1Passband};
                    const std::optional<Rational> m =
                        reference::tupleMargin(chain, limit->tuple, in.sweeps[s], filters);
                    EXPECT_TRUE(m && *m <= 0) << "edge " << e << " of ring " << r;
                }
            }
        }
        // The best: the reference's margin there, and no sampled plan better.
        if (plan.best) {
            EXPECT_EQ(margin(plan.best->at), plan.best->margin);
            const auto chain = reference::chainAt(c.stage1, c.stage2, plan.best->at.p, plan.best->at.q);
            const DualLimit& limit = plan.best->limit;
            const std::size_t s = static_cast<std::size_t>(limit.sweep - 1);
            const reference::Filters filters{in.guard, in.passbandOf(s), in.if1Window, in.if1Passband};
            EXPECT_EQ(reference::tupleMargin(chain, limit.tuple, in.sweeps[s], filters), plan.best->margin);
        }
        for (int k = 0; k < 40; ++k) {
            const DualPoint x = random.within(in.pMin, in.pMax, in.qMin, in.qMax);
            if (!reference::admissibleAt(c.stage1, c.stage2, in, x.p, x.q)) continue;
            const std::optional<Rational> m = margin(x);
            if (plan.best && m) {
                EXPECT_LE(*m, plan.best->margin);
            }
            if (!m || *m > 0) {
                ++clear;
                bool inZone = false;
                for (const DualZone& zone : plan.zones) inZone = inZone || sideOf(zone, x) >= 0;
                EXPECT_TRUE(inZone) << x.p.get_d() << "," << x.q.get_d();
            }
        }
    }
    EXPECT_GT(withZones, 12);
    EXPECT_GT(interior, 400);
    EXPECT_GT(outside, 80);
    EXPECT_GT(clear, 250);
}

// The zones' cross-section at Q = q, merged: where each ring crosses the row (q at no vertex),
// by the even-odd rule, and intervals that touch joined.
std::vector<std::pair<Rational, Rational>> rowOf(const std::vector<DualZone>& zones, const Rational& q) {
    std::vector<std::pair<Rational, Rational>> intervals;
    for (const DualZone& zone : zones) {
        std::vector<Rational> crossings;
        for (const DualRing& ring : zone.rings) {
            for (std::size_t i = 0; i < ring.size(); ++i) {
                const DualPoint& a = ring[i];
                const DualPoint& b = ring[(i + 1) % ring.size()];
                if ((a.q < q) != (b.q < q)) crossings.push_back(a.p + (q - a.q) * (b.p - a.p) / (b.q - a.q));
            }
        }
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t k = 0; k + 1 < crossings.size(); k += 2)
            intervals.emplace_back(crossings[k], crossings[k + 1]);
    }
    std::sort(intervals.begin(), intervals.end());
    std::vector<std::pair<Rational, Rational>> merged;
    for (const auto& interval : intervals) {
        if (!merged.empty() && interval.first <= merged.back().second) {
            merged.back().second = std::max(merged.back().second, interval.second);
        } else {
            merged.push_back(interval);
        }
    }
    return merged;
}

TEST(DualPlan, WithStageTwoItsWantedProductAloneEachRowIsStageOnesPlan) {
    // Stage 1 of the designed set (no birdies, which stage 2 could fold through zero) with its
    // spurs on the input side, as the chain's are (its output or, for a down-converter, its LO
    // fixed), stage 2 a down-converter that keeps only its wanted product, no IF1 filter: a tuple
    // is stage 1's product met at IF1 itself, so along every row Q = q the zones are stage 1's
    // plan's.
    ChainRandom random(34);
    int rows = 0, zones = 0;
    for (int i = 0; i < 60; ++i) {
        Chain c = random.chain();
        const FixedPort fixed1 = random.integer(0, 1) == 0 ? FixedPort::out : FixedPort::lo;
        const int type1 = random.integer(1, fixed1 == FixedPort::lo ? 2 : 5);
        c.stage1 = testing::mixerOf(static_cast<float>(type1), fixed1, 100, 2, static_cast<float>(c.maxOrder1),
                                    ProductSet::difference);
        c.stage2 = testing::mixerOf(1, FixedPort::out, 1, 2, 3, ProductSet::all);
        c.stage2.box = ProductBox{0, 0};  // nothing of the set: the wanted pair alone
        c.inputs.if1Window.reset();
        c.inputs.if1Passband.reset();
        // Each sweep behind a preselector wider than it, so that the passband closes plans too.
        c.inputs.passbands.clear();
        for (const auto& [a, b] : c.inputs.sweeps)
            c.inputs.passbands.push_back({a - random.value(1, 8), b + random.value(1, 8)});
        c.inputs.qMin = Rational(1, 10);
        c.inputs.qMax = Rational(1, 2);
        SCOPED_TRACE("stage 1 type " + std::to_string(type1) + " fixed " + std::to_string(static_cast<int>(fixed1)));
        const DualPlan dual = solveDual(c.stage1, c.stage2, c.inputs);
        PlanInputs inputs{.fixedMin = c.inputs.pMin,
                          .fixedMax = c.inputs.pMax,
                          .sweeps = c.inputs.sweeps,
                          .guard = c.inputs.guard,
                          .passband = c.inputs.passband,
                          .minOrder = c.inputs.minOrder1,
                          .maxOrder = c.inputs.maxOrder1,
                          .passbands = c.inputs.passbands};
        const Plan plan = solvePlan(c.stage1, inputs);
        std::vector<std::pair<Rational, Rational>> expected;
        for (const PlanZone& zone : plan.zones) expected.emplace_back(zone.from, zone.to);
        zones += static_cast<int>(expected.size());
        for (int k = 0; k < 3; ++k) {
            Rational q(random.integer(1, 999), 1000);
            q.canonicalize();
            q = c.inputs.qMin + q * (c.inputs.qMax - c.inputs.qMin) + Rational(1, 1 << 22);
            EXPECT_EQ(rowOf(dual.zones, q), expected) << "at Q = " << q.get_d();
            ++rows;
        }
    }
    EXPECT_GT(zones, 30);
    EXPECT_EQ(rows, 180);
}

}  // namespace
}  // namespace mixchart
