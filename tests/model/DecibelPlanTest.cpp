// Margins in dB: the plan and the bands against an exact reference written from the meaning (a
// product's level after the filter against the limit; in the channel no rejection, outside it
// the mask's R(Fx) - R(F) or the ideal passband), and the identities that must hold between dB
// and frequency.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "PlanReference.h"
#include "model/Bands.h"
#include "model/Plan.h"

namespace mixchart {
namespace {

using namespace reference;  // NOLINT: the reference's physics, throughout

// A level table of |N|, |M| up to 3, some cells unspecified, each level a decimal of one place
// that a single holds to its written digits.
using Cells = std::vector<std::vector<std::optional<Rational>>>;

struct DecibelQuestion {
    Question q;
    Cells levels;  // empty: no level table
};

MixerDescription mixerOf(const DecibelQuestion& d) {
    MixerDescription mixer = mixerFor(d.q);
    if (d.levels.empty()) return mixer;
    SpurLevels levels;
    for (const auto& row : d.levels) {
        std::vector<std::optional<float>>& cells = levels.table.cells.emplace_back();
        for (const auto& cell : row) {
            cells.push_back(cell ? std::optional<float>(static_cast<float>(cell->get_d())) : std::nullopt);
        }
    }
    mixer.levels = levels;
    return mixer;
}

// The product's level: its cell, else the unlisted level.
Rational levelOf(const DecibelQuestion& d, int n, int m) {
    const std::size_t row = static_cast<std::size_t>(std::abs(n)), column = static_cast<std::size_t>(std::abs(m));
    if (row < d.levels.size() && column < d.levels[row].size() && d.levels[row][column]) {
        return *d.levels[row][column];
    }
    return d.q.inputs.decibels->unlisted;
}

// The attenuation of a mask at f: linear between points, constant beyond the ends.
Rational attenuationAt(const Mask& mask, const Rational& f) {
    const std::vector<MaskPoint>& p = mask.points;
    if (f <= p.front().frequency) return p.front().attenuation;
    for (std::size_t i = 1; i < p.size(); ++i) {
        if (f <= p[i].frequency) {
            return p[i - 1].attenuation + (p[i].attenuation - p[i - 1].attenuation) * (f - p[i - 1].frequency) /
                                              (p[i].frequency - p[i - 1].frequency);
        }
    }
    return p.back().attenuation;
}

// A range of F with open or closed ends, cut by k*F + d >= 0 (> 0 when strict).
struct Range {
    Rational low, high;
    bool lowOpen = false, highOpen = false;

