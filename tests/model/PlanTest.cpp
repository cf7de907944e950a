// The plan's zones: hand-worked textbook cases, an exact reference that projects each product's
// conflict region of the (F, P) plane by enumerating its vertices, and the bands at the zones'
// and the gaps' midpoints.
#include "model/Plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <tuple>

#include "MixerAnswers.h"
#include "PlanReference.h"

namespace mixchart {

[[maybe_unused]] static void PrintTo(const ClosingProduct& limit, std::ostream* out) {
    *out << "(" << limit.product.n << ", " << limit.product.m << ") sweep " << limit.sweep << " rule "
         << static_cast<int>(limit.rule);
}

[[maybe_unused]] static void PrintTo(const PlanZone& zone, std::ostream* out) {
    const auto limit = [&](const std::optional<ClosingProduct>& l) {
        if (l) {
            PrintTo(*l, out);
        } else {
            *out << "none";
        }
    };
    *out << "[" << zone.from << " ";
    limit(zone.fromLimit);
    *out << ", " << zone.to << " ";
    limit(zone.toLimit);
    *out << "]";
}

namespace {

// The plan's zones without their largest margins: their ends and the products that close them.
std::vector<PlanZone> planZones(const MixerDescription& mixer, const PlanInputs& inputs) {
    std::vector<PlanZone> zones = solvePlan(mixer, inputs).zones;
    for (PlanZone& zone : zones) {
        zone.at = 0;
        zone.margin.reset();
        zone.open = false;
    }
    return zones;
}

using testing::FixedPort;
using testing::mixerOf;
using testing::mixerState;

using namespace reference;  // NOLINT: the reference's physics, throughout

ClosingProduct limit(int n, int m, int sweep, ConflictRule rule) {
    return {{static_cast<std::int16_t>(n), static_cast<std::int16_t>(m)}, sweep, rule};
}

// Hand-worked cases. Type 1 with the output fixed, the receiver's IF choice: Fout = Fin - Flo, so
// with IF P and RF F the LO is F - P (admissible while P < F) and a product (N, M) is heard at
// Fx = (P - M (F - P)) / N. The RF band is 100 to 120 (bandwidth 20) and a preselector passes
// exactly it.
struct Worked {
    const char* what;
    MixerDescription mixer;
    PlanInputs inputs;
    std::vector<PlanZone> zones;
};

MixerDescription boxed(MixerDescription mixer, ProductBox box) {
    mixer.box = box;
    return mixer;
}

std::vector<Worked> workedCases() {
    const ProductSet all = ProductSet::all, difference = ProductSet::difference;
    const Passband rf{100, 120};
    const std::vector<Sweep> band{{100, 120}};
    return {
        // Order 2 of the designed set: the image (-1, 1) at F - 2P passes the preselector for
        // some F when B - 2P >= A: every IF up to half the bandwidth, 10. Its offset -2P is never
        // within a guard of 0. Above 100 the LO F - P is not above zero at F = 100: the zone ends
        // there, where plans stop, and names nothing.
        {"the image closes IFs below half the RF bandwidth",
         mixerOf(1, FixedPort::out, 1, 2, 2, difference),
         planInputs(1, 150, band, 0, rf, 2, 2),
         {{10, 100, limit(-1, 1, 1, ConflictRule::passband), std::nullopt}}},
        // Order 4 within |N|, |M| <= 2: the half-IF (2, -2) at F - P/2 passes it up to twice the
        // bandwidth, 40; (-2, 2) at F - 3P/2 only up to 40/3. Offsets -P/2 and -3P/2, never 0.
        {"the half-IF closes IFs below twice the RF bandwidth",
         boxed(mixerOf(1, FixedPort::out, 1, 4, 4, difference), {2, 2}),
         planInputs(1, 99, band, 0, rf, 4, 4),
         {{40, 99, limit(2, -2, 1, ConflictRule::passband), std::nullopt}}},
        // No preselector, order 2 of all, guard 0. The birdies (0, -+2), |2 (F - P) - P| = 0,
        // close P from 200/3 to 80, the first of the pair in enumeration order naming both ends.
        // (1, 1) at 2P - F meets F at P = F, from 100 to 120; (2, 0) at P/2 at P = 2F, 200 to
        // 240, beyond P2; (-1, 1) keeps the offset -2P; (-2, 0), (-1, -1) lie below zero.
        {"a birdie 2 LO = IF closes the IFs that put it in the window",
         mixerOf(1, FixedPort::out, 1, 2, 2, all),
         planInputs(1, 99, band, 0, std::nullopt, 2, 2),
         {{1, Rational(200) / 3, std::nullopt, limit(0, -2, 1, ConflictRule::birdie)},
          {80, 99, limit(0, -2, 1, ConflictRule::birdie), std::nullopt}}},
        // A passband from -50 to 0 passes the image F - 2P only where it is zero (P = F/2, from
        // 50 to 60), and a spur at zero is none: every P is free.
        {"a passband that reaches zero from below passes no spur",
         mixerOf(1, FixedPort::out, 1, 2, 2, difference),
         planInputs(1, 99, band, 0, Passband{-50, 0}, 2, 2),
         {{1, 99, std::nullopt, std::nullopt}}},
        // An IF above every RF puts the LO below zero: no plan at all.
        {"an inadmissible range",
         mixerOf(1, FixedPort::out, 1, 2, 2, all),
         planInputs(150, 200, band, 0, rf, 2, 2),
         {}},
    };
}

TEST(Plan, HandWorkedTextbookCases) {
    for (const Worked& c : workedCases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(planZones(c.mixer, c.inputs), c.zones);
    }
    const std::vector<Worked> cases = workedCases();
    const Worked& inadmissible = cases.back();
    EXPECT_FALSE(solvePlan(inadmissible.mixer, inadmissible.inputs).admissible.has_value());
}

std::vector<PlanZone> referenceZones(const Question& q) {
    const std::optional<Admissible> admissible = admissibleOf(q);
    if (!admissible) return {};
    const PlanInputs& in = q.inputs;
    const Wanted w = wantedOf(q.setup);
    std::vector<Forbidden> forbidden;
    int enumeration = 0;
    // The enumeration order of the products is the program's convention; which pairs count, and
    // where, is decided here.
    forEachProduct(
        q.products, static_cast<float>(in.minOrder.get_d()), static_cast<float>(in.maxOrder.get_d()), std::nullopt,
        [&](SpurProduct product) {
            ++enumeration;
            const int n = product.n, m = product.m;
            if (n == si(q.setup.type) && m == sl(q.setup.type)) return;
            for (std::size_t s = 0; s < in.sweeps.size(); ++s) {
                std::vector<std::pair<ConflictRule, std::vector<Constraint>>> rules;
                if (n == 0 && !outputSide(q.setup)) {
                    // Over admissible P the LO and the output are above zero.
                    const Line distance = w.lo * Rational(std::abs(m)) - w.out;
                    rules.push_back({ConflictRule::birdie, {{distance + in.guard}, {constant(in.guard) - distance}}});
                } else {
                    const Line fx = spurOf(q.setup, n, m);
                    rules.push_back(
                        {ConflictRule::window, {{fx, true}, {fx - swept + in.guard}, {swept - fx + in.guard}}});
                    if (const std::optional<Passband> passband = in.passbandOf(s)) {
                        rules.push_back(
                            {ConflictRule::passband,
                             {{fx, true}, {fx - constant(passband->low)}, {constant(passband->high) - fx}}});
                    }
                }
                addShadows(forbidden, in, s, enumeration, product, std::move(rules));
            }
        });
    return zonesFrom(in, *admissible, forbidden);
}

TEST(Plan, ReferenceAgreesOnWorkedCases) {
    // The reference itself, on the hand-worked answers.
    const Port setup{1, FixedPort::out};
    for (const Worked& c : workedCases()) {
        if (c.mixer.box) continue;  // the reference enumerates without a box
        SCOPED_TRACE(c.what);
        EXPECT_EQ(referenceZones({setup, c.mixer.products, c.inputs}), c.zones);
    }
}

TEST(Plan, ZonesEqualTheVertexReference) {
    std::mt19937 random(20261221);
    int inadmissible = 0, admissibilityEnds = 0, manyZones = 0, namedEnds = 0;
    for (int i = 0; i < 600; ++i) {
        const Question q = randomQuestion(random);
        SCOPED_TRACE(describe(q));
        const std::vector<PlanZone> expected = referenceZones(q);
        ASSERT_EQ(planZones(mixerFor(q), q.inputs), expected);
        if (!admissibleOf(q)) ++inadmissible;
        if (expected.size() >= 3) ++manyZones;
        for (const PlanZone& zone : expected) {
            const auto innerEnd = [&](const Rational& at) { return q.inputs.fixedMin < at && at < q.inputs.fixedMax; };
            if ((innerEnd(zone.from) && !zone.fromLimit) || (innerEnd(zone.to) && !zone.toLimit)) ++admissibilityEnds;
            namedEnds += static_cast<int>(zone.fromLimit.has_value()) + static_cast<int>(zone.toLimit.has_value());
        }
    }
    // The questions reach every kind of answer.
    EXPECT_GT(inadmissible, 10);
    EXPECT_GT(admissibilityEnds, 10);
    EXPECT_GT(manyZones, 20);
    EXPECT_GT(namedEnds, 300);
}

TEST(Plan, ZonesAreWhereTheBandsCoverEverySweep) {
    std::mt19937 random(42);
    int gaps = 0;
    for (int i = 0; i < 150; ++i) {
        const Question q = randomQuestion(random);
        SCOPED_TRACE(describe(q));
        const MixerDescription mixer = mixerFor(q);
        const std::vector<PlanZone> zones = planZones(mixer, q.inputs);
        const auto everySweepFree = [&](const Rational& p) {
            return std::all_of(q.inputs.sweeps.begin(), q.inputs.sweeps.end(), [&](const Sweep& sweep) {
                const BandInputs bands{.fixed = p,
                                       .sweepMin = sweep.first,
                                       .sweepMax = sweep.second,
                                       .guard = q.inputs.guard,
                                       .passband = q.inputs.passband,
                                       .minOrder = q.inputs.minOrder,
                                       .maxOrder = q.inputs.maxOrder};
                return spurFreeBands(mixer, bands) == std::vector<Band>{{sweep.first, sweep.second}};
            });
        };
        for (std::size_t z = 0; z < zones.size(); ++z) {
            EXPECT_TRUE(everySweepFree((zones[z].from + zones[z].to) / 2)) << "zone " << z;
            if (z + 1 < zones.size() && zones[z].to < zones[z + 1].from) {
                ++gaps;
                EXPECT_FALSE(everySweepFree((zones[z].to + zones[z + 1].from) / 2)) << "gap after zone " << z;
            }
        }
    }
    EXPECT_GT(gaps, 20);
}

}  // namespace
}  // namespace mixchart

