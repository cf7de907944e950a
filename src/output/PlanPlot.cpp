#include "output/PlanPlot.h"

#include "output/ExportNumber.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "model/ConversionTypes.h"

namespace mixchart {

namespace {

// The picture in raster pixels (columns from the left, rows from the top); the window makes world
// coordinates the pixel's column and its height above the bottom row, so that the positions are
// computed once, in double, from the exact values. The frame stands in text columns 12 to 79 and
// rows 4 to 19: the margin's numbers left of it in columns 2 to 11, the axis title in column 1,
// the fixed frequency's numbers in row 20, the zone ends' labels in rows 21 to 23 (staggered),
// the axis name in row 24 and the labels' key in row 25.
constexpr int frameLeft = 92;
constexpr int frameRight = 628;
constexpr int frameTop = 49;
constexpr int frameBottom = 259;
constexpr int firstInnerColumn = 13;
constexpr int lastInnerColumn = 78;
constexpr int firstInnerRow = 5;
constexpr int marginAxisTitleColumn = 1;
constexpr int lastMarginNumberColumn = 11;
constexpr int pNumberRow = 20;
constexpr int firstEndLabelRow = 21;
constexpr int endLabelLevels = 3;
constexpr int axisNameRow = 24;
constexpr int keyRow = 25;

// Room above the largest margin (for the best plan's label), below zero (for the zone bars) and
// half as much below the lowest margin, as fractions of the margins' span; the span is cut into
// 3 or 5 intervals, so that every tick of the frame's height of 15 text rows is in the middle of one.
const Rational headroom = Rational(12) / 100;
const Rational footroom = Rational(1) / 10;
constexpr int marginIntervals = 5;
constexpr int fewMarginIntervals = 3;
constexpr int pTicks = 10;

// +infinity thickens the frame's top edge to these rows over it; a finite margin above the top
// leaves the frame there and is cut.
constexpr int infinityRows = 3;
// The zone bar: three rows under the zero line, between end ticks that cross it.
constexpr int barFirstRow = 2;
constexpr int barLastRow = 4;
constexpr int endTickHalfHeight = 5;
constexpr int bestMarkHalfSize = 3;
constexpr int hatchSpacing = 8;
// The chart's grid patterns: P's lines dotted, the margin's dashed.
constexpr std::uint16_t dottedLine = 0xF0F0;
constexpr std::uint16_t dashedLine = 0xFF00;
constexpr std::uint16_t hatchPattern = 0xAAAA;
constexpr std::uint16_t leaderPattern = 0xCCCC;

float worldX(double column) { return static_cast<float>(column); }
float worldY(double row) { return static_cast<float>(rasterHeight - 1 - row); }

int textColumnOf(double pixelColumn) {
    return static_cast<int>(GraphicsScreen::nearestPixel(pixelColumn)) / cellWidth + 1;
}
int textRowOf(double pixelRow) { return static_cast<int>(GraphicsScreen::nearestPixel(pixelRow)) / cellHeight + 1; }

// Exact decimals.

// An input as given: exactly, with up to six places.
std::string inputText(const Rational& value) {
    long decimals = 0;
    while (decimals < 6 && Rational(value * powerOfTen(decimals)).get_den() != 1) ++decimals;
    return decimalText(value, decimals);
}

// A tick spacing of 1, 2, 2.5 or 5 times a power of ten: `tenths` is 10, 20, 25 or 50.
struct Step {
    int tenths = 10;
    long exponent = 0;

