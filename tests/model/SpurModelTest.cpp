// The spur model against the physics: every product's spur frequency is solved here from the
// mixer's relations (the wanted product Fout = inSign*Fin + loSign*Flo and the spur relation of
// the fixed case), in long double, and the table's rows and the chart's lines are derived from
// those frequencies by the listing and edge rules, independently of the model's own formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "MixerAnswers.h"
#include "model/ChartLines.h"
#include "model/Classification.h"
#include "model/SpurTable.h"

namespace mixchart {
namespace {

using Real = long double;

// The products of a set in the order they are visited.
std::vector<SpurProduct> spurProducts(ProductSet set, float minOrder, float maxOrder,
                                      const std::optional<ProductBox>& box = std::nullopt) {
    std::vector<SpurProduct> products;
    forEachProduct(set, minOrder, maxOrder, box, [&](SpurProduct product) { products.push_back(product); });
    return products;
}
using testing::FixedPort;
using testing::mixerOf;
using testing::mixerState;

struct Physics {
    int type;         // conversion type 1 to 5
    int fixedChoice;  // 1 output, 2 LO, 3 input
    Real fixed;       // the fixed frequency
};

// The wanted product of each conversion type: Fin - Flo, Flo - Fin, Flo - Fin, Fin + Flo, Fin + Flo.
Real inSignOf(int type) { return type == 2 || type == 3 ? -1 : 1; }
Real loSignOf(int type) { return type == 1 ? -1 : 1; }

// Whether the swept frequency is an output frequency (the spur made from the wanted input) rather
// than an input frequency (the spur converted onto the wanted output).
bool sweepsOutput(const Physics& p) { return p.fixedChoice == 3 || (p.fixedChoice == 2 && p.type > 2); }

// The spur frequency of product (n, m) when the swept port is at f.
Real spurFrequency(const Physics& p, int n, int m, Real f) {
    const Real in = inSignOf(p.type), lo = loSignOf(p.type);
    if (p.fixedChoice == 1) {  // output fixed, f an input: the LO follows; n*Fx + m*Flo = Fout
        const Real flo = (p.fixed - in * f) / lo;
        return (p.fixed - m * flo) / n;
    }
    if (p.fixedChoice == 2 && !sweepsOutput(p)) {  // LO fixed, f an input: n*Fx + m*Flo = Fout
        const Real fout = in * f + lo * p.fixed;
        return (fout - m * p.fixed) / n;
    }
    if (p.fixedChoice == 2) {  // LO fixed, f an output: the input follows; Fx = n*Fin + m*Flo
        const Real fin = (f - lo * p.fixed) / in;
        return n * fin + m * p.fixed;
    }
    const Real flo = (f - in * p.fixed) / lo;  // input fixed, f an output
    return n * p.fixed + m * flo;
}

// The offset Fx - F is a straight line in F: its value at 0 and its slope. A slope is a ratio of
// small whole numbers, so one within rounding of zero is zero.
struct Line {
    Real at0, slope;
    Real at(Real f) const { return at0 + slope * f; }
};

Line offsetLine(const Physics& p, int n, int m) {
    const Real at0 = spurFrequency(p, n, m, 0) - 0;
    const Real at1 = spurFrequency(p, n, m, 1) - 1;
    const Real slope = at1 - at0;
    return {at0, std::fabs(slope) < 1e-9L ? 0 : slope};
}

// Every pair of non-zero whole numbers of opposite signs within the orders, N then M ascending.
std::vector<SpurProduct> productsOf(float minOrder, float maxOrder) {
    std::vector<SpurProduct> products;
    for (int n = -20; n <= 20; ++n) {
        for (int m = -20; m <= 20; ++m) {
            const int order = std::abs(n) + std::abs(m);
            if (n * m < 0 && minOrder <= order && order <= maxOrder) {
                products.push_back({static_cast<std::int16_t>(n), static_cast<std::int16_t>(m)});
            }
        }
    }
    return products;
}

// Random mixers of every conversion type and fixed case.
struct RandomMixer {
    Physics physics;
    ProgramState state;
};

class RandomMixers {
public:
    RandomMixer next() {
        const int type = std::uniform_int_distribution<int>(1, 5)(random_);
        const int fixedChoice = std::uniform_int_distribution<int>(1, 3)(random_);
        const float fixed = roundTo(uniform(-300, 1000));
        const int minOrder = std::uniform_int_distribution<int>(2, 6)(random_);
        const int maxOrder = std::uniform_int_distribution<int>(minOrder + 1, 20)(random_);
        return {{type, fixedChoice, fixed},
                mixerState(static_cast<float>(type), static_cast<float>(fixedChoice), fixed,
                           static_cast<float>(minOrder), static_cast<float>(maxOrder))};
    }

