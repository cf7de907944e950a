// The margin plot read back as a user sees it, from its SVG: the frame, the numbers at the grid
// lines, and from them where the margin, the zones and the best plan must stand. The plans are
// built by hand, so that every vertex is known exactly.
#include "output/PlanPlot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "../model/MixerAnswers.h"
#include "output/SvgWriter.h"

namespace mixchart {
namespace {

using testing::FixedPort;

// A line of the SVG and the pixels it joins: the stroke runs half a pixel beyond the first and
// the last pixel's centres along its longer axis.
struct Line {
    std::string kind;  // its class
    double x1, y1, x2, y2;

    double pixelsAlong() const { return std::max(std::abs(x2 - x1), std::abs(y2 - y1)) - 1; }
    double fromX() const { return x1 - 0.5 + (pixelsAlong() > 0 ? 0.5 * (x2 - x1) / (pixelsAlong() + 1) : 0.5); }
    double fromY() const { return y1 - 0.5 + (pixelsAlong() > 0 ? 0.5 * (y2 - y1) / (pixelsAlong() + 1) : 0); }
    double toX() const { return fromX() + (x2 - x1) * pixelsAlong() / (pixelsAlong() + 1); }
    double toY() const { return fromY() + (y2 - y1) * pixelsAlong() / (pixelsAlong() + 1); }
    bool horizontal() const { return y1 == y2; }
    bool vertical() const { return x1 == x2; }
};

// A text run: its first cell and its characters.
struct Text {
    int row, column;
    std::string text;

    int lastColumn() const { return column + static_cast<int>(text.size()) - 1; }
    bool covers(int row_, int column_) const { return row == row_ && column <= column_ && column_ <= lastColumn(); }
};

// A box: the extent of its path's four sides, in pixels.
struct Box {
    std::string kind;
    double left, top, right, bottom;

    double centreX() const { return (left + right) / 2; }
    double centreY() const { return (top + bottom) / 2; }
};

std::string unescaped(std::string text) {
    for (const auto& [from, to] :
         {std::pair{"&gt;", ">"}, {"&lt;", "<"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}}) {
        for (std::size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, std::strlen(from), to);
    }
    return text;
}

struct Svg {
    std::vector<Line> lines;
    std::vector<Text> texts;
    std::vector<Box> boxes;
    Box frame{};

    explicit Svg(const std::string& svg) {
        const std::regex line(R"re(<line class="(\w+)"[^>]*? x1="([-\d.e]+)" y1="([-\d.e]+)")re"
                              R"re( x2="([-\d.e]+)" y2="([-\d.e]+)"[^>]*/>)re");
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), line); it != std::sregex_iterator(); ++it) {
            const std::smatch& m = *it;
            lines.push_back({m[1], std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), std::stod(m[5])});
        }
        const std::regex text(R"re(<text xml:space="preserve" x="(\d+)" y="(\d+)"[^>]*>([^<]*)</text>)re");
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator(); ++it) {
            const std::smatch& m = *it;
            texts.push_back(
                {(std::stoi(m[2]) - 11) / cellHeight + 1, std::stoi(m[1]) / cellWidth + 1, unescaped(m[3])});
        }
        const std::regex path(R"re(<path class="(\w+)" d="([^"]*)"/>)re");
        const std::regex number(R"([-\d.e]+)");
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), path); it != std::sregex_iterator(); ++it) {
            const std::string d = (*it)[2];
            std::vector<double> xy;
            for (auto n = std::sregex_iterator(d.begin(), d.end(), number); n != std::sregex_iterator(); ++n) {
                xy.push_back(std::stod(n->str()));
            }
            Box box{(*it)[1], 1e9, 1e9, -1e9, -1e9};
            for (std::size_t i = 0; i + 1 < xy.size(); i += 2) {
                box.left = std::min(box.left, xy[i]);
                box.right = std::max(box.right, xy[i] - 1);
                box.top = std::min(box.top, xy[i + 1]);
                box.bottom = std::max(box.bottom, xy[i + 1] - 1);
            }
            boxes.push_back(box);
        }
        for (const Box& b : boxes) {
            if (b.kind == "frame") frame = b;
        }
    }

    std::vector<Line> of(const std::string& kind) const {
        std::vector<Line> found;
        for (const Line& l : lines) {
            if (l.kind == kind) found.push_back(l);
        }
        return found;
    }
    const Text* textAt(int row, int column) const {
        for (const Text& t : texts) {
            if (t.covers(row, column)) return &t;
        }
        return nullptr;
    }
    bool hasText(const std::string& wanted) const {
        return std::any_of(texts.begin(), texts.end(), [&](const Text& t) { return t.text == wanted; });
    }
    bool anyTextContains(const std::string& part) const {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const Text& t) { return t.text.find(part) != std::string::npos; });
    }
};

