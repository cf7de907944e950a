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

namespace mixchart {

[[maybe_unused]] static void PrintTo(const PlanLimit& limit, std::ostream* out) {
    *out << "(" << limit.product.n << ", " << limit.product.m << ") sweep " << limit.sweep << " rule "
         << static_cast<int>(limit.rule);
}

[[maybe_unused]] static void PrintTo(const PlanZone& zone, std::ostream* out) {
    const auto limit = [&](const std::optional<PlanLimit>& l) {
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

using testing::FixedPort;
using testing::mixerOf;
using testing::mixerState;

using Sweep = std::pair<Rational, Rational>;

PlanInputs planInputs(Rational p1, Rational p2, std::vector<Sweep> sweeps, Rational guard,
                      std::optional<Passband> passband, int minOrder, int maxOrder) {
    return {.fixedMin = std::move(p1),
            .fixedMax = std::move(p2),
            .sweeps = std::move(sweeps),
            .guard = std::move(guard),
            .passband = std::move(passband),
            .minOrder = minOrder,
            .maxOrder = maxOrder};
}

PlanLimit limit(int n, int m, int sweep, PlanRule rule) {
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
         {{10, 100, limit(-1, 1, 1, PlanRule::passband), std::nullopt}}},
        // Order 4 within |N|, |M| <= 2: the half-IF (2, -2) at F - P/2 passes it up to twice the
        // bandwidth, 40; (-2, 2) at F - 3P/2 only up to 40/3. Offsets -P/2 and -3P/2, never 0.
        {"the half-IF closes IFs below twice the RF bandwidth",
         boxed(mixerOf(1, FixedPort::out, 1, 4, 4, difference), {2, 2}),
         planInputs(1, 99, band, 0, rf, 4, 4),
         {{40, 99, limit(2, -2, 1, PlanRule::passband), std::nullopt}}},
        // No preselector, order 2 of all, guard 0. The birdies (0, -+2), |2 (F - P) - P| = 0,
        // close P from 200/3 to 80, the first of the pair in enumeration order naming both ends.
        // (1, 1) at 2P - F meets F at P = F, from 100 to 120; (2, 0) at P/2 at P = 2F, 200 to
        // 240, beyond P2; (-1, 1) keeps the offset -2P; (-2, 0), (-1, -1) lie below zero.
        {"a birdie 2 LO = IF closes the IFs that put it in the window",
         mixerOf(1, FixedPort::out, 1, 2, 2, all),
         planInputs(1, 99, band, 0, std::nullopt, 2, 2),
         {{1, Rational(200) / 3, std::nullopt, limit(0, -2, 1, PlanRule::birdie)},
          {80, 99, limit(0, -2, 1, PlanRule::birdie), std::nullopt}}},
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
    EXPECT_FALSE(admissibleRange(inadmissible.mixer, inadmissible.inputs).has_value());
}

// The reference, from the physics of the mixer alone.

// f*F + p*P + c, in the swept frequency F and the unknown fixed frequency P.
struct Line {
    Rational f, p, c;

    Rational at(const Rational& ff, const Rational& pp) const { return f * ff + p * pp + c; }
    Line operator-(const Line& o) const { return {f - o.f, p - o.p, c - o.c}; }
    Line operator+(const Line& o) const { return {f + o.f, p + o.p, c + o.c}; }
    Line operator+(const Rational& k) const { return {f, p, c + k}; }
    Line operator*(const Rational& k) const { return {f * k, p * k, c * k}; }
};

const Line swept{1, 0, 0}, fixedP{0, 1, 0};

Line constant(const Rational& k) { return {0, 0, k}; }

struct Port {
    int type;
    FixedPort port;
};

// Fout = si*Fin + sl*Flo: type 1 Fin - Flo, 2 and 3 Flo - Fin, 4 and 5 Fin + Flo; types 1 and 2
// are down-converters.
int si(int type) { return type == 2 || type == 3 ? -1 : 1; }
int sl(int type) { return type == 1 ? -1 : 1; }

// The output is swept (and the spurs are output frequencies) with the input fixed, or the LO
// fixed in an up-converter; otherwise the input is swept and the spurs are input frequencies.
bool outputSide(const Port& s) { return s.port == FixedPort::in || (s.port == FixedPort::lo && s.type >= 3); }

struct Wanted {
    Line in, lo, out;
};

// The wanted plan, solving Fout = si*Fin + sl*Flo for the one port neither fixed (P) nor swept (F).
Wanted wantedOf(const Port& s) {
    const int a = si(s.type), b = sl(s.type);  // 1/a = a, 1/b = b
    switch (s.port) {
    case FixedPort::out: return {swept, (fixedP - swept * a) * b, fixedP};
    case FixedPort::in: return {fixedP, (swept - fixedP * a) * b, swept};
    case FixedPort::lo: break;
    }
    if (outputSide(s)) return {(swept - fixedP * b) * a, fixedP, swept};
    return {swept, fixedP, swept * a + fixedP * b};
}

// Fx of (N, M): N*Fx + M*Flo = Fout on the input side, Fx = N*Fin + M*Flo on the output side.
Line spurOf(const Port& s, int n, int m) {
    const Wanted w = wantedOf(s);
    if (outputSide(s)) return w.in * n + w.lo * Rational(m);
    return (w.out - w.lo * m) * (Rational(1) / n);
}

// line >= 0, or > 0 when strict.
struct Constraint {
    Line line;
    bool strict = false;
};

// The P of the region where every constraint holds, as a closed interval: the least and the
// greatest P of its vertices, which are the crossings of two constraints' lines that satisfy all
// of them. None when no vertex exists or a strict constraint is zero at every vertex.
std::optional<Sweep> projection(const std::vector<Constraint>& constraints) {
    std::vector<std::pair<Rational, Rational>> vertices;
    for (std::size_t i = 0; i < constraints.size(); ++i) {
        for (std::size_t j = i + 1; j < constraints.size(); ++j) {
            const Line &u = constraints[i].line, &v = constraints[j].line;
            const Rational det = u.f * v.p - v.f * u.p;
            if (det == 0) continue;
            const Rational f = (v.c * u.p - u.c * v.p) / det;
            const Rational p = (v.f * u.c - u.f * v.c) / det;
            if (std::all_of(constraints.begin(), constraints.end(),
                            [&](const Constraint& k) { return k.line.at(f, p) >= 0; })) {
                vertices.emplace_back(f, p);
            }
        }
    }
    if (vertices.empty()) return std::nullopt;
    for (const Constraint& k : constraints) {
        if (k.strict && std::none_of(vertices.begin(), vertices.end(),
                                     [&](const auto& q) { return k.line.at(q.first, q.second) > 0; })) {
            return std::nullopt;
        }
    }
    const auto [low, high] = std::minmax_element(vertices.begin(), vertices.end(),
                                                 [](const auto& a, const auto& b) { return a.second < b.second; });
    return Sweep{low->second, high->second};
}

struct Question {
    Port setup;
    ProductSet products;
    PlanInputs inputs;
};

MixerDescription mixerFor(const Question& q) {
    return mixerOf(static_cast<float>(q.setup.type), q.setup.port, 1, static_cast<float>(q.inputs.minOrder.get_d()),
                   static_cast<float>(q.inputs.maxOrder.get_d()), q.products);
}

// Where one product counts for one rule in one sweep, with its precedence for naming an end.
struct Forbidden {
    Rational low, high;
    std::tuple<int, int, int> order;
    PlanLimit limit;
};

// The admissible P: every one of Fin, Flo, Fout above zero at both ends of every sweep (each is
// linear in F, so then at every F between).
struct Admissible {
    Rational low, high;
    bool lowOpen = false, highOpen = false;
};

std::optional<Admissible> admissibleOf(const Question& q) {
    const Wanted w = wantedOf(q.setup);
    Admissible a{q.inputs.fixedMin, q.inputs.fixedMax};
    for (const auto& [from, to] : q.inputs.sweeps) {
        for (const Line& line : {w.in, w.lo, w.out}) {
            for (const Rational& f : {from, to}) {
                // line.p * P + line.f * f > 0
                const Rational rest = line.f * f;
                if (line.p == 0) {
                    if (rest <= 0) return std::nullopt;
                } else if (const Rational zero = -rest / line.p; line.p > 0) {
                    if (zero >= a.low) a = {zero, a.high, true, a.highOpen};
                } else if (zero <= a.high) {
                    a = {a.low, zero, a.lowOpen, true};
                }
            }
        }
    }
    if (a.low > a.high || (a.low == a.high && (a.lowOpen || a.highOpen))) return std::nullopt;
    return a;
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
            std::vector<std::pair<PlanRule, std::vector<Constraint>>> rules;
            if (n == 0 && !outputSide(q.setup)) {
                // Over admissible P the LO and the output are above zero.
                const Line distance = w.lo * Rational(std::abs(m)) - w.out;
                rules.push_back({PlanRule::birdie, {{distance + in.guard}, {constant(in.guard) - distance}}});
            } else {
                const Line fx = spurOf(q.setup, n, m);
                rules.push_back({PlanRule::window, {{fx, true}, {fx - swept + in.guard}, {swept - fx + in.guard}}});
                if (in.passband) {
                    rules.push_back(
                        {PlanRule::passband,
                         {{fx, true}, {fx - constant(in.passband->low)}, {constant(in.passband->high) - fx}}});
                }
            }
            for (std::size_t s = 0; s < in.sweeps.size(); ++s) {
                const int sweep = static_cast<int>(s) + 1;
                for (auto [rule, constraints] : rules) {
                    constraints.push_back({swept - constant(in.sweeps[s].first)});
                    constraints.push_back({constant(in.sweeps[s].second) - swept});
                    constraints.push_back({fixedP - constant(in.fixedMin)});
                    constraints.push_back({constant(in.fixedMax) - fixedP});
                    if (const auto shadow = projection(constraints)) {
                        forbidden.push_back({shadow->first,
                                             shadow->second,
                                             {enumeration, sweep, static_cast<int>(rule)},
                                             {product, sweep, rule}});
                    }
                }
            }
        });

