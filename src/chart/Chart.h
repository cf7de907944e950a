// The spur chart: setup dialog, frame and captions, filter outlines, the sweep of spur lines with
// their labels, and the plot menu.
#pragma once

#include <cstdint>
#include <optional>

#include "console/Console.h"
#include "model/ChartLines.h"
#include "state/ProgramState.h"

namespace mixchart {

// Where the setup dialog begins.
enum class ChartStart { fromBeginning, fromAxisLimits, fromFilters };

// Runs the chart from the given point, re-plotting as the plot menu asks, until the user leaves;
// the program then continues at the conversion-type menu.
void runChart(ProgramState& state, Console& console, ChartStart start);

// The steps of one chart, in order.
void runChartSetup(ProgramState& state, Console& console, ChartStart start);
void drawChartFrame(const ProgramState& state, Console& console);
void drawFilterOutlines(const ProgramState& state, Console& console);
void sweepSpurLines(const ProgramState& state, Console& console);
// The key wait with the chart shown, then the plot menu: where to re-plot from, or nothing to
// leave the chart.
std::optional<ChartStart> showPlotMenu(ProgramState& state, Console& console);

// The chart's axes as the setup dialog left them.
ChartAxes chartAxesOf(const ProgramState& state);

// The outline of a filter of the given bandwidth around filterCenter, on the axes in force.
FilterOutline filterOutlineOf(const ProgramState& state, float bandwidth);

// The letters and the legend of one sweep.
struct SpurLabelState {
    float labelCode = 65;  // character code of the next drawn line's letter ("A")
    float legendRow = 2;   // legend slot of the next entry: 2-24, 25-48, above 48 full
};

// The letter of a drawn line at both ends of its segment, and its legend entry.
void labelSpurLine(SpurLabelState& labels, Console& console, const SpurSegment& segment, std::int16_t spurN,
                   std::int16_t spurM);
// Nearest whole number, an exact half going up.
int roundHalfUp(float value);

}  // namespace mixchart