int rowOfPixel(double y) { return static_cast<int>(std::floor(y)) / cellHeight + 1; }
int columnOfPixel(double x) { return static_cast<int>(std::floor(x)) / cellWidth + 1; }

std::optional<double> numberIn(const std::string& text) {
    static const std::regex plain(R"(\s*(-?\d+(\.\d+)?)\s*)");
    std::smatch m;
    if (!std::regex_match(text, m, plain)) return std::nullopt;
    return std::stod(m[1]);
}

// The axes as the frame and its numbers give them: P1 and P2 at the frame's left and right
// edges; the margin from the numbers left of the frame on the rows of its horizontal lines.
struct Axes {
    double p1, p2;
    Box frame;
    double marginAtTop, marginPerPixel;  // at the highest and the lowest numbered line

    double column(const Rational& p) const {
        return frame.left + (nearestDouble(p) - p1) / (p2 - p1) * (frame.right - frame.left);
    }
    double row(const Rational& margin) const { return (marginAtTop - nearestDouble(margin)) / marginPerPixel; }
};

Axes axesOf(const Svg& svg, const PlanInputs& inputs) {
    Axes axes{nearestDouble(inputs.fixedMin), nearestDouble(inputs.fixedMax), svg.frame, 0, 0};
    // The rows of the frame's edges and of the lines across it.
    std::vector<double> rows{svg.frame.top, svg.frame.bottom};
    for (const Line& l : svg.lines) {
        if (!l.horizontal() || (l.kind != "grid" && l.kind != "frame")) continue;
        if (l.fromX() == svg.frame.left && l.toX() == svg.frame.right) rows.push_back(l.fromY());
    }
    std::vector<std::pair<double, double>> ticks;  // pixel row, number
    for (const double row : rows) {
        for (const Text& t : svg.texts) {
            if (t.row != rowOfPixel(row) || t.lastColumn() >= columnOfPixel(svg.frame.left)) continue;
            if (const auto value = numberIn(t.text)) ticks.push_back({row, *value});
        }
    }
    EXPECT_GE(ticks.size(), 2u) << "numbered margin lines";
    if (ticks.size() < 2) return axes;
    std::sort(ticks.begin(), ticks.end());
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        EXPECT_LT(ticks[i].second, ticks[i - 1].second) << "the margin grows upward";
    }
    const auto& [topRow, topValue] = ticks.front();
    const auto& [bottomRow, bottomValue] = ticks.back();
    axes.marginPerPixel = (topValue - bottomValue) / (bottomRow - topRow);
    axes.marginAtTop = topValue + topRow * axes.marginPerPixel;
    for (const auto& [row, value] : ticks) EXPECT_NEAR(axes.row(Rational(value)), row, 0.5) << value;
    return axes;
}

MixerDescription mixer() { return testing::mixerOf(1, FixedPort::out, 1, 2, 5); }

