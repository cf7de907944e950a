#include "output/DualMap.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/ConversionTypes.h"
#include "output/ExportNumber.h"

namespace mixchart {

namespace {

// The picture in raster pixels (columns from the left, rows from the top); the window makes world
// coordinates the pixel's column and its height above the bottom row. The frame stands in text
// columns 10 to 79 and rows 4 to 21: Q's numbers left of it, P's in row 22, P's name in row 23,
// the best plan's line in row 24 and the shades' key in row 25; the title in rows 1 and 2, Q's
// name in row 3.
constexpr int frameLeft = 76;
constexpr int frameRight = 628;
constexpr int frameTop = 49;
constexpr int frameBottom = 287;
constexpr int firstFrameRow = 4;
constexpr int lastFrameRow = 21;
constexpr int firstFrameColumn = 10;
constexpr int lastFrameColumn = 79;
constexpr int pNumberRow = 22;
constexpr int pNameRow = 23;
constexpr int bestRow = 24;
constexpr int keyRow = 25;
constexpr int bestMarkHalfSize = 3;
constexpr int labelledZones = 4;  // the largest zones whose limiting tuples are named
constexpr std::uint16_t dottedLine = 0xF0F0;

float worldX(double column) { return static_cast<float>(column); }
float worldY(double row) { return static_cast<float>(rasterHeight - 1 - row); }

// A number for people: four significant digits.
std::string shortText(const Rational& value) {
    const double magnitude = std::abs(value.get_d());
    const long decimals = magnitude == 0 ? 0 : std::max(0L, 3 - static_cast<long>(std::floor(std::log10(magnitude))));
    return decimalText(value, decimals);
}

// Ticks of an axis: 1, 2 or 5 times a power of ten apart, at most `most` of them inside it.
struct Ticks {
    Rational step;
    long decimals;
};

Ticks ticksOf(const Rational& low, const Rational& high, int most) {
    const double span = Rational(high - low).get_d();
    long exponent = static_cast<long>(std::floor(std::log10(span / most)));
    for (;;) {
        for (const int m : {1, 2, 5}) {
            const Rational step = Rational(m) * powerOfTen(exponent);
            if (Rational(high - low) / step <= most) return {step, std::max(0L, -exponent)};
        }
        ++exponent;
    }
}

// Where a plan stands on the raster, unrounded.
struct Mapping {
    Rational p0, p1, q0, q1;

    double column(const Rational& p) const {
        return frameLeft + Rational((p - p0) / (p1 - p0)).get_d() * (frameRight - frameLeft);
    }
    double row(const Rational& q) const {
        return frameBottom - Rational((q - q0) / (q1 - q0)).get_d() * (frameBottom - frameTop);
    }
};

int textColumnOf(double pixelColumn) { return static_cast<int>(std::lround(pixelColumn)) / cellWidth + 1; }
int textRowOf(double pixelRow) { return static_cast<int>(std::lround(pixelRow)) / cellHeight + 1; }

// Text placed so that no two labels share a cell: a label that would is left out.
class Texts {
public:
    explicit Texts(DrawingBuilder& drawing) : drawing_(drawing) {}