    float uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random_); }
    // A value with at most two decimals, as a user types it.
    static float roundTo(float value) { return std::round(value * 100) / 100; }
    static std::string number(float value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", value);
        return text;
    }

private:
    std::mt19937 random_{20261220};
};

constexpr int mixerCount = 3000;

// A value computed in double and stored in single, against the same value solved exactly.
Real tolerance(Real scale) { return 2e-6L * (scale + 1); }

TEST(SpurModel, TableRowsAreTheProductsWithinTheWindow) {
    RandomMixers mixers;
    int listed = 0;
    for (int i = 0; i < mixerCount; ++i) {
        const RandomMixer mixer = mixers.next();
        const Physics& p = mixer.physics;
        const float f = RandomMixers::roundTo(mixers.uniform(-100, 1200));
        const float delta = RandomMixers::roundTo(mixers.uniform(-20, 600));
        SCOPED_TRACE("type " + std::to_string(p.type) + " fixed " + std::to_string(p.fixedChoice) + " at " +
                     RandomMixers::number(static_cast<float>(p.fixed)) + " orders " +
                     std::to_string(mixer.state.minOrder) + " to " + std::to_string(mixer.state.maxOrder) + ", F " +
                     RandomMixers::number(f) + " delta " + RandomMixers::number(delta));
        const std::vector<SpurTableRow> rows = spurTableRows(describeMixer(mixer.state), f, delta);

        // The products that are clearly in or out; those within rounding of a bound are left out
        // of the comparison.
        const Real scale = std::fabs(static_cast<Real>(f)) * 40 + std::fabs(p.fixed) * 40;
        const Real tol = tolerance(scale);
        std::vector<SpurTableRow> expected;
        std::vector<SpurProduct> unclear;
        for (const SpurProduct product : productsOf(mixer.state.minOrder, mixer.state.maxOrder)) {
            const Line line = offsetLine(p, product.n, product.m);
            const Real offset = line.at(f);
            const Real spur = f + offset;
            if (std::fabs(spur) <= tol || std::fabs(std::fabs(offset) - delta) <= tol) {
                unclear.push_back(product);
                continue;
            }
            if (spur > 0 && std::fabs(offset) <= delta) {
                const Real crossing = line.slope == 0 ? 0 : -line.at0 / line.slope;
                expected.push_back(
                    {product, static_cast<float>(offset), static_cast<float>(crossing), static_cast<float>(spur)});
            }
        }
        std::vector<SpurTableRow> clear;
        for (const SpurTableRow& row : rows) {
            if (std::find(unclear.begin(), unclear.end(), row.product) == unclear.end()) clear.push_back(row);
        }
        ASSERT_EQ(clear.size(), expected.size());
        for (std::size_t r = 0; r < clear.size(); ++r) {
            SCOPED_TRACE("row " + std::to_string(r));
            ASSERT_EQ(clear[r].product, expected[r].product);
            EXPECT_NEAR(clear[r].offset, expected[r].offset, tol);
            EXPECT_NEAR(clear[r].spurFreq, expected[r].spurFreq, tol);
            EXPECT_NEAR(clear[r].crossing, expected[r].crossing, tolerance(std::fabs(expected[r].crossing)) * 10);
        }
        listed += static_cast<int>(rows.size());
    }
    EXPECT_GT(listed, mixerCount);  // the windows do list products
}

// Where one line meets the frame, by the chart's rules: a side when the offset there is within
// +-delta, the top or bottom when the frequency of offset +-delta lies strictly inside the axis
// (a line whose offset never changes meets neither).
struct ExpectedEnd {
    ChartEdge edge;
    Real freq, offset;
};

