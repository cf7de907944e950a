// The spur chart: setup dialog, frame and captions, filter outlines, the sweep of spur lines with
// their labels, and the plot menu.
#pragma once

#include <cstdint>
#include <optional>

#include "app/ProgramState.h"
#include "console/Console.h"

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
void sweepSpurLines(ProgramState& state, Console& console);
// The key wait with the chart shown, then the plot menu: where to re-plot from, or nothing to
// leave the chart.
std::optional<ChartStart> showPlotMenu(ProgramState& state, Console& console);

// Chart coordinates: the frame is 0 to 100 in x (plotMinFreq to plotMaxFreq) and in y (an offset
// of -deltaLimit to +deltaLimit, zero at 50).
float chartX(const ProgramState& state, double frequency);
float chartY(const ProgramState& state, double offset);

FilterOutline filterOutlineOf(ProgramState& state, float bandwidth);

enum class ChartEdge { left, right, top, bottom };

struct ChartPoint {
    float x = 0;
    float y = 0;
};

struct EdgeCrossings {
    float offsetAtMin = 0;
    float offsetAtMax = 0;
    float freqAtTop = 0;
    float freqAtBottom = 0;
    std::int16_t hitLeft = 0;
    std::int16_t hitRight = 0;
    std::int16_t hitTop = 0;
    std::int16_t hitBottom = 0;
    ChartPoint leftPoint;
    ChartPoint rightPoint;
    ChartPoint topPoint;
    ChartPoint bottomPoint;
};

struct SpurSegment {
    ChartPoint first;
    ChartEdge firstEdge;
    ChartPoint second;
    ChartEdge secondEdge;
};

EdgeCrossings computeEdgeCrossings(const ProgramState& state, std::int16_t spurN, std::int16_t spurM);
// The drawn piece of a line: the first edge pair, in priority order, that the line reaches.
std::optional<SpurSegment> chooseSegment(const EdgeCrossings& crossings);

void resetSpurLabels(ProgramState& state);
void labelSpurLine(ProgramState& state, Console& console, const SpurSegment& segment, std::int16_t spurN,
                   std::int16_t spurM);
// Nearest whole number, an exact half going up.
int roundHalfUp(float value);

}  // namespace mixchart
