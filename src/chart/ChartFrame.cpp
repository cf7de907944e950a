/*
 * Draws the fixed part of the chart: captions, frame, grid and filter outlines. Captions are
 * placed by text row and column, everything else in the world coordinates that setWindow
 * establishes. drawChartFrame therefore has to run before drawFilterOutlines or any other step
 * that draws lines.
 */
#include <string_view>

#include "chart/Chart.h"

namespace mixchart {

namespace {

// Moves to the cell and prints there. The default ending adds no line break, so a caption does not
// move on to another row unless the caller asks for it.
void printAt(DrawingBuilder& drawing, std::int16_t row, std::int16_t column, std::initializer_list<PrintItem> items,
             Ending ending = Ending::none) {
    drawing.locate(row, column);
    drawing.print({.items = items, .ending = ending});
}

// The title block, the axis block under the frame and the offset annotations, in the order in
// which they overwrite each other.
void printCaptions(const ProgramState& s, DrawingBuilder& drawing) {
    using sv = std::string_view;
    printAt(drawing, 1, 35, {sv(s.modeTitle)});
    printAt(drawing, 2, 25, {sv(s.fixedLabel), s.fixedFreq, sv("  N+M<="), s.maxOrder, sv("  "), sv(s.formulaText)});
    // A count other than exactly 1 or 2 leaves row 3 without a filter caption, matching the test
    // that decides whether outlines are drawn.
    if (s.filterCount == 1 || s.filterCount == 2) {
        printAt(drawing, 3, 25,
                {sv("FILTERS: Fc="), s.filterCenter, sv(" BW1="), s.filterBw1, sv(" BW2="), s.filterBw2});
    }
    // The label goes first so that the numbers on this row win: a label longer than 16 characters,
    // starting at column 30, reaches column 46 and is overwritten there by the mean.
    printAt(drawing, 25, 30, {sv(s.otherLabel)});
    printAt(drawing, 25, 19, {s.otherFreqAtMin});
    printAt(drawing, 25, 73, {s.otherFreqAtMax});
    printAt(drawing, 25, 46, {s.otherFreqMean});
    printAt(drawing, 23, 19, {s.plotMinFreq});
    printAt(drawing, 24, 19, {sv("----------------------------------------------------------")});
    printAt(drawing, 23, 73, {s.plotMaxFreq});
    printAt(drawing, 23, 46, {s.plotCenterFreq});
    printAt(drawing, 22, 17, {-s.deltaLimit});
    printAt(drawing, 4, 17, {s.deltaLimit});
    // Row 13 is midway between the limits' rows, (4 + 22) / 2, and so marks zero offset.
    printAt(drawing, 13, 18, {0.0f});
    printAt(drawing, 23, 30, {sv(s.axisName), sv(" FREQ")});
    printAt(drawing, 23, 56, {sv("(X AXIS FREQ)")}, Ending::lineBreak);
    // The two words of the Y axis title are printed one letter per row to read downwards: SPUR in
    // rows 6 to 9, DELTA in rows 15 to 19.
    const std::string_view spur = "SPUR";
    for (std::int16_t i = 0; i < 4; ++i) printAt(drawing, static_cast<std::int16_t>(6 + i), 19, {spur.substr(i, 1)});
    const std::string_view delta = "DELTA";
    for (std::int16_t i = 0; i < 5; ++i) printAt(drawing, static_cast<std::int16_t>(15 + i), 19, {delta.substr(i, 1)});
    printAt(drawing, 1, 4, {sv("N")});
    printAt(drawing, 1, 8, {sv("M")});
}

}  // namespace

void drawChartFrame(const ProgramState& state, DrawingBuilder& drawing) {
    printCaptions(state, drawing);
    // Must precede the box, the grid and the outlines, whose coordinates are all given in this
    // window.
    drawing.setWindow(windowLeft, windowBottom, windowRight, windowTop);
    drawing.drawBox({.ax = 0, .ay = 0, .bx = 100, .by = 100, .kind = LineKind::frame});
    // The frame's corners stand for the ends of the sweep and the offsets -deltaLimit and +deltaLimit.
    const ChartAxes axes = chartAxesOf(state);
    // With a sweep from 100 to 200 and a deltaLimit of 10, x = 25 stands for 125 and y = 75 for an
    // offset of +5.
    drawing.setFrameScale({.left = 0,
                           .bottom = 0,
                           .right = 100,
                           .top = 100,
                           .freqAtLeft = axes.plotMinFreq,
                           .freqAtRight = axes.plotMaxFreq,
                           .offsetAtBottom = -static_cast<double>(axes.deltaLimit),
                           .offsetAtTop = axes.deltaLimit});
    // Nine lines from 10 to 90, each a tenth of the sweep apart; 0 and 100 are left out because
    // the frame already runs there.
    for (int i = 10; i <= 90; i += 10) {
        const auto x = static_cast<float>(i);  // each line from its lower end
        drawing.drawLine({.ax = x, .ay = 0, .bx = x, .by = 100, .pattern = dottedLine, .kind = LineKind::grid});
    }
    // Here one step is a fifth of deltaLimit, since the height of 100 covers the range from
    // -deltaLimit to +deltaLimit; the line at 50 is zero offset.
    for (int i = 10; i <= 90; i += 10) {
        const auto y = static_cast<float>(i);  // each line from its left end
        drawing.drawLine({.ax = 0, .ay = y, .bx = 100, .by = y, .pattern = dashedLine, .kind = LineKind::grid});
    }
}

// Each outline as four solid lines: the upper-edge slope, the right side, the lower-edge slope,
// the left side.
void drawFilterOutlines(const ProgramState& state, DrawingBuilder& drawing) {
    const auto line = [&](float ax, float ay, float bx, float by) {
        drawing.drawLine({.ax = ax, .ay = ay, .bx = bx, .by = by, .kind = LineKind::filterOutline});
    };
    // Each line starts where the one before ended, and the last returns to (leftX, topY), so the
    // figure closes. The slopes meet y = 50, zero offset, at opposite sides: the upper one at
    // rightX, the lower one at leftX.
    const auto draw = [&](const FilterOutline& o) {
        line(o.leftX, o.topY, o.rightX, 50);
        line(o.rightX, 50, o.rightX, o.bottomY);
        line(o.rightX, o.bottomY, o.leftX, 50);
        line(o.leftX, 50, o.leftX, o.topY);
    };
    // The outlines were computed by chooseFilters and are only drawn here; a count of 2 draws
    // both.
    if (state.filterCount == 1 || state.filterCount == 2) draw(state.filterOutline1);
    if (state.filterCount == 2) draw(state.filterOutline2);
}

}  // namespace mixchart
