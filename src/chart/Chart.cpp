/*
 * Repeats the cycle of setup, drawing and plot menu until the user leaves the chart. The menu's
 * answer is the point where the next setup begins, and an empty answer ends the loop.
 */
#include "chart/Chart.h"

namespace mixchart {

std::optional<ChartStart> showPlotMenu(ProgramState& state, Console& console) {
    // The wait comes before the change to text mode, so the chart stays in view until a key is
    // pressed.
    console.waitForKey();
    console.enterTextMode();
    console.printLine("          PLOT MENU");
    console.printLine("    1 = RETURN TO MAIN MENU");
    console.printLine("    2 = ENTER NEW FILTER DATA AND RE-PLOT");
    console.printLine("    3 = ENTER NEW PLOT AXIS AND FILTER DATA AND RE-PLOT");
    console.printLine();
    state.plotMenuChoice = console.inputNumber("    YOUR CHOICE=", QuestionMark::yes);
    if (state.plotMenuChoice == 2) return ChartStart::fromFilters;
    if (state.plotMenuChoice == 3) return ChartStart::fromAxisLimits;
    return std::nullopt;
}

void runChart(ProgramState& state, Console& console, ChartStart start) {
    for (std::optional<ChartStart> next = start; next; next = showPlotMenu(state, console)) {
        // The setup must finish first: drawChart takes no answers itself and reads them all from
        // the state.
        runChartSetup(state, console, *next);
        const DrawingList chart = drawChart(state);
        console.enterGraphicsMode();
        console.draw(chart);
        console.chartFinished(chart);
    }
}

}  // namespace mixchart