    bool empty() const { return high < low || (low == high && (lowOpen || highOpen)); }
    Range cut(const Rational& k, const Rational& d, bool strict) const {
        Range r = *this;
        if (k == 0) {
            if (d < 0 || (strict && d == 0)) r.low = r.high + 1;
            return r;
        }
        const Rational root = -d / k;
        if (k > 0 && (root > r.low || (root == r.low && strict))) {
            r.lowOpen = root == r.low ? (r.lowOpen || strict) : strict;
            r.low = root;
        } else if (k < 0 && (root < r.high || (root == r.high && strict))) {
            r.highOpen = root == r.high ? (r.highOpen || strict) : strict;
            r.high = root;
        }
        return r;
    }
    // line(F, p) >= 0 (> 0 when strict), the line in F at P = p.
    Range where(const Line& line, const Rational& p, bool strict = false) const {
        return cut(line.f, line.p * p + line.c, strict);
    }
};

// The margin at P from the meaning: over every product, every sweep and every F of it, limit -
// level + rejection, the first product in tie order naming it; none where nothing can count.
std::optional<ReferenceMargin> referenceMarginAt(const DecibelQuestion& d, const Rational& p) {
    const PlanInputs& in = d.q.inputs;
    const DecibelInputs& db = *in.decibels;
    const Wanted w = wantedOf(d.q.setup);
    std::optional<ReferenceMargin> least;
    const auto offer = [&](const Rational& margin, SpurProduct product, int sweep, ConflictRule rule) {
        if (!least || margin < least->margin) least = ReferenceMargin{margin, {product, sweep, rule}};
    };
    forEachProduct(
        d.q.products, static_cast<float>(in.minOrder.get_d()), static_cast<float>(in.maxOrder.get_d()), std::nullopt,
        [&](SpurProduct product) {
            const int n = product.n, m = product.m;
            if (n == si(d.q.setup.type) && m == sl(d.q.setup.type)) return;
            const Rational base = db.limit - levelOf(d, n, m);
            for (std::size_t s = 0; s < in.sweeps.size(); ++s) {
                const int sweep = static_cast<int>(s) + 1;
                const Range all{in.sweeps[s].first, in.sweeps[s].second};
                if (n == 0 && !outputSide(d.q.setup)) {
                    // Over a plan the LO and the output are above zero: within G of the output.
                    const Line distance = w.lo * Rational(std::abs(m)) - w.out;
                    const Range near = all.where(distance + in.guard, p).where(constant(in.guard) - distance, p);
                    if (!near.empty()) offer(base, product, sweep, ConflictRule::birdie);
                    continue;
                }
                const Line fx = spurOf(d.q.setup, n, m);
                const Range above = all.where(fx, p, true);
                const Range channel = above.where(fx - swept + in.guard, p).where(swept - fx + in.guard, p);
                if (!channel.empty()) offer(base, product, sweep, ConflictRule::window);
                for (const Line& outward : {fx - swept, swept - fx}) {
                    const Range outside = above.where(outward + (-in.guard), p, true);
                    if (outside.empty()) continue;
                    if (const Mask* mask = db.maskOf(s)) {
                        // Piecewise linear in F: least at the closure's ends or a breakpoint of
                        // R(Fx) or R(F).
                        std::vector<Rational> candidates{outside.low, outside.high};
                        for (const MaskPoint& point : mask->points) {
                            const Rational& x = point.frequency;
                            if (outside.low <= x && x <= outside.high) candidates.push_back(x);
                            if (fx.f != 0) {
                                const Rational f = (x - fx.p * p - fx.c) / fx.f;
                                if (outside.low <= f && f <= outside.high) candidates.push_back(f);
                            }
                        }
                        std::optional<Rational> lowest;
                        for (const Rational& f : candidates) {
                            const Rational margin = base + attenuationAt(*mask, fx.at(f, p)) - attenuationAt(*mask, f);
                            if (!lowest || margin < *lowest) lowest = margin;
                        }
                        offer(*lowest, product, sweep, ConflictRule::passband);
                    } else if (const std::optional<Passband> band = in.passbandOf(s)) {
                        const Range inBand =
                            outside.where(fx - constant(band->low), p).where(constant(band->high) - fx, p);
                        if (!inBand.empty()) offer(base, product, sweep, ConflictRule::passband);
                    }
                }
            }
        });
    return least;
}

// The zones from the meaning: each piece where a product counts (the channel, outside it the
// ideal passband or each pair of mask cells that Fx and F lie in, the birdie) as a convex region
// of (F, P) with its margin at most 0, projected on P from its vertices.
std::vector<PlanZone> referenceZones(const DecibelQuestion& d) {
    const std::optional<Admissible> admissible = admissibleOf(d.q);
    if (!admissible) return {};
    const PlanInputs& in = d.q.inputs;
    const DecibelInputs& db = *in.decibels;
    const Wanted w = wantedOf(d.q.setup);
    std::vector<Forbidden> forbidden;
    int enumeration = 0;
    forEachProduct(
        d.q.products, static_cast<float>(in.minOrder.get_d()), static_cast<float>(in.maxOrder.get_d()), std::nullopt,
        [&](SpurProduct product) {
            ++enumeration;
            const int n = product.n, m = product.m;
            if (n == si(d.q.setup.type) && m == sl(d.q.setup.type)) return;
            const Rational base = db.limit - levelOf(d, n, m);
            for (std::size_t s = 0; s < in.sweeps.size(); ++s) {
                std::vector<std::pair<ConflictRule, std::vector<Constraint>>> pieces;
                const Constraint counts{constant(-base)};  // the base margin at most 0
                if (n == 0 && !outputSide(d.q.setup)) {
                    const Line distance = w.lo * Rational(std::abs(m)) - w.out;
                    pieces.push_back(
                        {ConflictRule::birdie, {{distance + in.guard}, {constant(in.guard) - distance}, counts}});
                } else {
                    const Line fx = spurOf(d.q.setup, n, m);
                    pieces.push_back(
                        {ConflictRule::window, {{fx, true}, {fx - swept + in.guard}, {swept - fx + in.guard}, counts}});
                    for (const Line& outward : {fx - swept, swept - fx}) {
                        const Constraint outside{outward + (-in.guard), true};
                        if (const Mask* mask = db.maskOf(s)) {
                            // Cell c from point c - 1 to point c; the first and last unbounded.
                            const std::vector<MaskPoint>& pts = mask->points;
                            const auto cellOf = [&](std::size_t c, const Line& x) {
                                std::vector<Constraint> bounds;
                                if (c > 0) bounds.push_back({x - constant(pts[c - 1].frequency)});
                                if (c < pts.size()) bounds.push_back({constant(pts[c].frequency) - x});
                                // R on the cell as slope * x + intercept.
                                Rational slope = 0,
                                         intercept = c == 0 ? pts.front().attenuation : pts.back().attenuation;
                                if (c > 0 && c < pts.size()) {
                                    slope = (pts[c].attenuation - pts[c - 1].attenuation) /
                                            (pts[c].frequency - pts[c - 1].frequency);
                                    intercept = pts[c].attenuation - slope * pts[c].frequency;
                                }
                                return std::pair{bounds, x * slope + intercept};
                            };
                            for (std::size_t j = 0; j <= pts.size(); ++j) {
                                for (std::size_t k = 0; k <= pts.size(); ++k) {
                                    auto [constraints, rx] = cellOf(j, fx);
                                    const auto [fBounds, rf] = cellOf(k, swept);
                                    constraints.insert(constraints.end(), fBounds.begin(), fBounds.end());
                                    constraints.push_back({fx, true});
                                    constraints.push_back(outside);
                                    constraints.push_back({rf - rx + (-base)});  // margin at most 0
                                    pieces.push_back({ConflictRule::passband, constraints});
                                }
                            }
                        } else if (const std::optional<Passband> band = in.passbandOf(s)) {
                            pieces.push_back({ConflictRule::passband,
                                              {{fx, true},
                                               {fx - constant(band->low)},
                                               {constant(band->high) - fx},
                                               outside,
                                               counts}});
                        }
                    }
                }
                addShadows(forbidden, in, s, enumeration, product, std::move(pieces));
            }
        });
    return zonesFrom(in, *admissible, forbidden);
}

Rational decimalIn(std::mt19937& random, int low, int high, int scale = 10) {
    return Rational(std::uniform_int_distribution<int>(low * scale, high * scale)(random)) / scale;
}

Mask randomMask(std::mt19937& random, int most = 5) {
    Mask mask;
    Rational f = decimalIn(random, -1, 12);
    for (int k = std::uniform_int_distribution<int>(2, most)(random); k > 0; --k) {
        mask.points.push_back({f, decimalIn(random, -5, 40)});
        f += decimalIn(random, 0, 6) + Rational(1, 10);
    }
    return mask;
}

// A random plan in dB: the frequency question's mixer and sweeps, a limit, an unlisted level, a
// level table now and then, and the ideal passband, a mask for every sweep, a mask per sweep or
// no filter.
DecibelQuestion randomDecibelQuestion(std::mt19937& random) {
    const auto integer = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    DecibelQuestion d{randomQuestion(random), {}};
    DecibelInputs db{decimalIn(random, -40, 10), integer(0, 1) == 0 ? Rational(0) : decimalIn(random, -50, 0)};
    switch (integer(0, 3)) {
    case 0: break;  // the ideal passband, if the question has one
    case 1: db.masks = {randomMask(random)}; break;
    case 2:
        for (std::size_t s = 0; s < d.q.inputs.sweeps.size(); ++s) db.masks.push_back(randomMask(random));
        break;
    default: d.q.inputs.passband.reset(); break;
    }
    if (!db.masks.empty()) d.q.inputs.passband.reset();
    d.q.inputs.passbands.clear();
    if (integer(0, 1) == 0) {
        d.levels.resize(4);
        for (auto& row : d.levels) {
            for (int c = 0; c < 4; ++c) {
                row.push_back(integer(0, 3) == 0 ? std::nullopt : std::optional<Rational>(decimalIn(random, -70, 0)));
            }
        }
    }
    d.q.inputs.decibels = db;
    return d;
}

std::string describe(const DecibelQuestion& d) {
    std::ostringstream out;
    out << reference::describe(d.q) << " limit " << d.q.inputs.decibels->limit << " unlisted "
        << d.q.inputs.decibels->unlisted;
    for (const Mask& mask : d.q.inputs.decibels->masks) {
        out << " mask";
        for (const MaskPoint& p : mask.points) out << " " << p.frequency << "/" << p.attenuation;
    }
    out << (d.levels.empty() ? " no levels" : " levels");
    return out.str();
}

std::vector<PlanZone> endsOnly(std::vector<PlanZone> zones) {
    for (PlanZone& zone : zones) zone = {zone.from, zone.to, zone.fromLimit, zone.toLimit};
    return zones;
}

TEST(DecibelPlan, ZonesAndTheirEndsEqualTheReference) {
    std::mt19937 random(4711);
    int zones = 0, named = 0;
    for (int i = 0; i < 200; ++i) {
        const DecibelQuestion d = randomDecibelQuestion(random);
        SCOPED_TRACE(describe(d));
        const Plan plan = solvePlan(mixerOf(d), d.q.inputs);
        const std::vector<PlanZone> expected = referenceZones(d);
        ASSERT_EQ(endsOnly(plan.zones), expected);
        zones += static_cast<int>(expected.size());
        for (const PlanZone& zone : expected) named += (zone.fromLimit ? 1 : 0) + (zone.toLimit ? 1 : 0);
    }
    EXPECT_GT(zones, 60);
    EXPECT_GT(named, 40);
}

// The margin's pieces inside each piece, each zone's largest margin and the best plan with its
// limit, against the reference margin; and no sampled plan's margin above the best's.
// A measured filter's mask: a passband of many points with a ripple of tenths of a dB, and
// skirts to a stopband; pieces of many products then come within tenths of a dB of each other.
Mask rippleMask(std::mt19937& random) {
    Mask mask;
    Rational f = decimalIn(random, 2, 8);
    mask.points.push_back({f - decimalIn(random, 1, 4), decimalIn(random, 20, 40)});
    for (int k = 0; k < 16; ++k, f += Rational(1, 2)) mask.points.push_back({f, decimalIn(random, 0, 1)});
    mask.points.push_back({f + decimalIn(random, 1, 4), decimalIn(random, 20, 40)});
    return mask;
}

// Masks of many points, as measured filters are, leave most of their pieces far from the margin,
// and a rippled passband many within tenths of a dB of it: the answer is still the reference's,
// zones, ends and margin.
TEST(DecibelPlan, ManyPointMasksGiveTheReferencePlan) {
    std::mt19937 random(1815);
    int segments = 0;
    for (int i = 0; i < 24; ++i) {
        DecibelQuestion d = randomDecibelQuestion(random);
        d.q.inputs.passband.reset();
        d.q.inputs.decibels->masks = {i % 2 == 0 ? randomMask(random, 24) : rippleMask(random)};
        if (i % 2 == 1) d.levels.clear();  // every product as strong: near ties
        if (i % 3 == 0) {
            // Attenuations as an MA or RI file gives them: doubles, whose exact values have 50-odd
            // binary places, too many for the fast numbers in some pieces and not in others.
            for (MaskPoint& point : d.q.inputs.decibels->masks.front().points) {
                point.attenuation = Rational(point.attenuation.get_d() + 1.0 / 3);
            }
        }
        SCOPED_TRACE(describe(d));
        const Plan plan = solvePlan(mixerOf(d), d.q.inputs);
        ASSERT_EQ(endsOnly(plan.zones), referenceZones(d));
        for (const PlanSegment& segment : plan.margin) {
            const Rational p = (segment.from + segment.to) / 2;
            ASSERT_EQ(segmentAt(segment, Rational(1, 2)), marginOnly(referenceMarginAt(d, p))) << "at " << p;
            ++segments;
        }
    }
    EXPECT_GT(segments, 20);
}

TEST(DecibelPlan, TheMarginIsTheReferenceMargin) {
    std::mt19937 random(1789);
    int segments = 0, bests = 0;
    for (int i = 0; i < 200; ++i) {
        const DecibelQuestion d = randomDecibelQuestion(random);
        SCOPED_TRACE(describe(d));
        const Plan plan = solvePlan(mixerOf(d), d.q.inputs);
        for (const PlanSegment& segment : plan.margin) {
            for (const Rational& t : {Rational(1, 3), Rational(3, 4)}) {
                const Rational p = segment.from + t * (segment.to - segment.from);
                const std::optional<Rational> line = segmentAt(segment, t);
                ASSERT_EQ(line, marginOnly(referenceMarginAt(d, p))) << "at " << p;
                if (plan.best && line) {
                    EXPECT_LE(*line, plan.best->margin.margin);
                }
            }
            ++segments;
        }
        for (const PlanZone& zone : plan.zones) {
            if (zone.margin && !zone.open) {
                EXPECT_EQ(zone.margin, marginOnly(referenceMarginAt(d, zone.at))) << "zone at " << zone.at;
            }
        }
        if (!plan.best) continue;
        ++bests;
        if (plan.best->open) continue;
        const std::optional<ReferenceMargin> at = referenceMarginAt(d, plan.best->at);
        ASSERT_TRUE(at);
        EXPECT_EQ(plan.best->margin.margin, at->margin);
        EXPECT_EQ(plan.best->margin.limit, at->limit);
    }
    EXPECT_GT(segments, 300);
    EXPECT_GT(bests, 50);
}

// The bands in dB at the middle of each zone leave every sweep whole, and in each gap between two
// zones some sweep loses a part.
TEST(DecibelPlan, BandsInDecibelsAgreeWithTheZones) {
    std::mt19937 random(1848);
    int gaps = 0;
    for (int i = 0; i < 250; ++i) {
        DecibelQuestion d = randomDecibelQuestion(random);
        if (d.q.inputs.decibels->masks.size() > 1) d.q.inputs.decibels->masks.resize(1);
        SCOPED_TRACE(describe(d));
        const MixerDescription fixedAt = mixerOf(d);
        const Plan plan = solvePlan(fixedAt, d.q.inputs);
        const auto everySweepFree = [&](const Rational& p) {
            return std::all_of(d.q.inputs.sweeps.begin(), d.q.inputs.sweeps.end(), [&](const Sweep& sweep) {
                const BandInputs bands{p,
                                       sweep.first,
                                       sweep.second,
                                       d.q.inputs.guard,
                                       d.q.inputs.passband,
                                       d.q.inputs.minOrder,
                                       d.q.inputs.maxOrder,
                                       d.q.inputs.decibels};
                const std::vector<Band> free = spurFreeBands(fixedAt, bands);
                return free.size() == 1 && free.front() == Band{sweep.first, sweep.second};
            });
        };
        for (std::size_t z = 0; z < plan.zones.size(); ++z) {
            EXPECT_TRUE(everySweepFree((plan.zones[z].from + plan.zones[z].to) / 2)) << "zone " << z;
            if (z + 1 < plan.zones.size()) {
                ++gaps;
                EXPECT_FALSE(everySweepFree((plan.zones[z].to + plan.zones[z + 1].from) / 2)) << "gap " << z;
            }
        }
    }
    EXPECT_GT(gaps, 20);
}

// With the ideal passband, every level 0 and a limit at or below 0, every product in the channel
// or the passband counts, as in frequency: the zones and their limits are frequency's.
TEST(DecibelPlan, TheIdealPassbandAtLevelZeroIsTheFrequencyPlan) {
    std::mt19937 random(1905);
    int zones = 0;
    for (int i = 0; i < 200; ++i) {
        const Question q = randomQuestion(random);
        SCOPED_TRACE(reference::describe(q));
        const MixerDescription mixer = mixerFor(q);
        PlanInputs decibels = q.inputs;
        decibels.decibels = DecibelInputs{-decimalIn(random, 0, 30)};
        const Plan inFrequency = solvePlan(mixer, q.inputs);
        const Plan inDecibels = solvePlan(mixer, decibels);
        ASSERT_EQ(endsOnly(inDecibels.zones), endsOnly(inFrequency.zones));
        zones += static_cast<int>(inFrequency.zones.size());
    }
    EXPECT_GT(zones, 100);
}

// A mask of 0 dB everywhere is the ideal passband that covers every frequency: the same zones,
// limits, margins and best.
TEST(DecibelPlan, AFlatMaskIsAnIdealPassbandEverywhere) {
    std::mt19937 random(1969);
    for (int i = 0; i < 150; ++i) {
        DecibelQuestion d = randomDecibelQuestion(random);
        SCOPED_TRACE(describe(d));
        const MixerDescription mixer = mixerOf(d);
        PlanInputs flat = d.q.inputs, ideal = d.q.inputs;
        flat.passband.reset();
        flat.decibels->masks = {Mask{{{Rational(-5), Rational(0)}, {Rational(7), Rational(0)}}}};
        ideal.decibels->masks.clear();
        ideal.passband = Passband{-1000000, 1000000};
        const Plan a = solvePlan(mixer, flat), b = solvePlan(mixer, ideal);
        ASSERT_EQ(a.zones, b.zones);
        ASSERT_EQ(a.best.has_value(), b.best.has_value());
        if (a.best) {
            EXPECT_EQ(a.best->at, b.best->at);
            EXPECT_EQ(a.best->margin.margin, b.best->margin.margin);
            EXPECT_EQ(a.best->margin.limit, b.best->margin.limit);
        }
    }
}

}  // namespace
}  // namespace mixchart