    // The admissible range cut at every end into points and the open gaps between them.
    std::vector<Rational> cuts{admissible->low, admissible->high};
    for (const Forbidden& f : forbidden) {
        for (const Rational& x : {f.low, f.high}) {
            if (admissible->low < x && x < admissible->high) cuts.push_back(x);
        }
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    // Piece 2i is the point cuts[i], piece 2i + 1 the gap after it.
    const auto isFree = [&](std::size_t piece) {
        const Rational& a = cuts[piece / 2];
        if (piece % 2 == 0) {
            if ((a == admissible->low && admissible->lowOpen) || (a == admissible->high && admissible->highOpen)) {
                return false;
            }
            return std::none_of(forbidden.begin(), forbidden.end(),
                                [&](const Forbidden& f) { return f.low <= a && a <= f.high; });
        }
        const Rational& b = cuts[piece / 2 + 1];
        return std::none_of(forbidden.begin(), forbidden.end(),
                            [&](const Forbidden& f) { return f.low <= a && b <= f.high; });
    };
    const auto nameAt = [&](const Rational& at, bool closingFrom) -> std::optional<PlanLimit> {
        if (at == in.fixedMin || at == in.fixedMax) return std::nullopt;
        if ((at == admissible->low && admissible->lowOpen) || (at == admissible->high && admissible->highOpen)) {
            return std::nullopt;
        }
        const Forbidden* first = nullptr;
        for (const Forbidden& f : forbidden) {
            if ((closingFrom ? f.high : f.low) == at && (first == nullptr || f.order < first->order)) first = &f;
        }
        if (first == nullptr) return std::nullopt;
        return first->limit;
    };
    std::vector<PlanZone> zones;
    const std::size_t pieces = 2 * cuts.size() - 1;
    for (std::size_t piece = 0; piece < pieces; ++piece) {
        if (!isFree(piece)) continue;
        std::size_t last = piece;
        while (last + 1 < pieces && isFree(last + 1)) ++last;
        const Rational from = cuts[piece / 2], to = cuts[(last + 1) / 2];
        if (from < to) zones.push_back({from, to, nameAt(from, true), nameAt(to, false)});
        piece = last;
    }
    return zones;
}

// Random questions in decimals of up to two places.
Question randomQuestion(std::mt19937& random) {
    const auto integer = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const auto decimal = [&](int low, int high) -> Rational {
        static const int scales[] = {1, 10, 100};
        const int scale = scales[integer(0, 2)];
        return Rational(integer(low * scale, high * scale)) / scale;
    };
    const auto positive = [&](int high) -> Rational {
        Rational value = decimal(0, high);
        return value == 0 ? Rational(1) / 100 : value;
    };
    Question q;
    q.setup = {integer(1, 5), static_cast<FixedPort>(integer(1, 3))};
    q.products = integer(0, 1) == 0 ? ProductSet::all : ProductSet::difference;
    const Rational p1 = decimal(-3, 15);
    std::vector<Sweep> sweeps;
    for (int s = integer(1, 3); s > 0; --s) {
        const Rational a = decimal(-1, 15);
        sweeps.emplace_back(a, a + positive(3));
    }
    std::optional<Passband> passband;
    if (integer(0, 1) == 0) {
        const Rational low = decimal(-1, 15);
        // Now and then one that ends at zero, where it passes no spur.
        passband = integer(0, 4) == 0 ? Passband{-decimal(0, 4), 0} : Passband{low, low + decimal(0, 4)};
    }
    const int minOrder = integer(1, 3);
    q.inputs = planInputs(p1, p1 + positive(20), std::move(sweeps),
                          integer(0, 2) == 0 ? Rational(0) : Rational(integer(0, 30)) / 100, passband, minOrder,
                          minOrder + integer(0, 3));
    return q;
}

std::string describe(const Question& q) {
    std::ostringstream out;
    out << "type " << q.setup.type << " port " << static_cast<int>(q.setup.port) << " products "
        << (q.products == ProductSet::all ? "all" : "difference") << " P " << q.inputs.fixedMin << ":"
        << q.inputs.fixedMax << " orders " << q.inputs.minOrder << ":" << q.inputs.maxOrder << " guard "
        << q.inputs.guard;
    for (const auto& [a, b] : q.inputs.sweeps) out << " sweep " << a << ":" << b;
    if (q.inputs.passband) out << " passband " << q.inputs.passband->low << ":" << q.inputs.passband->high;
    return out.str();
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
    // distance is |-2P| - 5; its passband distance is that of [100 - 2P, 120 - 2P] from [100, 120],
    // 2P - 20 from P = 10 on.
    MixerDescription mixer = testing::mixerOf(1, testing::FixedPort::out, 30, 2, 2, ProductSet::all);
    mixer.box = ProductBox{1, 1};
    PlanInputs inputs{.fixedMin = 1,
                      .fixedMax = 90,
                      .sweeps = {{100, 120}},
                      .guard = 5,
                      .passband = Passband{100, 120},
                      .minOrder = 2,
                      .maxOrder = 2};
    const PlanLimit image{{-1, 1}, 1, PlanRule::passband};
    for (const auto& [p, margin] : {std::pair<int, int>{30, 40}, {5, 0}, {10, 0}, {11, 2}}) {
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
    EXPECT_EQ(window->limit, (PlanLimit{{-1, 1}, 1, PlanRule::window}));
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