std::vector<ExpectedEnd> edgesMet(const Line& line, const ChartAxes& axes) {
    const Real low = axes.plotMinFreq, high = axes.plotMaxFreq, delta = axes.deltaLimit;
    std::vector<ExpectedEnd> ends;
    if (std::fabs(line.at(low)) <= delta) ends.push_back({ChartEdge::left, low, line.at(low)});
    if (std::fabs(line.at(high)) <= delta) ends.push_back({ChartEdge::right, high, line.at(high)});
    if (line.slope == 0) return ends;
    const auto frequencyOf = [&](Real d) { return (d - line.at0) / line.slope; };
    if (low < frequencyOf(delta) && frequencyOf(delta) < high)
        ends.push_back({ChartEdge::top, frequencyOf(delta), delta});
    if (low < frequencyOf(-delta) && frequencyOf(-delta) < high) {
        ends.push_back({ChartEdge::bottom, frequencyOf(-delta), -delta});
    }
    return ends;
}

// Whether a tested quantity lies within rounding of a bound it is compared with.
bool nearBound(const Line& line, const ChartAxes& axes, Real tol) {
    const Real low = axes.plotMinFreq, high = axes.plotMaxFreq, delta = axes.deltaLimit;
    const Real width = high - low;
    for (const Real f : {low, high}) {
        if (std::fabs(std::fabs(line.at(f)) - std::fabs(delta)) <= tol) return true;
    }
    if (line.slope == 0) return false;
    for (const Real d : {delta, -delta}) {
        const Real f = (d - line.at0) / line.slope;
        if (std::fabs(f - low) <= tol * width || std::fabs(f - high) <= tol * width) return true;
    }
    return false;
}

TEST(SpurModel, ChartLinesAreThePiecesInsideTheFrame) {
    RandomMixers mixers;
    int drawn = 0;
    int dropped = 0;
    for (int i = 0; i < mixerCount; ++i) {
        const RandomMixer mixer = mixers.next();
        const Physics& p = mixer.physics;
        ChartAxes axes;
        axes.plotMinFreq = RandomMixers::roundTo(mixers.uniform(-200, 1000));
        axes.plotMaxFreq = RandomMixers::roundTo(axes.plotMinFreq + mixers.uniform(1, 1500));
        axes.plotCenterFreq = (axes.plotMinFreq + axes.plotMaxFreq) / 2;
        axes.deltaLimit = RandomMixers::roundTo(mixers.uniform(-30, 400));
        if (axes.deltaLimit == 0) axes.deltaLimit = 10;
        SCOPED_TRACE("type " + std::to_string(p.type) + " fixed " + std::to_string(p.fixedChoice) + " at " +
                     RandomMixers::number(static_cast<float>(p.fixed)) + " orders " +
                     std::to_string(mixer.state.minOrder) + " to " + std::to_string(mixer.state.maxOrder) + ", axis " +
                     RandomMixers::number(axes.plotMinFreq) + " to " + RandomMixers::number(axes.plotMaxFreq) +
                     " delta " + RandomMixers::number(axes.deltaLimit));
        const std::vector<ChartLine> lines = chartLines(describeMixer(mixer.state), axes);

        const Real scale = (std::fabs(static_cast<Real>(axes.plotMinFreq)) + std::fabs(axes.plotMaxFreq)) * 40 +
                           std::fabs(p.fixed) * 40;
        const Real tol = tolerance(scale);
        struct Expected {
            SpurProduct product;
            ExpectedEnd first, second;
        };
        std::vector<Expected> expected;
        std::vector<SpurProduct> unclear;
        for (const SpurProduct product : productsOf(mixer.state.minOrder, mixer.state.maxOrder)) {
            const Line line = offsetLine(p, product.n, product.m);
            const std::vector<ExpectedEnd> ends = edgesMet(line, axes);
            // A fixed input drops a line that meets the frame when its product is below zero
            // frequency at the chart's centre.
            const Real centreSpur = spurFrequency(p, product.n, product.m, axes.plotCenterFreq);
            if (nearBound(line, axes, tol) || (p.fixedChoice == 3 && std::fabs(centreSpur) <= tol)) {
                unclear.push_back(product);
                continue;
            }
            if (p.fixedChoice == 3 && !ends.empty() && centreSpur < 0) {
                ++dropped;
                continue;
            }
            // The first pair in the order left-right, left-top, left-bottom, right-top,
            // right-bottom, top-bottom: the ends in edge order, the first two of them.
            if (ends.size() >= 2) expected.push_back({product, ends[0], ends[1]});
        }
        std::vector<ChartLine> clear;
        for (const ChartLine& line : lines) {
            if (std::find(unclear.begin(), unclear.end(), line.product) == unclear.end()) clear.push_back(line);
        }
        ASSERT_EQ(clear.size(), expected.size());
        const Real width = static_cast<Real>(axes.plotMaxFreq) - axes.plotMinFreq;
        for (std::size_t l = 0; l < clear.size(); ++l) {
            SCOPED_TRACE("line " + std::to_string(l));
            ASSERT_EQ(clear[l].product, expected[l].product);
            for (const auto& [end, want] : {std::pair{clear[l].segment.first, expected[l].first},
                                            std::pair{clear[l].segment.second, expected[l].second}}) {
                ASSERT_EQ(end.edge, want.edge);
                EXPECT_NEAR(end.freq, want.freq, tol);
                EXPECT_NEAR(end.offset, want.offset, tol);
                EXPECT_NEAR(end.point.x, (want.freq - axes.plotMinFreq) / width * 100, 1e-3);
                EXPECT_NEAR(end.point.y, want.offset / axes.deltaLimit * 50 + 50, 1e-3);
            }
        }
        drawn += static_cast<int>(lines.size());
    }
    EXPECT_GT(drawn, mixerCount);
    EXPECT_GT(dropped, 0);  // the fixed-input test was exercised
}