    bool add(int row, int column, std::string text, bool mayOverlap = false) {
        if (column < 1) {
            text.erase(0, std::min<std::size_t>(text.size(), static_cast<std::size_t>(1 - column)));
            column = 1;
        }
        if (column > screenColumns || row < 1 || row > screenRows) return false;
        text.resize(std::min<std::size_t>(text.size(), static_cast<std::size_t>(screenColumns - column + 1)));
        if (text.empty()) return false;
        const int end = column + static_cast<int>(text.size());
        if (!mayOverlap) {
            for (int c = column; c < end; ++c) {
                if (used_.count({row, c}) != 0) return false;
            }
        }
        for (int c = column; c < end; ++c) used_.insert({row, c});
        drawing_.locate(static_cast<std::int16_t>(row), static_cast<std::int16_t>(column));
        drawing_.print({.items = {std::string_view(text)}, .ending = Ending::none});
        return true;
    }
    void centred(int row, std::string text) {
        const int column = 1 + std::max(0, (screenColumns - static_cast<int>(text.size())) / 2);
        add(row, column, std::move(text), true);
    }

private:
    DrawingBuilder& drawing_;
    std::set<std::pair<int, int>> used_;
};

void line(DrawingBuilder& drawing, double ax, double ay, double bx, double by, LineKind kind,
          std::uint16_t pattern = solidLine) {
    drawing.drawLine(
        {.ax = worldX(ax), .ay = worldY(ay), .bx = worldX(bx), .by = worldY(by), .pattern = pattern, .kind = kind});
}

std::string stageName(const MixerDescription& stage, int number) {
    return std::string(stage.fixedCase == FixedCase::fixedOutput ? "IF" : "LO") + std::to_string(number);
}

std::string stageTitle(const MixerDescription& stage, int number) {
    const ConversionType* type = conversionTypeOf(stage.conversionType);
    return "STAGE " + std::to_string(number) + " " + std::string(type ? type->modeTitle : "");
}

std::string tupleText(const DualLimit& limit) {
    const auto& [first, second] = limit.tuple;
    std::string text = std::to_string(first.n) + "," + std::to_string(first.m) + ";" + std::to_string(second.n) + "," +
                       std::to_string(second.m);
    if (limit.rule == DualRule::if1) text += " I";
    if (limit.rule == DualRule::passband) text += " P";
    if (limit.rule == DualRule::birdie) text += " B";
    return text;
}

// The zone's shade: 3 to 10 dots of 16 by its largest margin against the largest of every
// zone's, 12 for +infinity; never all of them, so that the edges and the grid, drawn over it,
// still show.
std::uint8_t shadeOf(const DualZone& zone, const std::optional<Rational>& largest) {
    if (!zone.margin) return 12;
    if (!largest || *largest <= 0) return 10;
    const double share = Rational(*zone.margin / *largest).get_d();
    return static_cast<std::uint8_t>(3 + std::lround(7 * std::clamp(share, 0.0, 1.0)));
}

void drawAxes(DrawingBuilder& drawing, Texts& texts, const Mapping& map, const MixerDescription& stage1,
              const MixerDescription& stage2) {
    drawing.drawBox({.ax = worldX(frameLeft),
                     .ay = worldY(frameTop),
                     .bx = worldX(frameRight),
                     .by = worldY(frameBottom),
                     .kind = LineKind::frame});
    const Ticks p = ticksOf(map.p0, map.p1, 7);
    Rational tick = p.step * Rational(ceilOf(Rational(map.p0 / p.step)));
    for (; tick <= map.p1; tick += p.step) {
        const double x = map.column(tick);
        line(drawing, x, frameTop, x, frameBottom, LineKind::grid, dottedLine);
        const std::string text = decimalText(tick, p.decimals);
        texts.add(pNumberRow, textColumnOf(x) - static_cast<int>(text.size()) / 2, text);
    }
    const Ticks q = ticksOf(map.q0, map.q1, 6);
    for (tick = q.step * Rational(ceilOf(Rational(map.q0 / q.step))); tick <= map.q1; tick += q.step) {
        const double y = map.row(tick);
        line(drawing, frameLeft, y, frameRight, y, LineKind::grid, dottedLine);
        const std::string text = decimalText(tick, q.decimals);
        texts.add(textRowOf(y), firstFrameColumn - 1 - static_cast<int>(text.size()), text);
    }
    texts.centred(pNameRow, stageName(stage1, 1) + " (P), STAGE 1'S FIXED FREQUENCY");
    texts.add(3, 1, stageName(stage2, 2) + " (Q)", true);
}

}  // namespace

DrawingList dualMap(const MixerDescription& stage1, const MixerDescription& stage2, const DualInputs& inputs,
                    const DualPlan& plan) {
    DrawingBuilder drawing;
    drawing.setWindow(0, 0, rasterWidth - 1, rasterHeight - 1);
    Texts texts(drawing);
    const Mapping map{inputs.pMin, inputs.pMax, inputs.qMin, inputs.qMax};
    // In dB the title names the limit and each margin says DB.
    const std::string unit = inputs.decibels ? " DB" : "";
    texts.centred(1, "SPUR-FREE PLANS: " + stageName(stage1, 1) + " ACROSS, " + stageName(stage2, 2) + " UP" +
                         (inputs.decibels ? ", LIMIT " + shortText(inputs.decibels->limit) + " DBC" : ""));
    texts.centred(2, stageTitle(stage1, 1) + "  " + stageTitle(stage2, 2));
    // The zones, filled by their largest margin, then their edges over every fill.
    std::optional<Rational> largest;
    for (const DualZone& zone : plan.zones) {
        if (zone.margin && (!largest || *zone.margin > *largest)) largest = zone.margin;
    }
    for (const DualZone& zone : plan.zones) {
        FillStep fill;
        fill.shade = shadeOf(zone, largest);
        for (const DualRing& ring : zone.rings) {
            fill.ringStarts.push_back(fill.points.size());
            for (const DualPoint& v : ring) fill.points.push_back({worldX(map.column(v.p)), worldY(map.row(v.q))});
        }
        drawing.fill(std::move(fill));
    }
    drawAxes(drawing, texts, map, stage1, stage2);
    for (const DualZone& zone : plan.zones) {
        for (const DualRing& ring : zone.rings) {
            for (std::size_t i = 0; i < ring.size(); ++i) {
                const DualPoint& a = ring[i];
                const DualPoint& b = ring[(i + 1) % ring.size()];
                line(drawing, map.column(a.p), map.row(a.q), map.column(b.p), map.row(b.q), LineKind::zoneMark);
            }
        }
    }
    // The best plan: a box about it, its line under the axes.
    if (plan.best) {
        const double x = map.column(plan.best->at.p), y = map.row(plan.best->at.q);
        drawing.drawBox({.ax = worldX(x - bestMarkHalfSize),
                         .ay = worldY(y - bestMarkHalfSize),
                         .bx = worldX(x + bestMarkHalfSize),
                         .by = worldY(y + bestMarkHalfSize),
                         .kind = LineKind::marginCurve});
        const int row = std::clamp(textRowOf(y) + (textRowOf(y) > firstFrameRow ? -1 : 1), firstFrameRow, lastFrameRow);
        texts.add(row, std::clamp(textColumnOf(x), firstFrameColumn, lastFrameColumn - 3), "BEST");
        texts.add(bestRow, 1,
                  "BEST " + stageName(stage1, 1) + " " + shortText(plan.best->at.p) + ", " + stageName(stage2, 2) +
                      " " + shortText(plan.best->at.q) + ": MARGIN " + shortText(plan.best->margin) + unit + ", " +
                      tupleText(plan.best->limit) + " SWEEP " + std::to_string(plan.best->limit.sweep),
                  true);
    } else {
        texts.add(bestRow, 1,
                  plan.admissible ? "NO BEST: NO TUPLE CAN COUNT" : "NO PLAN: A FREQUENCY OF THE CHAIN <= 0", true);
    }
    // The largest zones' limiting tuples, each on the middle of its zone's longest edge that one
    // makes.
    std::vector<const DualZone*> bySize;
    for (const DualZone& zone : plan.zones) bySize.push_back(&zone);
    std::stable_sort(bySize.begin(), bySize.end(),
                     [](const DualZone* a, const DualZone* b) { return a->area > b->area; });
    for (std::size_t z = 0; z < bySize.size() && z < labelledZones; ++z) {
        const DualZone& zone = *bySize[z];
        std::optional<std::pair<double, std::pair<double, double>>> longest;
        const DualLimit* limit = nullptr;
        for (std::size_t r = 0; r < zone.rings.size(); ++r) {
            const DualRing& ring = zone.rings[r];
            for (std::size_t i = 0; i < ring.size(); ++i) {
                if (!zone.edges[r][i]) continue;
                const DualPoint& a = ring[i];
                const DualPoint& b = ring[(i + 1) % ring.size()];
                const double ax = map.column(a.p), ay = map.row(a.q), bx = map.column(b.p), by = map.row(b.q);
                const double length = std::hypot(bx - ax, by - ay);
                if (!longest || length > longest->first) {
                    longest = {length, {(ax + bx) / 2, (ay + by) / 2}};
                    limit = &*zone.edges[r][i];
                }
            }
        }
        if (!limit) continue;
        const std::string text = tupleText(*limit);
        const int row = std::clamp(textRowOf(longest->second.second), firstFrameRow, lastFrameRow);
        const int column = std::clamp(textColumnOf(longest->second.first) - static_cast<int>(text.size()) / 2,
                                      firstFrameColumn, lastFrameColumn + 1 - static_cast<int>(text.size()));
        texts.add(row, column, text);
    }
    // The key: what the shades and the labels stand for.
    texts.add(keyRow, 1,
              std::string(inputs.decibels ? "BRIGHTER: MORE DB" : "BRIGHTER: MORE MARGIN") +
                  std::string(largest ? " (TO " + shortText(*largest) + ")" : "") +
                  "  N1,M1;N2,M2  I IF1 FILTER  P PASSBAND  B BIRDIE",
              true);
    return drawing.finish();
}

}  // namespace mixchart