PlanInputs inputsOf(Rational p1, Rational p2, std::size_t sweeps = 1) {
    PlanInputs inputs{.fixedMin = std::move(p1),
                      .fixedMax = std::move(p2),
                      .sweeps = {},
                      .guard = 2,
                      .passband = std::nullopt,
                      .minOrder = 2,
                      .maxOrder = 5};
    for (std::size_t i = 0; i < sweeps; ++i) inputs.sweeps.push_back({100 + 50 * i, 120 + 50 * i});
    return inputs;
}

ClosingProduct limit(int n, int m, int sweep = 1, ConflictRule rule = ConflictRule::window) {
    return {{static_cast<std::int16_t>(n), static_cast<std::int16_t>(m)}, sweep, rule};
}

// Where the line from (p0, m0) to (p1, m1) crosses zero.
Rational crossing(const Rational& p0, const Rational& m0, const Rational& p1, const Rational& m1) {
    return p0 + (p1 - p0) * (0 - m0) / (m1 - m0);
}

// Two zones in a margin of seven pieces over P from 20 (below it no P is a plan) to 130, in a
// plot of P from 10: the first zone peaks at 4 at P 50, the second, the best, at 6.5 at 97.125.
struct TwoZones {
    PlanInputs inputs = inputsOf(10, 130);
    Plan plan;

    TwoZones() {
        const Rational peak(777, 8);
        const std::vector<std::pair<Rational, Rational>> vertices{
            {20, -3}, {35, -1}, {50, 4}, {62, -2}, {83, -2}, {peak, Rational(13, 2)}, {115, Rational(-3, 2)},
            {130, -1}};
        for (std::size_t i = 0; i + 1 < vertices.size(); ++i) {
            plan.margin.push_back(
                {vertices[i].first, vertices[i + 1].first, vertices[i].second, vertices[i + 1].second});
        }
        plan.admissible = PlanRange{20, false, 130, false};
        plan.zones = {{crossing(35, -1, 50, 4), crossing(50, 4, 62, -2), limit(2, -1), limit(-1, 2), 50, Rational(4)},
                      {crossing(83, -2, peak, Rational(13, 2)), crossing(peak, Rational(13, 2), 115, Rational(-3, 2)),
                       limit(3, -2), limit(1, 1), peak, Rational(13, 2)}};
        plan.best = PlanBest{peak, {Rational(13, 2), limit(3, -2)}};
    }
};

// The bars under the zero line: the horizontal zone marks.
std::vector<Line> zoneBars(const Svg& svg) {
    std::vector<Line> bars;
    for (const Line& l : svg.of("zone")) {
        if (l.horizontal()) bars.push_back(l);
    }
    return bars;
}

const Line* zeroLine(const Svg& svg) {
    for (const Line& l : svg.lines) {
        if (l.kind == "frame" && l.horizontal()) return &l;
    }
    return nullptr;
}