// The output frequency and the LO frequency with the swept port at f: the relations of the fixed
// case and the wanted product Fout = inSign*Fin + loSign*Flo.
struct Ports {
    Real in, lo, out;
};

Ports portsAt(const Physics& p, Real f) {
    const Real inSign = inSignOf(p.type), loSign = loSignOf(p.type);
    if (p.fixedChoice == 1) return {f, (p.fixed - inSign * f) / loSign, p.fixed};
    if (p.fixedChoice == 2 && !sweepsOutput(p)) return {f, p.fixed, inSign * f + loSign * p.fixed};
    if (p.fixedChoice == 2) return {(f - loSign * p.fixed) / inSign, p.fixed, f};
    return {p.fixed, (f - inSign * p.fixed) / loSign, f};
}

TEST(SpurModel, AllProductsAreEveryResponse) {
    // Every response of the mixer within the orders (and the box): on the input side each input
    // Fx with |N Fx + M Flo| = Fout (N > 0; the product is (N, M) for +Fout and (-N, -M) for
    // -Fout), on the output side each output Fx = N Fin + M Flo > 0. The table lists those within
    // the window; a birdie (N = 0 on the input side) has no input frequency to list.
    RandomMixers mixers;
    int listed = 0;
    for (int i = 0; i < mixerCount / 3; ++i) {
        RandomMixer mixer = mixers.next();
        mixer.state.allProducts = true;
        // Every third mixer from order 1, every fourth within a box.
        if (i % 3 == 0) mixer.state.minOrder = 1;
        if (i % 4 == 0) {
            mixer.state.hasBox = true;
            mixer.state.boxN = 1 + i % 5;
            mixer.state.boxM = i % 7;
        }
        const Physics& p = mixer.physics;
        const float f = RandomMixers::roundTo(mixers.uniform(1, 1200));
        const float delta = RandomMixers::roundTo(mixers.uniform(1, 800));
        SCOPED_TRACE("type " + std::to_string(p.type) + " fixed " + std::to_string(p.fixedChoice) + " at " +
                     RandomMixers::number(static_cast<float>(p.fixed)) + " orders " +
                     std::to_string(mixer.state.minOrder) + " to " + std::to_string(mixer.state.maxOrder) + ", F " +
                     RandomMixers::number(f) + " delta " + RandomMixers::number(delta));
        const Ports ports = portsAt(p, f);
        struct Response {
            int n, m;
            Real fx;
        };
        std::vector<Response> responses;
        for (int n = -20; n <= 20; ++n) {
            for (int m = -20; m <= 20; ++m) {
                const int order = std::abs(n) + std::abs(m);
                if ((n == 0 && m == 0) || order < mixer.state.minOrder || order > mixer.state.maxOrder) continue;
                if (mixer.state.hasBox && (std::abs(n) > mixer.state.boxN || std::abs(m) > mixer.state.boxM)) continue;
                if (!sweepsOutput(p)) {
                    if (n <= 0) continue;
                    responses.push_back({n, m, (ports.out - m * ports.lo) / n});
                    responses.push_back({-n, -m, (-ports.out - m * ports.lo) / n});
                } else {
                    responses.push_back({n, m, n * ports.in + m * ports.lo});
                }
            }
        }
        const Real tol = tolerance(std::fabs(static_cast<Real>(f)) * 40 + std::fabs(p.fixed) * 40);
        std::vector<std::tuple<int, int, float>> expected, got;
        std::vector<SpurProduct> unclear;
        for (const Response& r : responses) {
            const Real offset = r.fx - f;
            if (std::fabs(r.fx) <= tol || std::fabs(std::fabs(offset) - delta) <= tol) {
                unclear.push_back({static_cast<std::int16_t>(r.n), static_cast<std::int16_t>(r.m)});
            } else if (r.fx > 0 && std::fabs(offset) <= delta) {
                expected.emplace_back(r.n, r.m, static_cast<float>(r.fx));
            }
        }
        for (const SpurTableRow& row : spurTableRows(describeMixer(mixer.state), f, delta)) {
            if (std::find(unclear.begin(), unclear.end(), row.product) == unclear.end()) {
                got.emplace_back(row.product.n, row.product.m, row.spurFreq);
            }
        }
        std::sort(expected.begin(), expected.end());
        std::sort(got.begin(), got.end());
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t r = 0; r < got.size(); ++r) {
            ASSERT_EQ(std::get<0>(got[r]), std::get<0>(expected[r]));
            ASSERT_EQ(std::get<1>(got[r]), std::get<1>(expected[r]));
            EXPECT_NEAR(std::get<2>(got[r]), std::get<2>(expected[r]), tol);
        }
        listed += static_cast<int>(got.size());
    }
    EXPECT_GT(listed, mixerCount);
}

