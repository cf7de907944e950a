// The spur-free bands: hand-worked cases, and the exact bands against a reference that decides
// the counting rule at exact rational frequencies from the mixer's own relations.
#include "model/Bands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <ostream>
#include <random>
#include <string>

#include "MixerAnswers.h"
#include "model/SpurLine.h"

namespace mixchart {

// A band's ends as fractions in a failure's message.
[[maybe_unused]] static void PrintTo(const Band& band, std::ostream* out) {
    *out << "[" << band.from << ", " << band.to << "]";
}

namespace {

using testing::FixedPort;
using testing::mixerOf;
using testing::mixerState;

// The bands with the mixer's own fixed frequency and orders, and the sweep and guard as given.
std::vector<Band> spurFreeBands(const MixerDescription& mixer, float sweepMin, float sweepMax, float guard) {
    return mixchart::spurFreeBands(mixer, BandInputs{.fixed = Rational(fixedFrequencyOf(mixer)),
                                                     .sweepMin = Rational(sweepMin),
                                                     .sweepMax = Rational(sweepMax),
                                                     .guard = Rational(guard),
                                                     .passband = std::nullopt,
                                                     .minOrder = Rational(mixer.minOrder),
                                                     .maxOrder = Rational(mixer.maxOrder)});
}
using mixchart::spurFreeBands;

TEST(Bands, AGuardOfZeroSplitsTheSweepAtACrossing) {
    // Type 1, LO 100, order 2: besides the wanted (1, -1), only (-1, 1) at Fx = 200 - F, whose
    // offset 200 - 2F is zero at F = 100.
    const MixerDescription mixer = mixerOf(1, FixedPort::lo, 100, 2, 2.5);
    EXPECT_EQ(spurFreeBands(mixer, 50, 150, 0), (std::vector<Band>{{50, 100}, {100, 150}}));
    // A guard of 10 forbids 95 to 105.
    EXPECT_EQ(spurFreeBands(mixer, 50, 150, 10), (std::vector<Band>{{50, 95}, {105, 150}}));
    // Above 200 the spur frequency is below zero: (-1, 1) no longer counts.
    EXPECT_EQ(spurFreeBands(mixer, 210, 300, 1000), (std::vector<Band>{{210, 300}}));
}

TEST(Bands, AConstantOffsetIsCutToAHalfLineByTheSpurFrequency) {
    // Type 1, LO 100, order 3: (1, -2) has the constant offset +100, within a guard of 150
    // everywhere, but its spur F + 100 is above zero only for F > -100; the other three products
    // lie at F > -100 too. So the sweep is free up to -100.
    const MixerDescription mixer = mixerOf(1, FixedPort::lo, 100, 3, 3.5);
    EXPECT_EQ(SpurLine(mixer, {1, -2}).offsetAt(-300), SpurLine(mixer, {1, -2}).offsetAt(300));
    EXPECT_EQ(spurFreeBands(mixer, -300, 300, 150), (std::vector<Band>{{-300, -100}}));
}

TEST(Bands, AConstantOffsetEqualToTheGuardCounts) {
    // A product whose offset is the same at every F counts where |offset| <= G, so an offset of
    // exactly G forbids and one just beyond G does not. In each sweep no other product counts at
    // either guard.
    const struct {
        const char* what;
        MixerDescription mixer;
        SpurProduct product;
        double offset;
        float sweepMin, sweepMax;
        std::vector<Band> atTheOffset;  // G = |offset|
    } cases[] = {
        // Type 1, LO 100, order 3: Fx of (1, -2) is F + 100, above zero for F > -100.
        {"+100", mixerOf(1, FixedPort::lo, 100, 3, 3.5), {1, -2}, 100, -300, -50, {{-300, -100}}},
        // Type 1, output 200: the LO is F - 200, and Fx of (2, -2) is (200 + 2 (F - 200)) / 2 =
        // F - 100. Of the others, (1, -3) at 3F - 400 is within 100 only up to F = 250, and
        // (-1, 3) at 3F - 800 only from F = 350.
        {"-100", mixerOf(1, FixedPort::out, 200, 4, 4.5), {2, -2}, -100, 250, 350, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SpurLine line(c.mixer, c.product);
        ASSERT_EQ(line.offsetAt(c.sweepMin), c.offset);
        ASSERT_EQ(line.offsetAt(c.sweepMax), c.offset);
        const float guard = static_cast<float>(std::fabs(c.offset));
        EXPECT_EQ(spurFreeBands(c.mixer, c.sweepMin, c.sweepMax, guard), c.atTheOffset);
        EXPECT_EQ(spurFreeBands(c.mixer, c.sweepMin, c.sweepMax, std::nextafter(guard, 0.0f)),
                  (std::vector<Band>{{c.sweepMin, c.sweepMax}}));
    }
}

TEST(Bands, NoBandAndTheFloor) {
    const MixerDescription mixer = mixerOf(1, FixedPort::lo, 100, 2, 2.5);
    EXPECT_TRUE(spurFreeBands(mixer, 90, 110, 50).empty());
    // With the product below the floor nothing counts.
    ProgramState state = mixerState(1, FixedPort::lo, 100, 2, 2.5);
    state.hasLevels = true;
    state.levelCells = {{std::nullopt, std::nullopt}, {std::nullopt, -70.0f}};
    state.levelFloor = -60;
    EXPECT_EQ(spurFreeBands(describeMixer(state), 90, 110, 50), (std::vector<Band>{{90, 110}}));
}

// The reference: the counting rule decided at exact frequencies.

// One question to the bands: the mixer as the dialogs answer it, and the exact inputs.
struct Question {
    int type = 1;  // conversion type 1 to 5
    FixedPort port = FixedPort::lo;
    ProductSet products = ProductSet::all;
    std::optional<ProductBox> box;
    std::vector<std::vector<std::optional<float>>> levels;  // cells[|N|][|M|], with the floor
    std::optional<float> floor;
    BandInputs inputs;
};

Rational exact(std::string_view decimal) {
    const std::optional<Rational> value = rationalOfDecimal(decimal);
    EXPECT_TRUE(value.has_value()) << decimal;
    return value.value_or(0);
}

// A question in the options' own decimals; a passband "L:H" or none.
Question question(int type, FixedPort port, std::string_view fixed, std::string_view minOrder,
                  std::string_view maxOrder, ProductSet products, std::string_view sweepMin, std::string_view sweepMax,
                  std::string_view guard, std::optional<std::pair<std::string_view, std::string_view>> passband = {}) {
    Question q;
    q.type = type;
    q.port = port;
    q.products = products;
    q.inputs = {.fixed = exact(fixed),
                .sweepMin = exact(sweepMin),
                .sweepMax = exact(sweepMax),
                .guard = exact(guard),
                .passband = std::nullopt,
                .minOrder = exact(minOrder),
                .maxOrder = exact(maxOrder)};
    if (passband) q.inputs.passband = Passband{exact(passband->first), exact(passband->second)};
    return q;
}

Question boxed(Question q, ProductBox box) {
    q.box = box;
    return q;
}

Question leveled(Question q, std::vector<std::vector<std::optional<float>>> levels, float floor) {
    q.levels = std::move(levels);
    q.floor = floor;
    return q;
}

// The mixer the commands would describe: its own single-precision fixed frequency and orders,
// which the exact answer must not use.
MixerDescription mixerFor(const Question& q) {
    const auto single = [](const Rational& value) { return static_cast<float>(value.get_d()); };
    ProgramState state = mixerState(static_cast<float>(q.type), q.port, single(q.inputs.fixed),
                                    single(q.inputs.minOrder), single(q.inputs.maxOrder), q.products);
    if (q.box) {
        state.hasBox = true;
        state.boxN = q.box->n;
        state.boxM = q.box->m;
    }
    if (q.floor) {
        state.hasLevels = true;
        state.levelCells = q.levels;
        state.levelFloor = q.floor;
    }
    return describeMixer(state);
}

// The wanted product Fout = inSign*Fin + loSign*Flo: Fin - Flo, Flo - Fin, Flo - Fin, Fin + Flo,
// Fin + Flo.
int inSignOf(int type) { return type == 2 || type == 3 ? -1 : +1; }
int loSignOf(int type) { return type == 1 ? -1 : +1; }

// A fixed input, or a fixed LO of an up-converter (types 3 to 5), sweeps the output, and the spur
// is an output frequency made from the wanted input; otherwise F is an input and the spur an input
// frequency converted onto the wanted output.
bool sweepsOutput(const Question& q) { return q.port == FixedPort::in || (q.port == FixedPort::lo && q.type >= 3); }

struct Plan {
    Rational in, lo, out;
};

// The wanted plan at swept F, from the fixed frequency and the wanted product.
Plan planAt(const Question& q, const Rational& f) {
    const int si = inSignOf(q.type), sl = loSignOf(q.type);
    const Rational& p = q.inputs.fixed;
    switch (q.port) {
    case FixedPort::out: return {f, (p - si * f) / sl, p};
    case FixedPort::in: return {p, (f - si * p) / sl, f};
    case FixedPort::lo: break;
    }
    if (sweepsOutput(q)) return {(f - sl * p) / si, p, f};
    return {f, p, si * f + sl * p};
}

bool isBirdiePair(const Question& q, int n) { return !sweepsOutput(q) && n == 0; }

// The spur frequency of (N, M) at F: N*Fx + M*Flo = Fout on the input side, Fx = N*Fin + M*Flo
// on the output side.
Rational spurAt(const Question& q, int n, int m, const Rational& f) {
    const Plan plan = planAt(q, f);
    if (sweepsOutput(q)) return n * plan.in + m * plan.lo;
    return (plan.out - m * plan.lo) / n;
}

// Whether (N, M) counts at F: by the window and the passband, or as a birdie.
bool countsAt(const Question& q, int n, int m, const Rational& f) {
    const Rational& guard = q.inputs.guard;
    if (isBirdiePair(q, n)) {
        const Plan plan = planAt(q, f);
        return abs(abs(m * plan.lo) - abs(plan.out)) <= guard;
    }
    const Rational fx = spurAt(q, n, m, f);
    if (fx <= 0) return false;
    if (abs(fx - f) <= guard) return true;
    return q.inputs.passband && q.inputs.passband->low <= fx && fx <= q.inputs.passband->high;
}

// Every (N, M) that may count: within the orders (and the box) of the set, not the wanted
// product, not below the floor.
template <typename Visit>
void forEachCandidate(const Question& q, Visit&& visit) {
    for (int n = -20; n <= 20; ++n) {
        for (int m = -20; m <= 20; ++m) {
            const int order = std::abs(n) + std::abs(m);
            if (order == 0 || order < q.inputs.minOrder || order > q.inputs.maxOrder) continue;
            if (q.products == ProductSet::difference && !(n * m < 0)) continue;
            if (q.box && (std::abs(n) > q.box->n || std::abs(m) > q.box->m)) continue;
            if (n == inSignOf(q.type) && m == loSignOf(q.type)) continue;
            if (q.floor) {
                const auto row = static_cast<std::size_t>(std::abs(n)), column = static_cast<std::size_t>(std::abs(m));
                if (row < q.levels.size() && column < q.levels[row].size() && q.levels[row][column] &&
                    *q.levels[row][column] < *q.floor) {
                    continue;
                }
            }
            visit(n, m);
        }
    }
}

// The frequencies in (A, B) where the truth of (N, M)'s rule may change: the zeros of every
// quantity it compares (Fx, Fx - F -+ G, Fx - L, Fx - H; for a birdie each +-M*Flo +- Fout + G,
// whose negatives are those with - G). Each is a straight line in F, read off at F = 0 and F = 1.
// Between two neighbouring zeros every comparison keeps its truth.
std::vector<Rational> turningPoints(const Question& q, int n, int m) {
    const Rational& guard = q.inputs.guard;
    std::vector<std::function<Rational(const Rational&)>> quantities;
    if (isBirdiePair(q, n)) {
        for (const int a : {-1, 1}) {
            for (const int b : {-1, 1}) {
                quantities.push_back([&, a, b](const Rational& f) -> Rational {
                    const Plan plan = planAt(q, f);
                    return a * m * plan.lo + b * plan.out + guard;
                });
            }
        }
    } else {
        const auto fx = [&](const Rational& f) -> Rational { return spurAt(q, n, m, f); };
        quantities.push_back(fx);
        quantities.push_back([&, fx](const Rational& f) -> Rational { return fx(f) - f - guard; });
        quantities.push_back([&, fx](const Rational& f) -> Rational { return fx(f) - f + guard; });
        if (q.inputs.passband) {
            quantities.push_back([&, fx](const Rational& f) -> Rational { return fx(f) - q.inputs.passband->low; });
            quantities.push_back([&, fx](const Rational& f) -> Rational { return fx(f) - q.inputs.passband->high; });
        }
    }
    std::vector<Rational> points;
    for (const auto& quantity : quantities) {
        const Rational at0 = quantity(0);
        const Rational slope = quantity(1) - at0;
        if (slope == 0) continue;
        const Rational zero = -at0 / slope;
        if (q.inputs.sweepMin < zero && zero < q.inputs.sweepMax) points.push_back(zero);
    }
    return points;
}

void sortUnique(std::vector<Rational>& values) {
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
}

// The bands by the rule: the sweep cut at every product's turning points into points and open
// gaps, each decided at itself or at its middle; the runs of free pieces, closed, are the bands.
std::vector<Band> referenceBands(const Question& q) {
    struct Verdicts {
        std::vector<Rational> points;  // A, the turning points, B
        std::vector<bool> atPoint;     // counts at points[i]
        std::vector<bool> inGap;       // counts between points[i] and points[i + 1]
    };
    std::vector<Verdicts> products;
    std::vector<Rational> cuts{q.inputs.sweepMin, q.inputs.sweepMax};
    forEachCandidate(q, [&](int n, int m) {
        Verdicts v{.points = turningPoints(q, n, m), .atPoint = {}, .inGap = {}};
        v.points.push_back(q.inputs.sweepMin);
        v.points.push_back(q.inputs.sweepMax);
        sortUnique(v.points);
        for (std::size_t i = 0; i < v.points.size(); ++i) {
            v.atPoint.push_back(countsAt(q, n, m, v.points[i]));
            if (i + 1 < v.points.size()) {
                v.inGap.push_back(countsAt(q, n, m, Rational((v.points[i] + v.points[i + 1]) / 2)));
            }
        }
        cuts.insert(cuts.end(), v.points.begin(), v.points.end());
        products.push_back(std::move(v));
    });
    sortUnique(cuts);
    // Piece 2i is the point cuts[i], piece 2i + 1 the open gap after it.
    std::vector<bool> forbidden(2 * cuts.size() - 1, false);
    const auto cutIndex = [&](const Rational& x) {
        return static_cast<std::size_t>(std::lower_bound(cuts.begin(), cuts.end(), x) - cuts.begin());
    };
    for (const Verdicts& v : products) {
        for (std::size_t i = 0; i < v.points.size(); ++i) {
            if (v.atPoint[i]) forbidden[2 * cutIndex(v.points[i])] = true;
            if (i + 1 < v.points.size() && v.inGap[i]) {
                for (std::size_t piece = 2 * cutIndex(v.points[i]) + 1; piece < 2 * cutIndex(v.points[i + 1]);
                     ++piece) {
                    forbidden[piece] = true;
                }
            }
        }
    }
    std::vector<Band> bands;
    for (std::size_t piece = 0; piece < forbidden.size(); ++piece) {
        if (forbidden[piece]) continue;
        std::size_t last = piece;
        while (last + 1 < forbidden.size() && !forbidden[last + 1]) ++last;
        Band band{cuts[piece / 2], cuts[(last + 1) / 2]};
        if (band.from < band.to) bands.push_back(std::move(band));
        piece = last;
    }
    return bands;
}

// Hand-worked cases, for the reference and the bands alike.

Band band(const Rational& from, const Rational& to) { return {from, to}; }
Band band(std::string_view from, std::string_view to) { return {exact(from), exact(to)}; }

struct Worked {
    const char* what;
    Question q;
    std::vector<Band> bands;
};

std::vector<Worked> workedCases() {
    const ProductSet all = ProductSet::all, difference = ProductSet::difference;
    return {
        // Type 1, LO 100: Fout = F - 100 and Fx = (F - 100 - 100 M) / N, at F where
        // F (1 - N) = 100 (1 + M). Of order 4 only (-3, 1) meets F in the sweep: Fx = (200 - F) / 3
        // is 50 at F = 50. The others at F = 0, +-100, 200, -33.3, 20, -300 or never ((1, +-3)
        // keep the offsets 200 and -200), the birdies (0, +-4) at |F - 100| = 400. So only the
        // sweep's first point is forbidden: one band, 50 to 60, and no band of zero width at 50.
        {"no phantom band at a crossing on the sweep's end",
         question(1, FixedPort::lo, "100", "4", "4.5", all, "50", "60", "0"),
         {band("50", "60")}},
        {"... nor with the designed set",
         question(1, FixedPort::lo, "100", "4", "4.5", difference, "50", "60", "0"),
         {band("50", "60")}},
        // Type 1, LO P = 1.02, order 2: (-1, 1) at Fx = 2P - F meets F at P; (-2, 0) at
        // Fx = (P - F) / 2 at P / 3 = 0.34; the birdies (0, +-2), |2P - |F - P|| = 0, at 3P = 3.06
        // and -P; (-1, -1) at Fx = -F meets F only at 0, where Fx is not above zero, so 0 is no
        // crossing; (2, 0) at -P; (1, 1) keeps the offset -2P. Guard 0: four bands touching at the
        // three crossings.
        {"exact decimals with guard 0",
         question(1, FixedPort::lo, "1.02", "2", "2.5", all, "-1", "5", "0"),
         {band("-1", "0.34"), band("0.34", "1.02"), band("1.02", "3.06"), band("3.06", "5")}},
        // Guard 0.01: (-2, 0) within it for |P - 3F| <= 0.02, F from 1/3 to 1.04/3 = 26/75;
        // (-1, 1) for |2P - 2F| <= 0.01, 1.015 to 1.025; the birdie for |F - 3P| <= 0.01.
        {"exact decimals with a guard",
         question(1, FixedPort::lo, "1.02", "2", "2.5", all, "0", "5", "0.01"),
         {band(Rational(0), Rational(1, 3)), band(Rational(26, 75), exact("1.015")), band("1.025", "3.05"),
          band("3.07", "5")}},
        // Type 1, LO 2000: the offset of (N, M) is ((1 - N) F - 2000 (1 + M)) / N. (-4, 5):
        // (12000 - 5F) / 4, within 10 from 2392 to 2408; (-3, 4): (10000 - 4F) / 3, within 10 from
        // 2492.5 to 2507.5 (Fx about 2400 and 2500, above zero). No other product of orders 2 to
        // 10 comes within 10 in the sweep; the birdies stand at |F - 2000| = 2000 |M| +- 10.
        {"the end 2492.5",
         question(1, FixedPort::lo, "2000", "2", "10", all, "2300", "2600", "10"),
         {band("2300", "2392"), band("2408", "2492.5"), band("2507.5", "2600")}},
        // A box of |N| <= 3 leaves (-4, 5) out.
        {"a box",
         boxed(question(1, FixedPort::lo, "2000", "2", "10", all, "2300", "2600", "10"), {3, 10}),
         {band("2300", "2492.5"), band("2507.5", "2600")}},
        // Type 1, output 1000: Flo = F - 1000; at F = 1500 the LO is 500 and 2 Flo = Fout. The
        // birdies (0, +-2) count for |2 |F - 1000| - 1000| <= 10: |F - 1000| from 495 to 505, F from
        // 1495 to 1505. Of the others of order 2, Fx = (1000 - M (F - 1000)) / N: (1, 1) at
        // 2000 - F within 10 only from 995 to 1005, (2, 0) at 500 from 490 to 510, (-1, 1) at
        // F - 2000 and (-1, -1), (-2, 0) at -F, -500, all below zero.
        {"the 2*LO birdie",
         question(1, FixedPort::out, "1000", "2", "2.5", all, "1400", "1600", "10"),
         {band("1400", "1495"), band("1505", "1600")}},
        // With the birdies' level, (|N|, |M|) = (0, 2), below the floor.
        {"... below the floor",
         leveled(question(1, FixedPort::out, "1000", "2", "2.5", all, "1400", "1600", "10"),
                 {{std::nullopt, std::nullopt, -70.0f}}, -60),
         {band("1400", "1600")}},
        {"... not in the designed set",
         question(1, FixedPort::out, "1000", "2", "2.5", difference, "1400", "1600", "10"),
         {band("1400", "1600")}},
        // Type 4, LO 100, F the output: Fin = F - 100, Fx = N (F - 100) + 100 M. The LO leakage
        // (0, 1) at 100 counts from 90 to 110, (-1, 0) at 100 - F for |100 - 2F| <= 10, 45 to 55;
        // (1, 0) keeps the offset -100 and (0, -1) is at -100.
        {"order 1 on the output side",
         question(4, FixedPort::lo, "100", "1", "1.5", all, "0", "200", "10"),
         {band("0", "45"), band("55", "90"), band("110", "200")}},
        // Type 3, input 100, F the output: Flo = F + 100, Fx = 100 N + M (F + 100). (0, 1) keeps the
        // offset 100, within a guard of 100, but Fx = F + 100 is above zero only above -100: it
        // forbids (-100, 0]. (1, 0) at 100 meets 100 +- 100 at 0 only; (0, -1) at -F - 100 is
        // above zero only below -100, where its offset -2F - 100 is beyond 100.
        {"a constant offset equal to the guard, cut by Fx > 0",
         question(3, FixedPort::in, "100", "1", "1.5", all, "-300", "0", "100"),
         {band("-300", "-100")}},
        // Type 1, LO 100, order 2, passband 120 to 130: (-1, 1) at 200 - F passes it for F from 70
        // to 80 and meets F at 100; the wanted (1, -1), at F itself, would pass it from 120 to 130
        // but never counts. (2, 0) at (F - 100) / 2 and (-2, 0) at (100 - F) / 2 reach the passband
        // only outside the sweep, (1, 1) at F - 200 and (-1, -1) at -F are below zero.
        {"a passband",
         question(1, FixedPort::lo, "100", "2", "2.5", all, "50", "150", "0", {{"120", "130"}}),
         {band("50", "70"), band("80", "100"), band("100", "150")}},
        // The same mixer with the passband -50 to 10: (-1, 1) at 200 - F passes it where it is above
        // zero, 190 <= F < 200, and (1, 1) at F - 200 for 200 < F <= 210. F = 200 alone is free: a
        // band of zero width, not listed.
        {"a passband reaching below zero, and a free point",
         question(1, FixedPort::lo, "100", "2", "2.5", all, "150", "250", "0", {{"-50", "10"}}),
         {band("150", "190"), band("210", "250")}},
    };
}

TEST(Bands, TheReferenceSolvesTheWorkedCases) {
    for (const Worked& c : workedCases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(referenceBands(c.q), c.bands);
    }
}

TEST(Bands, SolveTheWorkedCasesExactly) {
    for (const Worked& c : workedCases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(spurFreeBands(mixerFor(c.q), c.q.inputs), c.bands);
    }
}

// The shortest text that reads back to the double nearest to the value, as the writers give it.
std::string written(const Rational& value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, nearestDouble(value));
    return std::string(text, result.ptr);
}

TEST(Bands, ExactEndsAreWrittenAsTheirDecimals) {
    // Type 1, LO 1.02 (single precision 1.0199999809): the ends are 0.34, 1.02 and 3.06 exactly.
    const Question q = question(1, FixedPort::lo, "1.02", "2", "2.5", ProductSet::all, "-1", "5", "0");
    const std::vector<Band> bands = spurFreeBands(mixerFor(q), q.inputs);
    ASSERT_EQ(bands.size(), 4u);
    EXPECT_EQ(bands[1].to, Rational(51, 50));
    std::vector<std::string> ends;
    for (const Band& b : bands) {
        ends.push_back(written(b.from));
        ends.push_back(written(b.to));
    }
    EXPECT_EQ(ends, (std::vector<std::string>{"-1", "0.34", "0.34", "1.02", "1.02", "3.06", "3.06", "5"}));
    const Question end = question(1, FixedPort::lo, "2000", "2", "10", ProductSet::all, "2300", "2600", "10");
    EXPECT_EQ(written(spurFreeBands(mixerFor(end), end.inputs).at(1).to), "2492.5");
}

// Random questions against the reference.

class RandomQuestions {
public:
    // A decimal with at most three decimals from low to high, as a user types it. Questions of
    // long decimals add up to six more digits at the 18th decimal, beyond any fixed-width number;
    // questions of large numbers take whole numbers, up to 2^50 in all, as large as a fixed width
    // may take them.
    Rational decimal(double low, double high) {
        static constexpr long scales[] = {1, 10, 100, 1000};
        const long scale = kind_ == Kind::large ? 1 : scales[pick(0, 3)];
        const auto from = static_cast<long>(std::ceil(low * scale)), to = static_cast<long>(std::floor(high * scale));
        Rational value(std::uniform_int_distribution<long>(from, std::max(from, to))(random_), scale);
        if (kind_ == Kind::longDecimals) value += Rational(pick(0, 999999), 1000000000000000000L);
        value.canonicalize();
        return value;
    }
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    Question next(int i) {
        Question q;
        const int kind = pick(0, 9);
        kind_ = kind < 2 ? Kind::longDecimals : kind < 4 ? Kind::large : Kind::ordinary;
        q.type = 1 + i % 5;
        q.port = static_cast<FixedPort>(1 + (i / 5) % 3);
        q.products = (i / 15) % 2 == 0 ? ProductSet::all : ProductSet::difference;
        q.inputs.fixed = kind_ == Kind::large ? decimal(0x1p49, 0x1p50)
                         : pick(0, 3) == 0    ? decimal(0.5, 5)
                                              : decimal(-100, 600);
        // The other inputs' ranges follow the fixed frequency; large numbers keep within 2^50.
        const double scale = kind_ == Kind::large ? 0x1p50 / 5.5 : std::max(std::fabs(q.inputs.fixed.get_d()), 1.0);
        q.inputs.sweepMin = decimal(-scale, 2.5 * scale);
        q.inputs.sweepMax = q.inputs.sweepMin + decimal(scale / 50, 3 * scale);
        q.inputs.guard = pick(0, 2) == 0 ? Rational(0) : decimal(0, scale / 5);
        if (pick(0, 2) == 0) {
            const Rational low = decimal(-scale / 4, 3 * scale);
            q.inputs.passband = Passband{low, low + decimal(scale / 100, scale)};
        }
        const bool orderOne = q.products == ProductSet::all && pick(0, 1) == 0;
        q.inputs.minOrder = Rational(orderOne ? 2 : pick(4, 6), 2);
        // Large numbers with orders up to 20, the largest coefficients a fixed width must hold.
        q.inputs.maxOrder =
            kind_ == Kind::large ? Rational(pick(30, 40), 2) : q.inputs.minOrder + Rational(pick(1, 10), 2);
        if (pick(0, 3) == 0) {
            q.box = ProductBox{pick(0, 4), pick(0, 4)};
            if (q.box->n == 0 && q.box->m == 0) q.box->m = 1;
        }
        if (pick(0, 4) == 0) {
            q.levels.assign(static_cast<std::size_t>(pick(1, 5)), std::vector<std::optional<float>>(5));
            for (auto& row : q.levels) {
                for (auto& cell : row) {
                    if (pick(0, 3) != 0) cell = static_cast<float>(pick(-80, -10));
                }
            }
            q.floor = -45;
        }
        return q;
    }

private:
    std::mt19937 random_{20261222};
    enum class Kind { ordinary, longDecimals, large } kind_ = Kind::ordinary;
};

std::string describe(const Question& q) {
    std::string text = "type " + std::to_string(q.type) + ", fixed " + std::to_string(static_cast<int>(q.port)) +
                       " at " + q.inputs.fixed.get_str() + ", orders " + q.inputs.minOrder.get_str() + ":" +
                       q.inputs.maxOrder.get_str() + (q.products == ProductSet::all ? " all" : " difference") +
                       ", sweep " + q.inputs.sweepMin.get_str() + ":" + q.inputs.sweepMax.get_str() + ", guard " +
                       q.inputs.guard.get_str();
    if (q.inputs.passband) {
        text += ", passband " + q.inputs.passband->low.get_str() + ":" + q.inputs.passband->high.get_str();
    }
    if (q.box) text += ", box " + std::to_string(q.box->n) + ":" + std::to_string(q.box->m);
    if (q.floor) text += ", with levels";
    return text;
}

TEST(Bands, AgreeWithTheExactReference) {
    RandomQuestions random;
    int cut = 0;  // answers other than the whole sweep or nothing
    constexpr int count = 600;
    for (int i = 0; i < count; ++i) {
        const Question q = random.next(i);
        SCOPED_TRACE(describe(q));
        const std::vector<Band> expected = referenceBands(q);
        ASSERT_EQ(spurFreeBands(mixerFor(q), q.inputs), expected);
        const bool whole = expected.size() == 1 && expected[0] == Band{q.inputs.sweepMin, q.inputs.sweepMax};
        if (!expected.empty() && !whole) ++cut;
    }
    // Most answers are cut by some product: the comparison is not of trivial answers.
    EXPECT_GT(cut, count / 2);
}

}  // namespace
}  // namespace mixchart