TEST(PlanPlot, MarginZonesAndBestStandAtTheirValues) {
    const TwoZones c;
    const Svg svg(chartSvg(planPlot(mixer(), c.inputs, c.plan)));
    const Axes axes = axesOf(svg, c.inputs);

    // Every piece of the margin is a bright line between its vertices.
    const std::vector<Line> curve = svg.of("margin");
    for (const PlanSegment& s : c.plan.margin) {
        SCOPED_TRACE(nearestDouble(s.from));
        const auto near = [&](const Line& l) {
            return std::abs(l.fromX() - axes.column(s.from)) <= 0.5 && std::abs(l.toX() - axes.column(s.to)) <= 0.5 &&
                   std::abs(l.fromY() - axes.row(*s.fromMargin)) <= 1 && std::abs(l.toY() - axes.row(*s.toMargin)) <= 1;
        };
        EXPECT_TRUE(std::any_of(curve.begin(), curve.end(), near));
    }

    const Line* zero = zeroLine(svg);
    ASSERT_NE(zero, nullptr);
    EXPECT_NEAR(zero->fromY(), axes.row(0), 1);

    // Each zone a bar from its first P to its last, under the zero line, with an end tick across it
    // at each end.
    const std::vector<Line> bars = zoneBars(svg);
    for (const PlanZone& zone : c.plan.zones) {
        SCOPED_TRACE(nearestDouble(zone.from));
        const double from = axes.column(zone.from), to = axes.column(zone.to);
        EXPECT_TRUE(std::any_of(bars.begin(), bars.end(), [&](const Line& l) {
            return std::abs(l.fromX() - from) <= 0.5 && std::abs(l.toX() - to) <= 0.5 && l.fromY() > zero->fromY();
        }));
        for (const double x : {from, to}) {
            const std::vector<Line> marks = svg.of("zone");
            EXPECT_TRUE(std::any_of(marks.begin(), marks.end(), [&](const Line& l) {
                return l.vertical() && std::abs(l.fromX() - x) <= 0.5 && std::min(l.fromY(), l.toY()) < zero->fromY() &&
                       std::max(l.fromY(), l.toY()) > zero->fromY();
            }));
        }
    }
    EXPECT_EQ(bars.size(), 3 * c.plan.zones.size());  // no bar where there is no zone

    // The best plan: a square centred on its P and margin, at the curve's highest point.
    std::vector<Box> marks;
    for (const Box& b : svg.boxes) {
        if (b.kind == "zone") marks.push_back(b);
    }
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_NEAR(marks[0].centreX(), axes.column(c.plan.best->at), 0.5);
    EXPECT_NEAR(marks[0].centreY(), axes.row(c.plan.best->margin.margin), 1);
    for (const Line& l : curve) EXPECT_GE(std::min(l.fromY(), l.toY()), marks[0].centreY());

    // Below P = 20 no P is a plan: hatched, and only there.
    int hatching = 0;
    for (const Line& l : svg.of("grid")) {
        if (l.horizontal() || l.vertical()) continue;
        ++hatching;
        EXPECT_GE(std::min(l.fromX(), l.toX()), svg.frame.left);
        EXPECT_LE(std::max(l.fromX(), l.toX()), axes.column(20) + 0.5);
    }
    EXPECT_GT(hatching, 0);
}

TEST(PlanPlot, NumbersStandAtTheirGridLines) {
    const TwoZones c;
    const Svg svg(chartSvg(planPlot(mixer(), c.inputs, c.plan)));
    const Axes axes = axesOf(svg, c.inputs);
    EXPECT_LT(axes.marginPerPixel, 0.1);  // the margin, 9.5 from lowest to highest, fills the frame
    int numbered = 0;
    for (const Line& l : svg.of("grid")) {
        if (!l.vertical()) continue;
        const Text* label = nullptr;  // the nearest under the frame
        for (const Text& t : svg.texts) {
            if (t.row > rowOfPixel(svg.frame.bottom) && t.covers(t.row, columnOfPixel(l.fromX())) &&
                (label == nullptr || t.row < label->row)) {
                label = &t;
            }
        }
        if (label == nullptr) continue;
        const std::optional<double> p = numberIn(label->text);
        ASSERT_TRUE(p) << label->text;
        EXPECT_NEAR(axes.column(Rational(*p)), l.fromX(), 0.5) << label->text;
        ++numbered;
    }
    EXPECT_GE(numbered, 4);
}

