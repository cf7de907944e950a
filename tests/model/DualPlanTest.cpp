// The dual-conversion plan against the reference worked out from the physics at single plans: in
// random chains, every zone's interior is clear (margin above 0, at most the zone's largest),
// just outside an edge that a tuple makes that tuple counts, each zone's and the best's margin is
// the reference's at the plan named, no sampled plan beats the best, and every sampled plan that
// is clear lies in a zone.
#include "model/DualPlan.h"
#include "model/Plan.h"

#include <gtest/gtest.h>

#include <functional>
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

    // The chain in dB: a limit and an unlisted level that leave some tuples clear with no filter
    // and some not; the swept side's filter the ideal passband or a mask of a few points about the
    // frequencies there, the IF1 node's its window, its passband or a mask about IF1.
    Chain decibelChain() {
        Chain c = chain();
        DualInputs& in = c.inputs;
        DecibelInputs& decibels = in.decibels.emplace();
        decibels.unlisted = value(-40, -10);
        decibels.limit = value(-60, -20);
        // A preselector's shape: a few dB across [low, high], skirts of tens of dB beyond, a point
        // or two more on each side.
        const auto mask = [&](const Rational& low, const Rational& high) {
            Mask m;
            Rational f = low - value(4, 12) * integer(1, 2);
            for (int k = integer(0, 1); k < 2; ++k) {
                m.points.push_back({f, value(20, 60)});
                f += value(2, 6);
            }
            if (f < low) f = low;
            m.points.push_back({f, value(0, 6)});
            f = std::max(Rational(f + value(1, 4)), high);
            m.points.push_back({f, value(0, 6)});
            for (int k = integer(0, 1); k < 2; ++k) {
                f += value(2, 8);
                m.points.push_back({f, value(20, 60)});
            }
            return m;
        };
        if (in.passbands.empty() || integer(0, 1) == 0) {
            in.passbands.clear();
            const bool input = c.stage2.side == SpurSide::input;
            for (const auto& [a, b] : in.sweeps) {
                decibels.masks.push_back(input ? mask(a, b) : mask(in.qMin, in.qMax + value(0, 40)));
            }
            if (integer(0, 1) == 0) decibels.masks.resize(1);
            c.description += " swept mask";
        }
        if (integer(0, 2) == 0) {
            in.if1Window.reset();
            in.if1Passband.reset();
            in.if1Mask = mask(in.pMin, in.pMax);
            c.description += " IF1 mask";
        }
        c.description += " limit " + std::to_string(decibels.limit.get_d()) + " unlisted " +
                         std::to_string(decibels.unlisted.get_d());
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

// How much of each kind the checks saw, so that a test can say it saw enough.
struct Seen {
    int withZones = 0, interior = 0, outside = 0, clear = 0, approached = 0;
};

// Whether the margin tends to `expected` as `at` is approached from the zone: along some way
// from `at` (to a vertex of the zone or to a sampled plan of it), on which it is linear near
// `at`, so two plans close by say exactly what it tends to.
bool approaches(const std::function<std::optional<Rational>(const DualPoint&)>& margin, const DualZone& zone,
                const DualPoint& at, const Rational& expected, ChainRandom& random) {
    std::vector<DualPoint> towards;
    for (const DualRing& ring : zone.rings) towards.insert(towards.end(), ring.begin(), ring.end());
    const geometry::Extent extent = geometry::extentOf(zone.rings[0]);
    for (int k = 0; k < 64; ++k) towards.push_back(random.within(extent.pMin, extent.pMax, extent.qMin, extent.qMax));
    for (const DualPoint& to : towards) {
        if (to == at || sideOf(zone, to) < 0) continue;
        const Rational step(1, 1 << 24);
        const DualPoint near{at.p + (to.p - at.p) * step, at.q + (to.q - at.q) * step};
        const DualPoint nearer{at.p + (to.p - at.p) * step / 2, at.q + (to.q - at.q) * step / 2};
        if (sideOf(zone, near) < 0 || sideOf(zone, nearer) < 0) continue;
        const std::optional<Rational> a = margin(nearer), b = margin(near);
        if (a && b && 2 * *a - *b == expected) return true;
    }
    return false;
}

// A chain's plan against the reference: each zone's outline and area, its largest margin the
// reference's at its plan (or what the margin tends to there, when only approached), sampled
// plans inside it clear and no better; just outside each named edge, its tuple counts; the best's
// margin the reference's, its limit's too, and no sampled plan better; every clear sampled plan in
// a zone.
void checkAgainstReference(const Chain& c, ChainRandom& random, Seen& seen) {
    const DualPlan plan = solveDual(c.stage1, c.stage2, c.inputs);
    const auto tuples = reference::everyTuple(c.stage1, c.stage2, c.maxOrder1, c.maxOrder2);
    const std::function<std::optional<Rational>(const DualPoint&)> margin = [&](const DualPoint& x) {
        return reference::marginAt(c.stage1, c.stage2, c.inputs, tuples, x.p, x.q);
    };
    const DualInputs& in = c.inputs;
    if (!plan.admissible) {
        for (int k = 0; k < 20; ++k) {
            const DualPoint x = random.within(in.pMin, in.pMax, in.qMin, in.qMax);
            EXPECT_FALSE(reference::admissibleAt(c.stage1, c.stage2, in, x.p, x.q));
        }
        return;
    }
    seen.withZones += plan.zones.empty() ? 0 : 1;
    // The margin at a plan, or what it tends to there.
    const auto reaches = [&](const DualZone& zone, const DualPoint& at, const Rational& expected, bool open) {
        if (margin(at) == expected) return true;
        if (!open) return false;
        ++seen.approached;
        return approaches(margin, zone, at, expected, random);
    };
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
            EXPECT_TRUE(reaches(zone, zone.at, *zone.margin, zone.open))
                << "zone margin " << zone.margin->get_d() << " at " << zone.at.p.get_d() << "," << zone.at.q.get_d();
        }
        EXPECT_GE(sideOf(zone, zone.at), 0);
        const geometry::Extent extent = geometry::extentOf(zone.rings[0]);
        for (int k = 0; k < 12; ++k) {
            const DualPoint x = random.within(extent.pMin, extent.pMax, extent.qMin, extent.qMax);
            if (sideOf(zone, x) <= 0) continue;
            ++seen.interior;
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
                ++seen.outside;
                const std::optional<Rational> m = reference::tupleMarginAt(
                    c.stage1, c.stage2, in, limit->tuple, static_cast<std::size_t>(limit->sweep - 1), x.p, x.q);
                EXPECT_TRUE(m && *m <= 0) << "edge " << e << " of ring " << r;
            }
        }
    }
    // The best: the reference's margin there (or what it tends to), and no sampled plan better.
    if (plan.best) {
        const DualBest& best = *plan.best;
        const DualZone* zone = nullptr;
        for (const DualZone& z : plan.zones) {
            if (z.margin == best.margin && z.at == best.at) zone = &z;
        }
        if (zone) {
            EXPECT_TRUE(reaches(*zone, best.at, best.margin, best.open));
        } else {
            EXPECT_EQ(margin(best.at), best.margin);
        }
        if (!best.open) {
            EXPECT_EQ(reference::tupleMarginAt(c.stage1, c.stage2, in, best.limit.tuple,
                                               static_cast<std::size_t>(best.limit.sweep - 1), best.at.p, best.at.q),
                      best.margin);
        }
    }
    for (int k = 0; k < 30; ++k) {
        const DualPoint x = random.within(in.pMin, in.pMax, in.qMin, in.qMax);
        if (!reference::admissibleAt(c.stage1, c.stage2, in, x.p, x.q)) continue;
        const std::optional<Rational> m = margin(x);
        if (plan.best && m) {
            EXPECT_LE(*m, plan.best->margin);
        }
        if (!m || *m > 0) {
            ++seen.clear;
            bool inZone = false;
            for (const DualZone& zone : plan.zones) inZone = inZone || sideOf(zone, x) >= 0;
            EXPECT_TRUE(inZone) << x.p.get_d() << "," << x.q.get_d();
        }
    }
}

