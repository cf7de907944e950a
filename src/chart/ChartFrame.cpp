#include <string_view>

#include "chart/Chart.h"

namespace mixchart {

namespace {

void printAt(Console& console, std::int16_t row, std::int16_t column, std::initializer_list<PrintItem> items,
             Ending ending = Ending::none) {
    console.locate(row, column);
    console.print({.items = items, .ending = ending});
}

// The title block, the axis block under the frame and the offset annotations, in the order in
// which they overwrite each other.
void printCaptions(const ProgramState& s, Console& console) {
    using sv = std::string_view;
    printAt(console, 1, 35, {sv(s.modeTitle)});
    printAt(console, 2, 25, {sv(s.fixedLabel), s.fixedFreq, sv("  N+M<="), s.maxOrder, sv("  "), sv(s.formulaText)});
    if (s.filterCount == 1 || s.filterCount == 2) {
        printAt(console, 3, 25,
                {sv("FILTERS: Fc="), s.filterCenter, sv(" BW1="), s.filterBw1, sv(" BW2="), s.filterBw2});
    }
    printAt(console, 25, 30, {sv(s.otherLabel)});
    printAt(console, 25, 19, {s.otherFreqAtMin});
    printAt(console, 25, 73, {s.otherFreqAtMax});
    printAt(console, 25, 46, {s.otherFreqMean});
    printAt(console, 23, 19, {s.plotMinFreq});
    printAt(console, 24, 19, {sv("----------------------------------------------------------")});
    printAt(console, 23, 73, {s.plotMaxFreq});
    printAt(console, 23, 46, {s.plotCenterFreq});
    printAt(console, 22, 17, {-s.deltaLimit});
    printAt(console, 4, 17, {s.deltaLimit});
    printAt(console, 13, 18, {0.0f});
    printAt(console, 23, 30, {sv(s.axisName), sv(" FREQ")});
    printAt(console, 23, 56, {sv("(X AXIS FREQ)")}, Ending::lineBreak);
    const std::string_view spur = "SPUR";
    for (std::int16_t i = 0; i < 4; ++i) printAt(console, static_cast<std::int16_t>(6 + i), 19, {spur.substr(i, 1)});
    const std::string_view delta = "DELTA";
    for (std::int16_t i = 0; i < 5; ++i) printAt(console, static_cast<std::int16_t>(15 + i), 19, {delta.substr(i, 1)});
    printAt(console, 1, 4, {sv("N")});
    printAt(console, 1, 8, {sv("M")});
}

}  // namespace

void drawChartFrame(const ProgramState& state, Console& console) {
    console.enterGraphicsMode();
    printCaptions(state, console);
    GraphicsScreen& graphics = console.graphics();
    graphics.setWindow(-40, -20, 110, 120);
    graphics.drawBox(0, 0, 100, 100);
    for (int x = 10; x <= 90; x += 10) {
        graphics.drawLine(static_cast<float>(x), 0, static_cast<float>(x), 100, 0xF0F0);  // dotted
    }
    for (int y = 10; y <= 90; y += 10) {
        graphics.drawLine(0, static_cast<float>(y), 100, static_cast<float>(y), 0xFF00);  // dashed
    }
}

// Each outline as four solid lines: the upper-edge slope, the right side, the lower-edge slope,
// the left side.
void drawFilterOutlines(const ProgramState& state, Console& console) {
    const auto draw = [&](const FilterOutline& o) {
        GraphicsScreen& graphics = console.graphics();
        graphics.drawLine(o.leftX, o.topY, o.rightX, 50);
        graphics.drawLine(o.rightX, 50, o.rightX, o.bottomY);
        graphics.drawLine(o.rightX, o.bottomY, o.leftX, 50);
        graphics.drawLine(o.leftX, 50, o.leftX, o.topY);
    };
    if (state.filterCount == 1 || state.filterCount == 2) draw(state.filterOutline1);
    if (state.filterCount == 2) draw(state.filterOutline2);
}

}  // namespace mixchart