    Rational value() const { return Rational(tenths) / 10 * powerOfTen(exponent); }
    long decimals() const { return std::max(0L, (tenths == 25 ? 1 : 0) - exponent); }
    Step next() const {
        switch (tenths) {
        case 10: return {20, exponent};
        case 20: return {25, exponent};
        case 25: return {50, exponent};
        default: return {10, exponent + 1};
        }
    }
};

// The smallest step not below a positive value.
Step stepAtLeast(const Rational& value) {
    Step step{10, decimalExponent(value)};
    while (step.value() < value) step = step.next();
    return step;
}

Rational floorToStep(const Rational& value, const Rational& step) {
    const Rational q = value / step;
    mpz_class k;
    mpz_fdiv_q(k.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
    return Rational(k) * step;
}

Rational ceilToStep(const Rational& value, const Rational& step) {
    const Rational q = value / step;
    mpz_class k;
    mpz_cdiv_q(k.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
    return Rational(k) * step;
}

struct Tick {
    Rational value;
    std::string text;
};

std::vector<Tick> ticksOf(const Rational& low, const Rational& high, const Step& step) {
    std::vector<Tick> ticks;
    const Rational s = step.value();
    for (Rational v = ceilToStep(low, s); v <= high; v += s) ticks.push_back({v, decimalText(v, step.decimals())});
    return ticks;
}

// What the frame stands for: P from P1 at its left edge to P2 at its right, the margin from `low`
// at its bottom edge to `high` at its top.
struct Scale {
    Rational p1 = 0, p2 = 1;
    Rational low = -1, high = 1;
    Step marginStep{};
    bool marginNumbered = true;  // false when no margin is finite: only zero is marked

    double column(const Rational& p) const {
        return frameLeft + nearestDouble((p - p1) / (p2 - p1)) * (frameRight - frameLeft);
    }
    double row(const Rational& margin) const {
        return frameBottom - nearestDouble((margin - low) / (high - low)) * (frameBottom - frameTop);
    }
};

// The margin's span: up to a little above the largest margin of the zones and the best plan (so
// that a huge margin where few products can count does not flatten what matters), and down to
// the lowest margin but no deeper than the top is high; zero always inside, with room below it.
void chooseMarginRange(const Plan& plan, Scale& scale) {
    std::vector<Rational> finite;
    for (const PlanSegment& s : plan.margin) {
        if (s.fromMargin) finite.push_back(*s.fromMargin);
        if (s.toMargin) finite.push_back(*s.toMargin);
    }
    std::vector<Rational> tops;
    for (const PlanZone& zone : plan.zones) {
        if (zone.margin) tops.push_back(*zone.margin);
    }
    if (plan.best) tops.push_back(plan.best->margin.margin);
    if (tops.empty()) tops = finite;
    if (tops.empty()) {
        scale.low = -1;
        scale.high = fewMarginIntervals - 1;
        scale.marginStep = {10, 0};
        scale.marginNumbered = false;
        return;
    }
    Rational top = std::max(*std::max_element(tops.begin(), tops.end()), Rational(0));
    Rational bottom = 0;
    for (const Rational& m : finite) bottom = std::min(bottom, m);
    for (const Rational& m : tops) bottom = std::min(bottom, m);
    if (top > 0) bottom = std::max(bottom, Rational(-top));
    if (top == bottom) {
        top = 1;
        bottom = -1;
    }
    const Rational span = top - bottom;
    const Rational high = top + span * headroom;
    const Rational low = std::min(Rational(bottom - span * footroom / 2), Rational(-span * footroom));
    // The ticks that are needed, and as many more as make 3 or 5 intervals: over the top when
    // there is a positive margin, under the bottom when every margin is at most zero.
    for (Step step = stepAtLeast((high - low) / marginIntervals);; step = step.next()) {
        const Rational s = step.value();
        const Rational bottomTick = floorToStep(low, s), topTick = ceilToStep(high, s);
        const Rational intervals = (topTick - bottomTick) / s;
        if (intervals > marginIntervals) continue;
        const Rational more = (intervals <= fewMarginIntervals ? fewMarginIntervals : marginIntervals) - intervals;
        scale.marginStep = step;
        scale.low = top > 0 ? bottomTick : bottomTick - more * s;
        scale.high = top > 0 ? topTick + more * s : topTick;
        return;
    }
}

// The widest step of P whose numbers, centred on their ticks, leave two cells between neighbours.
std::vector<Tick> pTicksOf(const Scale& scale) {
    const Rational span = scale.p2 - scale.p1;
    for (Step step = stepAtLeast(span / pTicks);; step = step.next()) {
        std::vector<Tick> ticks = ticksOf(scale.p1, scale.p2, step);
        std::size_t widest = 0;
        for (const Tick& t : ticks) widest = std::max(widest, t.text.size());
        const double spacing = nearestDouble(step.value() / span) * (frameRight - frameLeft);
        if (ticks.size() <= 1 || spacing >= static_cast<double>((widest + 2) * cellWidth)) return ticks;
    }
}

// Text to print once every line is drawn, so that no line runs through it; printed in order, a
// later text replacing an earlier one in the cells they share.
struct TextLabel {
    int row;
    int column;
    std::string text;
};

struct Texts {
    std::vector<TextLabel> labels;

    void add(int row, int column, std::string text) { labels.push_back({row, column, std::move(text)}); }
    void centred(int row, int firstColumn, int lastColumn, std::string text) {
        const int room = lastColumn - firstColumn + 1;
        const int column = firstColumn + std::max(0, (room - static_cast<int>(text.size())) / 2);
        add(row, column, std::move(text));
    }
};

// Text, cut to the row's 80 cells.
void printText(DrawingBuilder& drawing, int row, int column, std::string text) {
    if (column < 1) {
        text.erase(0, std::min<std::size_t>(text.size(), static_cast<std::size_t>(1 - column)));
        column = 1;
    }
    if (column > screenColumns) return;
    text.resize(std::min<std::size_t>(text.size(), static_cast<std::size_t>(screenColumns - column + 1)));
    if (text.empty()) return;
    drawing.locate(static_cast<std::int16_t>(row), static_cast<std::int16_t>(column));
    drawing.print({.items = {std::string_view(text)}, .ending = Ending::none});
}

void line(DrawingBuilder& drawing, double ax, double ay, double bx, double by, LineKind kind,
          std::uint16_t pattern = solidLine) {
    drawing.drawLine(
        {.ax = worldX(ax), .ay = worldY(ay), .bx = worldX(bx), .by = worldY(by), .pattern = pattern, .kind = kind});
}

std::string_view fixedNameOf(const MixerDescription& mixer) {
    const FixedCaseTraits* traits = traitsOf(mixer.fixedCase);
    if (traits == nullptr) return "FIXED FREQ";
    std::string_view label = traits->fixedLabel;  // "FIXED OUT=" without its "="
    if (!label.empty() && label.back() == '=') label.remove_suffix(1);
    return label;
}

// The title, the mixer and the inputs, each centred on its row.
void printHeading(Texts& texts, const MixerDescription& mixer, const PlanInputs& inputs) {
    texts.centred(1, 1, screenColumns, "MARGIN vs " + std::string(fixedNameOf(mixer)));
    // The mixer and what the answer was made with: its mode, orders, box, guard, filters and
    // floor, two spaces apart, or one, or without the mode, to fit the row.
    std::vector<std::string> parts;
    if (const ConversionType* type = conversionTypeOf(mixer.conversionType)) parts.emplace_back(type->modeTitle);
    parts.push_back("ORDERS " + inputText(inputs.minOrder) + " TO " + inputText(inputs.maxOrder));
    if (mixer.box) parts.push_back("BOX " + std::to_string(mixer.box->n) + ":" + std::to_string(mixer.box->m));
    parts.push_back("GUARD " + inputText(inputs.guard));
    if (inputs.passband) {
        parts.push_back("PASSBAND " + inputText(inputs.passband->low) + " TO " + inputText(inputs.passband->high));
    }
    if (!inputs.passbands.empty()) parts.emplace_back("A PASSBAND PER SWEEP");
    if (inputs.decibels && inputs.decibels->masks.size() == 1) parts.emplace_back("MASK");
    if (inputs.decibels && inputs.decibels->masks.size() > 1) parts.emplace_back("A MASK PER SWEEP");
    if (mixer.levels && mixer.levels->floor) {
        std::string floor;
        appendNumber(floor, *mixer.levels->floor);
        parts.push_back("FLOOR " + floor + " DBC");
    }
    if (inputs.decibels) parts.push_back("LIMIT " + inputText(inputs.decibels->limit) + " DBC");
    const auto joined = [&](std::size_t first, const char* separator) {
        std::string line;
        for (std::size_t i = first; i < parts.size(); ++i) line += (i > first ? separator : "") + parts[i];
        return line;
    };
    std::string mixerLine = joined(0, "  ");
    if (mixerLine.size() > screenColumns) mixerLine = joined(0, " ");
    if (mixerLine.size() > screenColumns && parts.size() > 1) mixerLine = joined(1, "  ");
    texts.centred(2, 1, screenColumns, mixerLine);
    const FixedCaseTraits* traits = traitsOf(mixer.fixedCase);
    std::string sweepLine = traits != nullptr ? std::string(traits->axisName) + " " : std::string();
    if (inputs.sweeps.size() == 1) {
        sweepLine += "SWEEP " + inputText(inputs.sweeps[0].first) + " TO " + inputText(inputs.sweeps[0].second);
    } else {
        sweepLine += "SWEEPS";
        for (std::size_t i = 0; i < inputs.sweeps.size(); ++i) {
            sweepLine += "  " + std::to_string(i + 1) + ": " + inputText(inputs.sweeps[i].first) + " TO " +
                         inputText(inputs.sweeps[i].second);
        }
    }
    texts.centred(3, 1, screenColumns, sweepLine);
}

// The frame and P's dotted grid with its numbers under the frame, and the axis's name.
void drawPAxis(DrawingBuilder& drawing, Texts& texts, const MixerDescription& mixer, const Scale& scale) {
    drawing.drawBox({.ax = worldX(frameLeft),
                     .ay = worldY(frameBottom),
                     .bx = worldX(frameRight),
                     .by = worldY(frameTop),
                     .kind = LineKind::frame});
    const std::vector<Tick> ticks = pTicksOf(scale);
    for (const Tick& tick : ticks) {
        const double x = scale.column(tick.value);
        if (x > frameLeft && x < frameRight) line(drawing, x, frameBottom, x, frameTop, LineKind::grid, dottedLine);
    }
    int nextFree = 1;
    for (const Tick& tick : ticks) {
        const int length = static_cast<int>(tick.text.size());
        const int column = std::clamp(textColumnOf(scale.column(tick.value)) - (length - 1) / 2, 1,
                                      std::max(1, screenColumns - length + 1));
        if (column < nextFree) continue;
        texts.add(pNumberRow, column, tick.text);
        nextFree = column + length + 1;
    }
    texts.centred(axisNameRow, firstInnerColumn, lastInnerColumn, std::string(fixedNameOf(mixer)) + " FREQ");
}

// The margin's dashed grid with its numbers left of the frame, the solid zero line, and the
// axis's title spelt downward.
void drawMarginAxis(DrawingBuilder& drawing, Texts& texts, const Scale& scale, bool decibels) {
    const std::vector<Tick> ticks = ticksOf(scale.low, scale.high, scale.marginStep);
    for (const Tick& tick : ticks) {
        const double y = scale.row(tick.value);
        if (tick.value == 0) {
            line(drawing, frameLeft, y, frameRight, y, LineKind::frame);
        } else if (scale.marginNumbered && y > frameTop && y < frameBottom) {
            line(drawing, frameLeft, y, frameRight, y, LineKind::grid, dashedLine);
        }
    }
    for (const Tick& tick : ticks) {
        if (!scale.marginNumbered && tick.value != 0) continue;
        const int length = static_cast<int>(tick.text.size());
        texts.add(textRowOf(scale.row(tick.value)), std::max(1, lastMarginNumberColumn - length + 1), tick.text);
    }
    const std::string_view title = decibels ? "MARGIN DB" : "MARGIN";
    const int firstRow = (textRowOf(frameTop) + textRowOf(frameBottom) + 1) / 2 - static_cast<int>(title.size()) / 2;
    for (std::size_t i = 0; i < title.size(); ++i) {
        texts.add(firstRow + static_cast<int>(i), marginAxisTitleColumn, std::string(1, title[i]));
    }
}

// Where no P is a plan: diagonal hatching between two columns of the frame, and "NO PLAN" over
// it where there is room.
void hatch(DrawingBuilder& drawing, double left, double right, Texts& texts) {
    if (right - left < 1) return;
    const double height = frameBottom - frameTop;
    for (double x = frameLeft - height; x < frameRight; x += hatchSpacing) {
        // The 45-degree line from (x, bottom) to (x + height, top), cut to [left, right].
        const double from = std::max(x, left), to = std::min(x + height, right);
        if (from >= to) continue;
        line(drawing, from, frameBottom - (from - x), to, frameBottom - (to - x), LineKind::grid, hatchPattern);
    }
    const std::string text = "NO PLAN";
    const int first = textColumnOf(left) + 1, last = textColumnOf(right) - 1;
    if (last - first + 1 >= static_cast<int>(text.size()) + 2) {
        const int row = (textRowOf(frameTop) + textRowOf(frameBottom)) / 2;
        texts.centred(row, first, last, text);
    }
}

// A finite stretch of the margin, from (p0, m0) to (p1, m1), cut exactly to the frame.
struct Stretch {
    Rational p0, m0, p1, m1;
};

// The part of the line from (p0, m0) to (p1, m1) within lo <= v <= hi of one coordinate, as the
// parameters [t0, t1] of 0..1 it narrows; false when nothing is left.
bool narrow(const Rational& v0, const Rational& v1, const Rational& lo, const Rational& hi, Rational& t0,
            Rational& t1) {
    if (v0 == v1) return lo <= v0 && v0 <= hi;
    Rational a = (lo - v0) / (v1 - v0), b = (hi - v0) / (v1 - v0);
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    return t0 <= t1;
}

std::optional<Stretch> clipped(const Stretch& piece, const Scale& scale) {
    Rational t0 = 0, t1 = 1;
    if (!narrow(piece.p0, piece.p1, scale.p1, scale.p2, t0, t1)) return std::nullopt;
    if (!narrow(piece.m0, piece.m1, scale.low, scale.high, t0, t1)) return std::nullopt;
    const Rational dp = piece.p1 - piece.p0, dm = piece.m1 - piece.m0;
    return Stretch{piece.p0 + t0 * dp, piece.m0 + t0 * dm, piece.p0 + t1 * dp, piece.m0 + t1 * dm};
}

// The row of a margin at a jump: held inside the frame, +infinity at its top edge.
double jumpRow(const std::optional<Rational>& margin, const Scale& scale) {
    if (!margin) return frameTop;
    return std::clamp(scale.row(*margin), static_cast<double>(frameTop), static_cast<double>(frameBottom));
}

// The margin: each finite piece from vertex to vertex (cut at the frame, left open above it), each
// +infinity piece as the thickened top edge with "+INF" under it where there is room, a jump
// between pieces as a vertical step. A piece with +infinity at an end is +infinity over its open
// interval: a linear margin has finite limits.
void drawMargin(DrawingBuilder& drawing, const Plan& plan, const Scale& scale, Texts& texts) {
    const std::vector<PlanSegment>& pieces = plan.margin;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const PlanSegment& s = pieces[i];
        if (s.fromMargin && s.toMargin) {
            if (const auto c = clipped({s.from, *s.fromMargin, s.to, *s.toMargin}, scale)) {
                line(drawing, scale.column(c->p0), scale.row(c->m0), scale.column(c->p1), scale.row(c->m1),
                     LineKind::marginCurve);
            }
        } else {
            const Rational from = std::max(s.from, scale.p1), to = std::min(s.to, scale.p2);
            if (from <= to) {
                const double a = scale.column(from), b = scale.column(to);
                for (int r = 0; r < infinityRows; ++r) {
                    line(drawing, a, frameTop - r, b, frameTop - r, LineKind::marginCurve);
                }
                const std::string text = "+INF";
                const int first = textColumnOf(a), last = textColumnOf(b);
                if (last - first + 1 >= static_cast<int>(text.size()) + 2) {
                    texts.centred(firstInnerRow, first, last, text);
                }
            }
        }
        if (i + 1 < pieces.size() && pieces[i + 1].from == s.to && s.to >= scale.p1 && s.to <= scale.p2) {
            const std::optional<Rational> before = s.fromMargin && s.toMargin ? s.toMargin : std::nullopt;
            const PlanSegment& n = pieces[i + 1];
            const std::optional<Rational> after = n.fromMargin && n.toMargin ? n.fromMargin : std::nullopt;
            const double a = jumpRow(before, scale), b = jumpRow(after, scale);
            if (a != b) {
                const double x = scale.column(s.to);
                line(drawing, x, a, x, b, LineKind::marginCurve);
            }
        }
    }
}

// Each zone as a bar under the zero line between end ticks across it.
void drawZones(DrawingBuilder& drawing, const Plan& plan, const Scale& scale) {
    const double zero = GraphicsScreen::nearestPixel(scale.row(0));
    for (const PlanZone& zone : plan.zones) {
        const Rational from = std::max(zone.from, scale.p1), to = std::min(zone.to, scale.p2);
        if (from > to) continue;
        const double a = scale.column(from), b = scale.column(to);
        for (int r = barFirstRow; r <= barLastRow; ++r) {
            line(drawing, a, zero + r, b, zero + r, LineKind::zoneMark);
        }
        line(drawing, a, zero - endTickHalfHeight, a, zero + endTickHalfHeight, LineKind::zoneMark);
        line(drawing, b, zero - endTickHalfHeight, b, zero + endTickHalfHeight, LineKind::zoneMark);
    }
}

// The best plan: a square at its P and margin, and its numbers on the row over it (under it when
// it stands at the top), inside the frame. "LEAST BAD" when there is no zone.
void drawBest(DrawingBuilder& drawing, const Plan& plan, const Scale& scale, Texts& texts, bool decibels) {
    if (!plan.best) return;
    const double x = GraphicsScreen::nearestPixel(scale.column(plan.best->at));
    const double y = GraphicsScreen::nearestPixel(scale.row(plan.best->margin.margin));
    drawing.drawBox({.ax = worldX(x - bestMarkHalfSize),
                     .ay = worldY(y + bestMarkHalfSize),
                     .bx = worldX(x + bestMarkHalfSize),
                     .by = worldY(y - bestMarkHalfSize),
                     .kind = LineKind::zoneMark});
    // Numbers to about a ten-thousandth of each axis's span.
    const long pDecimals = std::max(0L, 4 - decimalExponent(scale.p2 - scale.p1));
    const long marginDecimals = std::max(0L, 4 - decimalExponent(scale.high - scale.low));
    const std::string text =
        std::string(plan.zones.empty() ? "LEAST BAD" : "BEST") + " P=" + decimalText(plan.best->at, pDecimals) +
        " MARGIN=" + decimalText(plan.best->margin.margin, marginDecimals) + (decibels ? " DB" : "");
    // The last row wholly above the square (and above the zero line, for a negative best), or
    // else the first wholly under it.
    const double zero = GraphicsScreen::nearestPixel(scale.row(0));
    const double over = plan.best->margin.margin < 0 ? std::min(y - bestMarkHalfSize, zero) : y - bestMarkHalfSize;
    const int above = static_cast<int>(over) / cellHeight;
    const int row = above >= firstInnerRow ? above : static_cast<int>(y + bestMarkHalfSize) / cellHeight + 2;
    const int length = static_cast<int>(text.size());
    const int column = std::clamp(textColumnOf(x) - (length - 1) / 2, firstInnerColumn,
                                  std::max(firstInnerColumn, lastInnerColumn - length + 1));
    texts.add(row, column, text);
}

// The zone ends inside (P1, P2) that a product closes, as "N,M", with "/sweep" when there are
// several sweeps and the rule's letter when it is not the window. Staggered over three rows under
// the P numbers, each covering its end's column, with a dotted leader down to it from the zone's
// end tick; an end with no room left in any row is not labelled, and the key says how many.
std::string endLabelOf(const ClosingProduct& limit, bool severalSweeps) {
    std::string text = std::to_string(limit.product.n);
    text += ',';
    text += std::to_string(limit.product.m);
    if (severalSweeps) {
        text += '/';
        text += std::to_string(limit.sweep);
    }
    text += namesOf(limit.rule).mark;
    return text;
}

void drawZoneEnds(DrawingBuilder& drawing, const Plan& plan, const PlanInputs& inputs, const Scale& scale,
                  Texts& texts) {
    struct End {
        Rational p;
        ClosingProduct limit;
    };
    std::vector<End> ends;
    for (const PlanZone& zone : plan.zones) {
        if (zone.fromLimit) ends.push_back({zone.from, *zone.fromLimit});
        if (zone.toLimit) ends.push_back({zone.to, *zone.toLimit});
    }
    const bool severalSweeps = inputs.sweeps.size() > 1;
    const double zero = GraphicsScreen::nearestPixel(scale.row(0));
    std::array<bool, everyRule.size()> marked{};  // the rules of the ends labelled
    int labelled = 0, unlabelled = 0;
    std::vector<int> nextFree(endLabelLevels, 1);
    std::optional<End> previous;
    for (const End& end : ends) {
        if (end.p <= scale.p1 || end.p >= scale.p2) continue;
        if (previous && previous->p == end.p && previous->limit == end.limit) continue;  // two zones meet
        previous = end;
        const std::string text = endLabelOf(end.limit, severalSweeps);
        const double x = scale.column(end.p);
        const int anchor = textColumnOf(x), length = static_cast<int>(text.size());
        const int earliest = std::max(1, anchor - length + 1), latest = std::min(anchor, screenColumns - length + 1);
        const int centred = std::clamp(anchor - (length - 1) / 2, earliest, latest);
        bool placed = false;
        for (int level = 0; level < endLabelLevels && !placed; ++level) {
            const int column = std::max(centred, nextFree[level]);
            if (column > latest) continue;
            const int row = firstEndLabelRow + level;
            line(drawing, x, zero + endTickHalfHeight + 1, x, (row - 1) * cellHeight - 1, LineKind::zoneMark,
                 leaderPattern);
            texts.add(row, column, text);
            nextFree[level] = column + length + 1;
            placed = true;
            ++labelled;
        }
        if (!placed) {
            ++unlabelled;
            continue;
        }
        marked[static_cast<std::size_t>(end.limit.rule)] = true;
    }
    if (labelled + unlabelled == 0) return;
    std::string key = severalSweeps ? "ZONE ENDS: N,M/SWEEP" : "ZONE ENDS: N,M";
    for (const ConflictRule rule : everyRule) {
        const RuleNames names = namesOf(rule);
        if (marked[static_cast<std::size_t>(rule)] && !names.mark.empty()) {
            key += "  ";
            key += names.mark;
            key += " ";
            key += names.key;
        }
    }
    if (unlabelled > 0) key += "  (" + std::to_string(unlabelled) + " NOT LABELLED)";
    texts.centred(keyRow, 1, screenColumns, key);
}

}  // namespace

DrawingList planPlot(const MixerDescription& mixer, const PlanInputs& inputs, const Plan& plan) {
    DrawingBuilder drawing;
    drawing.setWindow(0, 0, rasterWidth - 1, rasterHeight - 1);
    Scale scale{.p1 = inputs.fixedMin, .p2 = inputs.fixedMax};
    if (scale.p2 <= scale.p1) scale.p2 = scale.p1 + 1;  // a single P still gets an axis
    Texts texts;
    printHeading(texts, mixer, inputs);
    drawPAxis(drawing, texts, mixer, scale);
    if (plan.admissible) {
        chooseMarginRange(plan, scale);
        drawMarginAxis(drawing, texts, scale, inputs.decibels.has_value());
        const PlanRange& admissible = *plan.admissible;
        if (admissible.low > scale.p1) hatch(drawing, frameLeft, scale.column(admissible.low), texts);
        if (admissible.high < scale.p2) hatch(drawing, scale.column(admissible.high), frameRight, texts);
        drawZones(drawing, plan, scale);
        drawZoneEnds(drawing, plan, inputs, scale, texts);
        drawMargin(drawing, plan, scale, texts);
        drawBest(drawing, plan, scale, texts, inputs.decibels.has_value());
    } else {
        texts.centred((textRowOf(frameTop) + textRowOf(frameBottom)) / 2, firstInnerColumn, lastInnerColumn,
                      "NO PLAN: AT EVERY " + std::string(fixedNameOf(mixer)) + " A FREQUENCY IS AT OR BELOW 0");
    }
    for (const TextLabel& label : texts.labels) printText(drawing, label.row, label.column, label.text);
    return drawing.finish();
}

}  // namespace mixchart