TEST(PlanPlot, TitleBestAndZoneEndsAreLabelled) {
    const TwoZones c;
    const DrawingList drawing = planPlot(mixer(), c.inputs, c.plan);
    std::vector<std::string> texts;
    for (const DrawingStep& step : drawing.steps) {
        if (const auto* t = std::get_if<TextStep>(&step)) texts.push_back(t->bytes);
    }
    const auto has = [&](const std::string& s) { return std::find(texts.begin(), texts.end(), s) != texts.end(); };
    EXPECT_TRUE(has("MARGIN vs FIXED OUT"));
    EXPECT_TRUE(has("BEST P=97.13 MARGIN=6.5"));
    EXPECT_TRUE(has("FIXED OUT FREQ"));
    // Each end under its own column, below the frame.
    const Svg svg(chartSvg(drawing));
    const Axes axes = axesOf(svg, c.inputs);
    const std::vector<std::pair<Rational, std::string>> ends{{c.plan.zones[0].from, "2,-1"},
                                                             {c.plan.zones[0].to, "-1,2"},
                                                             {c.plan.zones[1].from, "3,-2"},
                                                             {c.plan.zones[1].to, "1,1"}};
    for (const auto& [p, text] : ends) {
        const int column = columnOfPixel(axes.column(p) + 0.5);
        EXPECT_TRUE(std::any_of(svg.texts.begin(), svg.texts.end(), [&](const Text& t) {
            return t.text == text && t.row > rowOfPixel(svg.frame.bottom) && t.column <= column &&
                   column <= t.lastColumn();
        })) << text;
    }
}