namespace mixchart {
namespace {

TEST(Plan, TheMarginIsAboveZeroInTheZonesOnlyAndNamesItsProduct) {
    // Type 1 with the output P fixed (the LO is F - P), the RF band 100 to 120 with a preselector
    // of the same band, guard 5, within the box |N|, |M| <= 1: only the image (-1, 1) at
    // Fx = F - 2P can count; (1, 1) at 2P - F and (-1, -1) at -F stay at or below zero. Its window
    // distance is |-2P| - 5; its passband margin is that of [100 - 2P, 120 - 2P] against [100, 120]:
    // 2P - 20 from P = 5 on (where its top leaves the band), and minus the depth of the band's
    // middle, -10, below it.
    MixerDescription mixer = testing::mixerOf(1, testing::FixedPort::out, 30, 2, 2, ProductSet::all);
    mixer.box = ProductBox{1, 1};
    PlanInputs inputs{.fixedMin = 1,
                      .fixedMax = 90,
                      .sweeps = {{100, 120}},
                      .guard = 5,
                      .passband = Passband{100, 120},
                      .minOrder = 2,
                      .maxOrder = 2};
    const ClosingProduct image{{-1, 1}, 1, ConflictRule::passband};
    for (const auto& [p, margin] : {std::pair<int, int>{30, 40}, {1, -10}, {5, -10}, {7, -6}, {10, 0}, {11, 2}}) {
        SCOPED_TRACE(p);
        const std::optional<PlanMargin> at = marginAt(mixer, inputs, p);
        ASSERT_TRUE(at);
        EXPECT_EQ(at->margin, margin);
        EXPECT_EQ(at->limit, image);
    }
    // Without the passband the window is the limit: 2P - 5 at P = 30.
    inputs.passband.reset();
    const std::optional<PlanMargin> window = marginAt(mixer, inputs, 30);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->margin, 55);
    EXPECT_EQ(window->limit, (ClosingProduct{{-1, 1}, 1, ConflictRule::window}));
    // A box that leaves no product of order 2: nothing can count, the margin is +infinity.
    mixer.box = ProductBox{1, 0};
    EXPECT_FALSE(marginAt(mixer, inputs, 30));
}

TEST(Plan, TheMarginAgreesWithTheZones) {
    // Inside a zone nothing counts, so the margin is above zero (or +infinity); between two zones
    // something counts, so it is at most zero.
    std::mt19937 random(7);
    int gaps = 0;
    for (int i = 0; i < 200; ++i) {
        const Question q = randomQuestion(random);
        SCOPED_TRACE(describe(q));
        const MixerDescription mixer = mixerFor(q);
        const std::vector<PlanZone> zones = planZones(mixer, q.inputs);
        for (std::size_t z = 0; z < zones.size(); ++z) {
            const std::optional<PlanMargin> inside = marginAt(mixer, q.inputs, (zones[z].from + zones[z].to) / 2);
            EXPECT_TRUE(!inside || inside->margin > 0) << "zone " << z;
            if (z + 1 < zones.size() && zones[z].to < zones[z + 1].from) {
                ++gaps;
                const std::optional<PlanMargin> between =
                    marginAt(mixer, q.inputs, (zones[z].to + zones[z + 1].from) / 2);
                ASSERT_TRUE(between) << "gap after zone " << z;
                EXPECT_LE(between->margin, 0) << "gap after zone " << z;
            }
        }
    }
    EXPECT_GT(gaps, 20);
}

}  // namespace
}  // namespace mixchart