TEST(SpurModel, AnUpConvertersUnwantedSidebandIsAnImage) {
    // Type 4 (Fout = Fin + Flo), LO 100, output 130: the input is 30, and LO - Fin = 70 is the
    // unwanted sideband (-1, 1); the sum responses and the harmonics appear with all products.
    const MixerDescription mixer = mixerOf(4, FixedPort::lo, 100, 2, 3, ProductSet::all);
    std::vector<std::pair<SpurProduct, std::string>> rows;
    for (const SpurTableRow& row : spurTableRows(mixer, 130, 100)) {
        rows.emplace_back(row.product, std::string(kindName(classify(mixer, row.product))));
    }
    // Fx = 30 N + 100 M within 130 +- 100: (1, 2) at 230 lies on the window's bound; (1, -1) at
    // -70 is no output frequency.
    const std::vector<std::pair<SpurProduct, std::string>> expected = {
        {{-2, 1}, "other"},         {{-1, 1}, "image"}, {{-1, 2}, "other"},
        {{0, 2}, "lo_harmonic"},    {{1, 1}, "wanted"}, {{1, 2}, "other"},
        {{2, 0}, "input_harmonic"}, {{2, 1}, "other"},  {{3, 0}, "input_harmonic"},
    };
    EXPECT_EQ(rows, expected);
}

TEST(SpurModel, AllProductsOnTheChartAboveZeroOnly) {
    // Type 1 (Fout = F - 100 with the LO at 100), order 2: of the added pairs, (1, 1) has
    // Fx = F - 200 and (-1, -1) Fx = -F, below zero across the axis 50 to 150, so neither is
    // drawn; the feedthrough (-2, 0) at (100 - F) / 2 and (2, 0) at (F - 100) / 2 are above zero
    // at one end, so both are; the designed pairs are drawn as always.
    const MixerDescription mixer = mixerOf(1, FixedPort::lo, 100, 2, 2.5, ProductSet::all);
    const ChartAxes axes{.plotMinFreq = 50, .plotMaxFreq = 150, .plotCenterFreq = 100, .deltaLimit = 1000};
    std::vector<SpurProduct> drawn;
    for (const ChartLine& line : chartLines(mixer, axes)) drawn.push_back(line.product);
    EXPECT_EQ(drawn, (std::vector<SpurProduct>{{-2, 0}, {-1, 1}, {1, -1}, {2, 0}}));
}