// One zone per case, its ends in (P1, P2) or at them, with one sweep or three.
TEST(PlanPlot, ZoneEndLabelsNameTheProductAndWhereNeededItsSweepAndRule) {
    struct Case {
        const char* what;
        std::size_t sweeps;
        PlanZone zone;
        std::vector<std::string> labels;
        std::string key;
    };
    const std::vector<Case> cases{
        {"one sweep: N,M",
         1,
         {40, 60, limit(2, -1), limit(-3, 4), 50, Rational(1)},
         {"2,-1", "-3,4"},
         "ZONE ENDS: N,M"},
        {"several sweeps: N,M/sweep, and the rule's letter but for the window",
         3,
         {40, 60, limit(2, -1, 3, ConflictRule::passband), limit(0, 2, 2, ConflictRule::birdie), 50, Rational(1)},
         {"2,-1/3P", "0,2/2B"},
         "ZONE ENDS: N,M/SWEEP  P PASSBAND  B BIRDIE"},
        {"ends at P1 and P2 name nothing", 1, {0, 100, limit(2, -1), limit(1, 1), 50, Rational(1)}, {}, ""},
        {"an end where plans stop names nothing",
         1,
         {40, 60, std::nullopt, limit(1, 1), 50, Rational(1)},
         {"1,1"},
         "ZONE ENDS: N,M"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Plan plan;
        plan.admissible = PlanRange{0, false, 100, false};
        const PlanZone& z = c.zone;
        plan.margin = {{0, z.from, Rational(-1), Rational(0)},
                       {z.from, 50, Rational(0), Rational(1)},
                       {50, z.to, Rational(1), Rational(0)},
                       {z.to, 100, Rational(0), Rational(-1)}};
        plan.zones = {z};
        plan.best = PlanBest{50, {1, limit(1, 1)}};
        const Svg svg(chartSvg(planPlot(mixer(), inputsOf(0, 100, c.sweeps), plan)));
        std::vector<std::string> below;
        for (const Text& t : svg.texts) {
            if (t.row > rowOfPixel(svg.frame.bottom) && t.row < 24 && !numberIn(t.text)) below.push_back(t.text);
        }
        EXPECT_EQ(below, c.labels);
        EXPECT_EQ(svg.hasText(c.key), !c.key.empty()) << c.key;
    }
}

// Thirty zones of widths 1.5 and 2.5 in P from 0 to 100: more ends than fit in a row.
TEST(PlanPlot, CloseZoneEndsAreStaggeredOrLeftOutNeverOverprinted) {
    Plan plan;
    plan.admissible = PlanRange{0, false, 100, false};
    Rational p = 10;
    for (int k = 0; k < 30; ++k) {
        const Rational width = k % 2 == 0 ? Rational(3, 2) : Rational(5, 2);
        plan.margin.push_back({p, p + width / 2, Rational(-1), Rational(1)});
        plan.margin.push_back({p + width / 2, p + width, Rational(1), Rational(-1)});
        plan.zones.push_back({p + width / 4, p + 3 * width / 4, limit(k % 9 + 1, -(k % 7) - 1),
                              limit(-(k % 5) - 1, k % 11 + 2), p + width / 2, Rational(1)});
        p += width;
    }
    plan.best = PlanBest{plan.zones[0].at, {1, limit(1, 1)}};
    const PlanInputs inputs = inputsOf(0, 100);
    const Svg svg(chartSvg(planPlot(mixer(), inputs, plan)));
    const Axes axes = axesOf(svg, inputs);

    // No cell is written twice.
    std::vector<int> writes(screenRows * screenColumns, 0);
    for (const Text& t : svg.texts) {
        for (int column = t.column; column <= t.lastColumn(); ++column) {
            ASSERT_EQ(++writes[static_cast<std::size_t>(t.row - 1) * screenColumns + column - 1], 1)
                << "row " << t.row << " column " << column << ": " << t.text;
        }
    }
    // A label stands under each end it names; the key counts the rest.
    int labelled = 0;
    for (const PlanZone& zone : plan.zones) {
        for (const auto& [at, l] : {std::pair{zone.from, *zone.fromLimit}, std::pair{zone.to, *zone.toLimit}}) {
            const std::string text = std::to_string(l.product.n) + "," + std::to_string(l.product.m);
            const int column = columnOfPixel(axes.column(at) + 0.5);
            labelled += std::any_of(svg.texts.begin(), svg.texts.end(), [&](const Text& t) {
                return t.text == text && t.row > rowOfPixel(svg.frame.bottom) && t.column <= column &&
                       column <= t.lastColumn();
            });
        }
    }
    EXPECT_GT(labelled, 20);  // more than one row holds
    EXPECT_LT(labelled, 60);
    EXPECT_TRUE(svg.hasText("ZONE ENDS: N,M  (" + std::to_string(60 - labelled) + " NOT LABELLED)"));
}

TEST(PlanPlot, NoAdmissiblePIsOneLineInTheFrame) {
    const Plan plan;  // nothing admissible
    const Svg svg(chartSvg(planPlot(mixer(), inputsOf(150, 200), plan)));
    EXPECT_GT(svg.frame.right - svg.frame.left, 400);
    EXPECT_TRUE(svg.hasText("NO PLAN: AT EVERY FIXED OUT A FREQUENCY IS AT OR BELOW 0"));
    EXPECT_TRUE(svg.of("margin").empty());
    EXPECT_TRUE(svg.of("zone").empty());
    EXPECT_EQ(zeroLine(svg), nullptr);
}

// +infinity thickens the frame's top edge over its P; nothing else can be told of the margin.
TEST(PlanPlot, OneZoneOfInfiniteMarginEverywhere) {
    Plan plan;
    plan.admissible = PlanRange{0, false, 100, false};
    plan.margin = {{0, 100, std::nullopt, std::nullopt}};
    plan.zones = {{0, 100, std::nullopt, std::nullopt, 0, std::nullopt}};
    const Svg svg(chartSvg(planPlot(mixer(), inputsOf(0, 100), plan)));
    int topRows = 0;
    for (const Line& l : svg.of("margin")) {
        EXPECT_TRUE(l.horizontal());
        EXPECT_EQ(l.fromX(), svg.frame.left);
        EXPECT_EQ(l.toX(), svg.frame.right);
        EXPECT_LE(l.fromY(), svg.frame.top);
        ++topRows;
    }
    EXPECT_GE(topRows, 2);
    EXPECT_TRUE(svg.hasText("+INF"));
    const std::vector<Line> bars = zoneBars(svg);
    ASSERT_FALSE(bars.empty());
    EXPECT_EQ(bars[0].fromX(), svg.frame.left);
    EXPECT_EQ(bars[0].toX(), svg.frame.right);
    EXPECT_FALSE(svg.anyTextContains("BEST"));
    // Only the zero line is numbered: there is no finite margin to scale the axis.
    ASSERT_NE(zeroLine(svg), nullptr);
    int numbers = 0;
    for (const Text& t : svg.texts) numbers += t.lastColumn() < columnOfPixel(svg.frame.left) && numberIn(t.text);
    EXPECT_EQ(numbers, 1);
    EXPECT_TRUE(svg.textAt(rowOfPixel(zeroLine(svg)->fromY()), columnOfPixel(svg.frame.left) - 1));
}

// No zone: the best is the least bad, under the zero line, and labelled above it.
TEST(PlanPlot, AllMarginsNegativeShowTheLeastBad) {
    Plan plan;
    plan.admissible = PlanRange{0, false, 100, false};
    plan.margin = {{0, 40, Rational(-2), Rational(-1, 4)}, {40, 100, Rational(-1, 4), Rational(-3)}};
    plan.best = PlanBest{40, {Rational(-1, 4), limit(2, -1)}};
    const PlanInputs inputs = inputsOf(0, 100);
    const Svg svg(chartSvg(planPlot(mixer(), inputs, plan)));
    const Axes axes = axesOf(svg, inputs);
    EXPECT_TRUE(zoneBars(svg).empty());
    EXPECT_TRUE(svg.hasText("LEAST BAD P=40 MARGIN=-0.25"));
    std::vector<Box> marks;
    for (const Box& b : svg.boxes) {
        if (b.kind == "zone") marks.push_back(b);
    }
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_NEAR(marks[0].centreX(), axes.column(40), 0.5);
    EXPECT_NEAR(marks[0].centreY(), axes.row(Rational(-1, 4)), 1);
    ASSERT_NE(zeroLine(svg), nullptr);
    EXPECT_LT(zeroLine(svg)->fromY(), marks[0].top);
    // The label does not cut the zero line.
    const int zeroRow = rowOfPixel(zeroLine(svg)->fromY());
    for (const Text& t : svg.texts) {
        if (t.text.find("LEAST BAD") != std::string::npos) {
            EXPECT_LT(t.row, zeroRow);
        }
    }
}

// A margin that climbs to 10^9 where a zone's margin is +infinity: the axis follows the finite
// zone's 5, the climb leaves the frame at its top, and the +infinity beyond runs along it.
TEST(PlanPlot, AHugeMarginDoesNotFlattenThePicture) {
    Plan plan;
    plan.admissible = PlanRange{0, false, 100, false};
    const Rational huge(1000000000);
    plan.margin = {{0, 20, Rational(-1), Rational(5)},
                   {20, 40, Rational(5), Rational(-1)},
                   {40, 60, Rational(-1), huge},
                   {60, 100, std::nullopt, std::nullopt}};
    plan.zones = {{Rational(10, 3), Rational(110, 3), limit(2, -1), limit(-1, 2), 20, Rational(5)},
                  {crossing(40, -1, 60, huge), 100, limit(3, -2), std::nullopt, 60, std::nullopt}};
    const PlanInputs inputs = inputsOf(0, 100);
    const Svg svg(chartSvg(planPlot(mixer(), inputs, plan)));
    const Axes axes = axesOf(svg, inputs);
    const double top = axes.marginAtTop - svg.frame.top * axes.marginPerPixel;
    EXPECT_GT(top, 5);
    EXPECT_LT(top, 10);
    bool peak = false, climb = false, infinity = false;
    for (const Line& l : svg.of("margin")) {
        peak = peak || (std::abs(l.toX() - axes.column(20)) <= 0.5 && std::abs(l.toY() - axes.row(5)) <= 1);
        climb = climb || (std::abs(l.fromX() - axes.column(40)) <= 0.5 && l.toY() == svg.frame.top);
        infinity = infinity || (l.horizontal() && l.fromY() <= svg.frame.top &&
                                std::abs(l.fromX() - axes.column(60)) <= 0.5 && l.toX() == svg.frame.right);
    }
    EXPECT_TRUE(peak);
    EXPECT_TRUE(climb);
    EXPECT_TRUE(infinity);
}

}  // namespace
}  // namespace mixchart