namespace mixchart {
namespace {

// The reference margin at P, from the physics: for each product and sweep, the least of each
// rule's distance over the F where it can count. Each distance is piecewise linear in F, so the
// least lies at an end of those F or where a piece of it changes: it is looked for only there.

Rational magnitude(const Rational& v) { return v < 0 ? Rational(-v) : v; }

// The F in [a, b] where line (in F alone, at the given P) is zero, if one.
std::optional<Rational> rootIn(const Line& line, const Rational& p, const Rational& a, const Rational& b) {
    if (line.f == 0) return std::nullopt;
    const Rational f = -(line.p * p + line.c) / line.f;
    if (f < a || f > b) return std::nullopt;
    return f;
}

std::optional<ReferenceMargin> referenceMargin(const Question& q, const Rational& p) {
    const PlanInputs& in = q.inputs;
    const Wanted w = wantedOf(q.setup);
    std::optional<ReferenceMargin> least;
    const auto offer = [&](const Rational& margin, SpurProduct product, int sweep, ConflictRule rule) {
        if (!least || margin < least->margin) least = ReferenceMargin{margin, {product, sweep, rule}};
    };
    forEachProduct(
        q.products, static_cast<float>(in.minOrder.get_d()), static_cast<float>(in.maxOrder.get_d()), std::nullopt,
        [&](SpurProduct product) {
            const int n = product.n, m = product.m;
            if (n == si(q.setup.type) && m == sl(q.setup.type)) return;
            for (std::size_t s = 0; s < in.sweeps.size(); ++s) {
                const int sweep = static_cast<int>(s) + 1;
                const auto& [a, b] = in.sweeps[s];
                std::vector<Rational> candidates{a, b};
                const auto addRoot = [&](const Line& line, const Rational& from, const Rational& to) {
                    if (const auto f = rootIn(line, p, from, to)) candidates.push_back(*f);
                };
                if (n == 0 && !outputSide(q.setup)) {
                    const Rational harmonic(std::abs(m));
                    for (const Line& piece : {w.lo * harmonic - w.out, w.lo * harmonic + w.out, w.lo, w.out}) {
                        addRoot(piece, a, b);
                    }
                    Rational distance = -1;
                    for (const Rational& f : candidates) {
                        const Rational d = magnitude(harmonic * magnitude(w.lo.at(f, p)) - magnitude(w.out.at(f, p)));
                        if (distance < 0 || d < distance) distance = d;
                    }
                    offer(distance - in.guard, product, sweep, ConflictRule::birdie);
                    continue;
                }
                // The closure of the F where the spur frequency is above zero.
                const Line fx = spurOf(q.setup, n, m);
                Rational from = a, to = b;
                const bool aboveAtA = fx.at(a, p) > 0, aboveAtB = fx.at(b, p) > 0;
                if (!aboveAtA && !aboveAtB) continue;
                if (!aboveAtA) from = *rootIn(fx, p, a, b);
                if (!aboveAtB) to = *rootIn(fx, p, a, b);
                candidates = {from, to};
                addRoot(fx - swept, from, to);
                std::optional<Rational> window;
                for (const Rational& f : candidates) {
                    const Rational d = magnitude(fx.at(f, p) - f) - in.guard;
                    if (!window || d < *window) window = d;
                }
                offer(*window, product, sweep, ConflictRule::window);
                const std::optional<Passband> filter = in.passbandOf(s);
                if (!filter) continue;
                // Outside [L, H] the distance from it, inside minus the distance to the nearer end:
                // least at the middle of the band.
                const Rational middle = (filter->low + filter->high) / 2;
                addRoot(fx - constant(filter->low), from, to);
                addRoot(fx - constant(filter->high), from, to);
                addRoot(fx - constant(middle), from, to);
                std::optional<Rational> passband;
                for (const Rational& f : candidates) {
                    const Rational x = fx.at(f, p);
                    const Rational d = x < middle ? Rational(filter->low - x) : Rational(x - filter->high);
                    if (!passband || d < *passband) passband = d;
                }
                offer(*passband, product, sweep, ConflictRule::passband);
            }
        });
    return least;
}

// The margin's pieces against the reference inside each piece, and the zones' largest margins and
// the best plan against it where they are reached.
TEST(Plan, TheMarginIsTheReferenceMargin) {
    std::mt19937 random(2112);
    int segments = 0, infinite = 0, bests = 0;
    for (int i = 0; i < 250; ++i) {
        const Question q = randomQuestion(random);
        SCOPED_TRACE(describe(q));
        const Plan plan = solvePlan(mixerFor(q), q.inputs);
        // The pieces cover the admissible P, end to end.
        if (plan.admissible && plan.admissible->low < plan.admissible->high) {
            ASSERT_FALSE(plan.margin.empty());
            EXPECT_EQ(plan.margin.front().from, plan.admissible->low);
            EXPECT_EQ(plan.margin.back().to, plan.admissible->high);
        }
        for (std::size_t k = 1; k < plan.margin.size(); ++k) ASSERT_EQ(plan.margin[k].from, plan.margin[k - 1].to);
        for (const PlanSegment& segment : plan.margin) {
            ASSERT_LT(segment.from, segment.to);
            for (const Rational& t : {Rational(1, 3), Rational(3, 4)}) {
                const Rational p = segment.from + t * (segment.to - segment.from);
                ASSERT_EQ(segmentAt(segment, t), marginOnly(referenceMargin(q, p))) << "at " << p;
            }
            ++segments;
            if (!segment.fromMargin) ++infinite;
        }
        for (const PlanZone& zone : plan.zones) {
            EXPECT_EQ(zone.margin, marginOnly(referenceMargin(q, zone.at))) << "zone at " << zone.at;
            EXPECT_TRUE(zone.from <= zone.at && zone.at <= zone.to);
        }
        if (plan.best) {
            ++bests;
            const std::optional<ReferenceMargin> at = referenceMargin(q, plan.best->at);
            ASSERT_TRUE(at);
            EXPECT_EQ(plan.best->margin.margin, at->margin);
            EXPECT_EQ(plan.best->margin.limit, at->limit);
        }
    }
    EXPECT_GT(segments, 500);
    EXPECT_GT(infinite, 5);
    EXPECT_GT(bests, 100);
}

// The best plan and each zone's largest margin are at least every margin of a dense scan of P and
// of a finer scan around the scan's best, and no lower P reaches them.
TEST(Plan, TheBestIsTheLargestMarginOfADenseScan) {
    std::mt19937 random(1221);
    int checked = 0;
    for (int i = 0; i < 50; ++i) {
        const Question q = randomQuestion(random);
        SCOPED_TRACE(describe(q));
        const Plan plan = solvePlan(mixerFor(q), q.inputs);
        if (!plan.admissible) continue;
        const Rational low = plan.admissible->low, high = plan.admissible->high;
        if (low == high) continue;
        constexpr int steps = 250;
        const Rational step = (high - low) / steps;
        std::vector<std::pair<Rational, std::optional<Rational>>> scan;
        for (int k = 1; k < steps; ++k) {
            const Rational p = low + step * k;
            scan.emplace_back(p, marginOnly(referenceMargin(q, p)));
        }
        // Around the scan's best, 25 times finer.
        const auto top = std::max_element(scan.begin(), scan.end(), [](const auto& a, const auto& b) {
            return a.second && (!b.second || *a.second < *b.second);
        });
        const Rational centre = top->first;
        for (int k = -25; k <= 25; ++k) {
            const Rational p = centre + step * k / 25;
            if (low < p && p < high) scan.emplace_back(p, marginOnly(referenceMargin(q, p)));
        }
        for (const auto& [p, margin] : scan) {
            if (!margin) {
                EXPECT_FALSE(plan.best) << "+infinity at " << p;
                continue;
            }
            ASSERT_TRUE(plan.best);
            EXPECT_LE(*margin, plan.best->margin.margin) << "at " << p;
            // A lower P that reaches it lies in the flat top whose middle the best is: its mirror
            // beyond the best reaches it too.
            if (p < plan.best->at && *margin == plan.best->margin.margin && !plan.best->open) {
                const Rational mirror = 2 * plan.best->at - p;
                ASSERT_LT(mirror, high) << "a lower P reaches it: " << p;
                EXPECT_EQ(marginOnly(referenceMargin(q, mirror)), plan.best->margin.margin) << "not level at " << p;
            }
            for (const PlanZone& zone : plan.zones) {
                if (zone.from <= p && p <= zone.to && zone.margin) {
                    EXPECT_LE(*margin, *zone.margin) << "at " << p;
                }
            }
        }
        ++checked;
    }
    EXPECT_GT(checked, 25);
}

TEST(Plan, TheBestOfTheTextbookCases) {
    // The image's case (see the worked cases): the image F - 2P is above zero somewhere in the
    // band only while P < 60, and its margin there is its passband distance 2P - 20 (its window
    // distance 2P is larger); from 60 on nothing counts.
    const std::vector<Worked> cases = workedCases();
    const Plan image = solvePlan(cases[0].mixer, cases[0].inputs);
    ASSERT_EQ(image.zones.size(), 1U);
    EXPECT_EQ(image.zones[0].at, 60);
    EXPECT_EQ(image.zones[0].margin, std::nullopt);
    EXPECT_FALSE(image.best);
    // Up to P = 5 the image's deepest point in the preselector is its middle, 10 from either end
    // (-10); then it leaves at the top, 2P - 20 (negative up to 10); from 60 on +infinity.
    const auto piece = [](int from, int to, std::optional<Rational> a, std::optional<Rational> b) {
        return std::tuple{Rational(from), Rational(to), std::move(a), std::move(b)};
    };
    std::vector<std::tuple<Rational, Rational, std::optional<Rational>, std::optional<Rational>>> pieces;
    for (const PlanSegment& s : image.margin) pieces.emplace_back(s.from, s.to, s.fromMargin, s.toMargin);
    EXPECT_EQ(pieces,
              (decltype(pieces){piece(1, 5, Rational(-10), Rational(-10)), piece(5, 60, Rational(-10), Rational(100)),
                                piece(60, 100, std::nullopt, std::nullopt)}));
    // With P2 = 50 the best is P2, margin 80.
    PlanInputs lower = cases[0].inputs;
    lower.fixedMax = 50;
    const Plan capped = solvePlan(cases[0].mixer, lower);
    ASSERT_TRUE(capped.best);
    EXPECT_EQ(capped.best->at, 50);
    EXPECT_EQ(capped.best->margin.margin, 80);
    EXPECT_EQ(capped.best->margin.limit, limit(-1, 1, 1, ConflictRule::passband));
    // The birdie's case, order 2 of all: with the LO F - P, (-1, 1) keeps the window distance
    // 2P (while its F - 2P is above zero, P < 60), (1, 1) at 2P - F the distance 200 - 2P (where
    // it is above zero, P > 50), (2, 0) at P/2 the distance 100 - P/2, and the birdies (0, +-2)
    // |2F - 3P|: 200 - 3P below the first zone's end 200/3 and 3P - 240 above the second's start
    // 80. The first zone peaks where 2P = 200 - 3P = 100 - P/2, at 40 with 80: three products tie,
    // and (-1, 1) comes first; the second where 3P - 240 = 200 - 2P, at 88 with 24.
    const Plan birdie = solvePlan(cases[2].mixer, cases[2].inputs);
    ASSERT_EQ(birdie.zones.size(), 2U);
    EXPECT_EQ(birdie.zones[0].at, 40);
    EXPECT_EQ(birdie.zones[0].margin, Rational(80));
    EXPECT_EQ(birdie.zones[1].at, 88);
    EXPECT_EQ(birdie.zones[1].margin, Rational(24));
    ASSERT_TRUE(birdie.best);
    EXPECT_EQ(birdie.best->at, 40);
    EXPECT_EQ(birdie.best->margin.margin, 80);
    EXPECT_EQ(birdie.best->margin.limit, limit(-1, 1, 1, ConflictRule::window));
    // No P is a plan: nothing at all.
    const Plan none = solvePlan(cases.back().mixer, cases.back().inputs);
    EXPECT_FALSE(none.admissible);
    EXPECT_TRUE(none.zones.empty());
    EXPECT_FALSE(none.best);
    EXPECT_TRUE(none.margin.empty());
}

// Every frequency, the guard and the passband scaled by one factor scale the whole answer by it:
// with a factor of 10^30 the numbers no longer fit the fast path, and GMP's rationals must give
// the same answer.
TEST(Plan, LargeNumbersGiveTheSameAnswerScaled) {
    std::mt19937 random(30);
    const Rational k(mpz_class("1000000000000000000000000000000"));
    int zones = 0;
    for (int i = 0; i < 60; ++i) {
        const Question q = randomQuestion(random);
        SCOPED_TRACE(describe(q));
        PlanInputs scaled = q.inputs;
        scaled.fixedMin *= k;
        scaled.fixedMax *= k;
        for (auto& [a, b] : scaled.sweeps) {
            a *= k;
            b *= k;
        }
        scaled.guard *= k;
        if (scaled.passband) scaled.passband = Passband{scaled.passband->low * k, scaled.passband->high * k};
        const Plan plan = solvePlan(mixerFor(q), q.inputs), large = solvePlan(mixerFor(q), scaled);
        const auto times = [&](const std::optional<Rational>& v) -> std::optional<Rational> {
            if (!v) return std::nullopt;
            return Rational(*v * k);
        };
        ASSERT_EQ(plan.zones.size(), large.zones.size());
        for (std::size_t z = 0; z < plan.zones.size(); ++z) {
            PlanZone expected = plan.zones[z];
            expected.from *= k;
            expected.to *= k;
            expected.at *= k;
            expected.margin = times(expected.margin);
            EXPECT_EQ(large.zones[z], expected);
            ++zones;
        }
        ASSERT_EQ(plan.best.has_value(), large.best.has_value());
        if (plan.best) {
            EXPECT_EQ(large.best->at, plan.best->at * k);
            EXPECT_EQ(large.best->margin.margin, plan.best->margin.margin * k);
            EXPECT_EQ(large.best->margin.limit, plan.best->margin.limit);
        }
        ASSERT_EQ(plan.margin.size(), large.margin.size());
        for (std::size_t m = 0; m < plan.margin.size(); ++m) {
            EXPECT_EQ(large.margin[m].from, plan.margin[m].from * k);
            EXPECT_EQ(large.margin[m].toMargin, times(plan.margin[m].toMargin));
        }
    }
    EXPECT_GT(zones, 40);
}

// A passband per sweep: each sweep's products meet its own filter. Zones, their ends and limits,
// the margin at the zones' and the best's P and its limit, as the references give them.
TEST(Plan, APassbandPerSweepAgreesWithTheReferences) {
    std::mt19937 random(3101);
    int several = 0, passbandLimits = 0;
    for (int i = 0; i < 400; ++i) {
        Question q = randomQuestion(random);
        if (q.inputs.sweeps.size() < 2) continue;
        ++several;
        q.inputs.passband.reset();
        const auto fortieths = [&](int below, int above) {
            Rational value(static_cast<int>(random() % static_cast<unsigned>(above + below)) - below, 40);
            value.canonicalize();
            return value;
        };
        for (const auto& [a, b] : q.inputs.sweeps) {
            const Rational low = a + fortieths(100, 100);
            q.inputs.passbands.push_back({low, low + fortieths(0, 120)});
        }
        SCOPED_TRACE(describe(q));
        const MixerDescription mixer = mixerFor(q);
        ASSERT_EQ(planZones(mixer, q.inputs), referenceZones(q));
        const Plan plan = solvePlan(mixer, q.inputs);
        for (const PlanZone& zone : plan.zones) {
            if (zone.open) continue;  // only approached at an end that is no plan
            EXPECT_EQ(zone.margin, marginOnly(referenceMargin(q, zone.at)));
            for (const auto& limit : {zone.fromLimit, zone.toLimit}) {
                passbandLimits += limit && limit->rule == ConflictRule::passband;
            }
        }
        if (plan.best && !plan.best->open) {
            const std::optional<ReferenceMargin> at = referenceMargin(q, plan.best->at);
            ASSERT_TRUE(at);
            EXPECT_EQ(plan.best->margin.margin, at->margin);
            EXPECT_EQ(plan.best->margin.limit, at->limit);
        }
    }
    EXPECT_GT(several, 100);
    EXPECT_GT(passbandLimits, 20);
}

// One plan checked: inside a zone nothing counts and the margin is the reference's; between two
// zones something counts, each with its F range within its sweep and a margin of at most 0, the
// least of them the margin; a P that is no plan is said so.
TEST(Plan, OnePlanCheckedAgreesWithTheZones) {
    std::mt19937 random(4242);
    int gaps = 0, inside = 0;
    for (int i = 0; i < 200; ++i) {
        const Question q = randomQuestion(random);
        SCOPED_TRACE(describe(q));
        const MixerDescription mixer = mixerFor(q);
        const Plan plan = solvePlan(mixer, q.inputs);
        const auto checkAt = [&](const Rational& p) {
            PlanInputs one = q.inputs;
            one.fixedMin = one.fixedMax = p;
            return std::pair{checkPlan(mixer, one), referenceMargin(q, p)};
        };
        for (std::size_t z = 0; z < plan.zones.size(); ++z) {
            const PlanZone& zone = plan.zones[z];
            const auto [check, reference] = checkAt((zone.from + zone.to) / 2);
            ASSERT_TRUE(check.admissible);
            EXPECT_TRUE(check.conflicts.empty());
            EXPECT_EQ(check.margin ? std::optional<Rational>(check.margin->margin) : std::nullopt,
                      marginOnly(reference));
            ++inside;
            if (z + 1 < plan.zones.size() && zone.to < plan.zones[z + 1].from) {
                const auto [between, ref] = checkAt((zone.to + plan.zones[z + 1].from) / 2);
                ASSERT_FALSE(between.conflicts.empty());
                ASSERT_TRUE(between.margin);
                EXPECT_EQ(between.margin->margin, marginOnly(ref));
                Rational least = between.conflicts.front().margin;
                for (const PlanConflict& c : between.conflicts) {
                    EXPECT_LE(c.margin, 0);
                    if (c.margin < least) least = c.margin;
                    const auto& [a, b] = q.inputs.sweeps[static_cast<std::size_t>(c.product.sweep - 1)];
                    EXPECT_TRUE(a <= c.from && c.from <= c.to && c.to <= b);
                }
                EXPECT_EQ(least, between.margin->margin);
                ++gaps;
            }
        }
    }
    EXPECT_GT(inside, 100);
    EXPECT_GT(gaps, 20);
}

}  // namespace
}  // namespace mixchart