// The products that the table lists for a mixer.
std::vector<SpurProduct> listedAt(const MixerDescription& mixer, float f, float delta) {
    std::vector<SpurProduct> products;
    for (const SpurTableRow& row : spurTableRows(mixer, f, delta)) {
        products.push_back(row.product);
    }
    return products;
}

TEST(SpurModel, SpurFrequencyIsTheOperatingFrequencyPlusTheStoredOffset) {
    // Type 1 with the LO fixed at -1 + 2^-24 and the input at 1: the (2, -2) spur lies 2^-25 above
    // zero frequency, and its offset -1 + 2^-25 is stored as -1 (a tie, to even), which puts the
    // spur exactly at zero frequency: not listed.
    const std::vector<SpurProduct> atZero = listedAt(mixerOf(1, FixedPort::lo, -1 + 0x1p-24f, 2, 4), 1, 50);
    EXPECT_EQ(std::count(atZero.begin(), atZero.end(), SpurProduct{2, -2}), 0);
    EXPECT_EQ(std::count(atZero.begin(), atZero.end(), SpurProduct{1, -1}), 1);
    // Type 2 with the output fixed at 1000 and the input at the smallest single, 2^-149: the
    // (-2, 1) offset -2^-150 is stored as -0, so the spur is at 2^-149, above zero: listed.
    const std::vector<SpurProduct> tiny = listedAt(mixerOf(2, FixedPort::out, 1000, 2, 3), 1e-45f, 100);
    EXPECT_EQ(std::count(tiny.begin(), tiny.end(), SpurProduct{-2, 1}), 1);
}

TEST(SpurModel, WindowBoundsAndZeroFrequency) {
    // Type 1, input 100 fixed, output 50: the LO is 50 and Fx = 100 N + 50 M. (2, -2) lies at
    // +50, on the window's upper bound: listed. (-1, 2) and (1, -2) lie at -50, on the lower
    // bound, but at zero frequency: not listed.
    const std::vector<SpurTableRow> rows = spurTableRows(mixerOf(1, FixedPort::in, 100, 2, 4), 50, 50);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].product, (SpurProduct{-1, 3}));
    EXPECT_EQ(rows[1].product, (SpurProduct{1, -1}));
    EXPECT_EQ(rows[2].product, (SpurProduct{2, -2}));
    EXPECT_EQ(rows[2].offset, 50);
    EXPECT_EQ(rows[2].spurFreq, 100);
}

TEST(SpurModel, ChartEdgesAtTheirBounds) {
    // Type 1, LO 100 fixed: (2, -2) has offset (100 - F) / 2. On the axis 100 to 300 with delta
    // 100 it starts at offset 0 on the left edge and ends at -100, exactly the bottom-right
    // corner, which counts as the right edge.
    const ChartAxes axes{.plotMinFreq = 100, .plotMaxFreq = 300, .plotCenterFreq = 200, .deltaLimit = 100};
    const std::vector<ChartLine> lines = chartLines(mixerOf(1, FixedPort::lo, 100, 2, 4), axes);
    const auto line = std::find_if(lines.begin(), lines.end(), [](const ChartLine& l) {
        return l.product == SpurProduct{2, -2};
    });
    ASSERT_NE(line, lines.end());
    EXPECT_EQ(line->segment.first.edge, ChartEdge::left);
    EXPECT_EQ(line->segment.first.point, (ChartPoint{0, 50}));
    EXPECT_EQ(line->segment.first.offset, 0);
    EXPECT_EQ(line->segment.second.edge, ChartEdge::right);
    EXPECT_EQ(line->segment.second.point, (ChartPoint{100, 0}));
    EXPECT_EQ(line->segment.second.freq, 300);
    EXPECT_EQ(line->segment.second.offset, -100);
}