TEST(DualPlan, AgreesWithTheReferenceAtEveryPlanTested) {
    ChainRandom random(33);
    Seen seen;
    for (int i = 0; i < 50; ++i) {
        const Chain c = random.chain();
        SCOPED_TRACE(c.description);
        checkAgainstReference(c, random, seen);
    }
    EXPECT_GT(seen.withZones, 12);
    EXPECT_GT(seen.interior, 300);
    EXPECT_GT(seen.outside, 80);
    EXPECT_GT(seen.clear, 200);
}

TEST(DualPlan, InDecibelsAgreesWithTheReferenceAtEveryPlanTested) {
    ChainRandom random(35);
    Seen seen;
    for (int i = 0; i < 40; ++i) {
        const Chain c = random.decibelChain();
        SCOPED_TRACE(c.description);
        checkAgainstReference(c, random, seen);
    }
    EXPECT_GT(seen.withZones, 10);
    EXPECT_GT(seen.interior, 200);
    EXPECT_GT(seen.outside, 60);
    EXPECT_GT(seen.clear, 150);
    EXPECT_GT(seen.approached, 0);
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
    // plan's, in frequency and in dB.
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
        // Every other chain in dB, its preselectors masks: the same limit and masks for both.
        if (i % 2 == 1) {
            DecibelInputs& decibels = c.inputs.decibels.emplace();
            decibels.limit = random.value(-60, -20);
            decibels.unlisted = random.value(-40, -10);
            for (const Passband& band : c.inputs.passbands) {
                Mask mask;
                mask.points = {{band.low - random.value(2, 6), random.value(20, 60)},
                               {band.low, random.value(0, 3)},
                               {band.high, random.value(0, 3)},
                               {band.high + random.value(2, 6), random.value(20, 60)}};
                decibels.masks.push_back(mask);
            }
            c.inputs.passbands.clear();
        }
        SCOPED_TRACE("stage 1 type " + std::to_string(type1) + " fixed " + std::to_string(static_cast<int>(fixed1)) +
                     (c.inputs.decibels ? " in dB" : ""));
        const DualPlan dual = solveDual(c.stage1, c.stage2, c.inputs);
        PlanInputs inputs{.fixedMin = c.inputs.pMin,
                          .fixedMax = c.inputs.pMax,
                          .sweeps = c.inputs.sweeps,
                          .guard = c.inputs.guard,
                          .passband = c.inputs.passband,
                          .minOrder = c.inputs.minOrder1,
                          .maxOrder = c.inputs.maxOrder1,
                          .passbands = c.inputs.passbands,
                          .decibels = c.inputs.decibels};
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