TEST(SpurModel, ProductKinds) {
    // Type 1 (Fout = Fin - Flo) with a fixed LO: the spur is on the input side. Type 4 (Fout =
    // Fin + Flo) with a fixed LO: on the output side.
    const MixerDescription input = mixerOf(1, FixedPort::lo, 100, 2, 4);
    const MixerDescription output = mixerOf(4, FixedPort::lo, 100, 2, 4);
    ASSERT_EQ(input.side, SpurSide::input);
    ASSERT_EQ(output.side, SpurSide::output);
    const struct {
        const MixerDescription* mixer;
        SpurProduct product;
        const char* kind;
    } cases[] = {
        {&input, {1, -1}, "wanted"},
        {&input, {-1, 1}, "image"},
        {&input, {1, 1}, "image"},
        {&input, {-1, -1}, "image"},
        {&input, {2, -2}, "half_if"},
        {&input, {-2, 2}, "other"},
        {&input, {3, 0}, "feedthrough"},
        {&input, {3, -2}, "other"},
        {&output, {1, 1}, "wanted"},
        {&output, {-1, -1}, "other"},
        {&output, {1, -1}, "image"},
        {&output, {-1, 1}, "image"},
        {&output, {2, 2}, "other"},
        {&output, {0, 3}, "lo_harmonic"},
        {&output, {2, 0}, "input_harmonic"},
        {&output, {-2, 3}, "other"},
        // Order 1: the input at the output frequency, the LO's harmonics at the output whatever
        // the input (birdies), the LO leakage and the input feedthrough of an up-converter.
        {&input, {1, 0}, "feedthrough"},
        {&input, {0, 1}, "birdie"},
        {&input, {0, -2}, "birdie"},
        {&output, {0, 1}, "lo_harmonic"},
        {&output, {1, 0}, "input_harmonic"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kindName(classify(*c.mixer, c.product)), c.kind)
            << (c.mixer == &input ? "input side " : "output side ") << c.product.n << "," << c.product.m;
    }
}

TEST(SpurModel, ProductsInOrder) {
    const auto pairsOf = [](float minOrder, float maxOrder) {
        return spurProducts(ProductSet::difference, minOrder, maxOrder);
    };
    EXPECT_EQ(pairsOf(2, 4), (std::vector<SpurProduct>{{-3, 1},
                                                       {-2, 1},
                                                       {-2, 2},
                                                       {-1, 1},
                                                       {-1, 2},
                                                       {-1, 3},
                                                       {1, -3},
                                                       {1, -2},
                                                       {1, -1},
                                                       {2, -2},
                                                       {2, -1},
                                                       {3, -1}}));
    EXPECT_EQ(pairsOf(2, 20).size(), 380u);
    // Every pair, not both zero, N ascending then M ascending, with N = 0 (the birdies on the
    // input side) at its place; within a box only the pairs inside it.
    const auto everyPair = [](int minOrder, int maxOrder, int boxN, int boxM) {
        std::vector<SpurProduct> pairs;
        for (int n = -maxOrder; n <= maxOrder; ++n) {
            for (int m = -maxOrder; m <= maxOrder; ++m) {
                const int order = std::abs(n) + std::abs(m);
                if (order >= minOrder && order <= maxOrder && std::abs(n) <= boxN && std::abs(m) <= boxM) {
                    pairs.push_back({static_cast<std::int16_t>(n), static_cast<std::int16_t>(m)});
                }
            }
        }
        return pairs;
    };
    EXPECT_EQ(spurProducts(ProductSet::all, 1, 3), everyPair(1, 3, 99, 99));
    EXPECT_EQ(spurProducts(ProductSet::all, 1, 3).front(), (SpurProduct{-3, 0}));
    EXPECT_EQ(spurProducts(ProductSet::all, 2, 20, ProductBox{5, 5}), everyPair(2, 20, 5, 5));
    EXPECT_EQ(spurProducts(ProductSet::all, 1, 20, ProductBox{0, 4}), everyPair(1, 20, 0, 4));
    EXPECT_EQ(spurProducts(ProductSet::difference, 2, 4, ProductBox{1, 3}),
              (std::vector<SpurProduct>{{-1, 1}, {-1, 2}, {-1, 3}, {1, -3}, {1, -2}, {1, -1}}));
    // Fractional orders: the loop limits round 6.5 to 6, yet no product of order 7 is lost.
    for (const auto& [low, high] : {std::pair{2.5f, 7.5f}, std::pair{3.0f, 7.0f}, std::pair{19.0f, 20.0f}}) {
        SCOPED_TRACE(std::to_string(low) + " to " + std::to_string(high));
        EXPECT_EQ(pairsOf(low, high), productsOf(low, high));
    }
}

}  // namespace
}  // namespace mixchart
