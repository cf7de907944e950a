// The spur chart: setup dialog, frame and captions, filter outlines, the sweep of spur lines with
// their labels, and the plot menu.
#pragma once

#include <cstdint>
#include <optional>

#include "console/Console.h"
#include "console/DrawingList.h"
#include "model/ChartLines.h"
#include "state/ProgramState.h"

namespace mixchart {

// Where the setup dialog begins.
enum class ChartStart { fromBeginning, fromAxisLimits, fromFilters };

// Runs the chart from the given point, re-plotting as the plot menu asks, until the user leaves;
// the program then continues at the conversion-type menu.
void runChart(ProgramState& state, Console& console, ChartStart start);

// The setup dialog on the text screen, from the given point.
void runChartSetup(ProgramState& state, Console& console, ChartStart start);

// The chart of the state's answers as a drawing: the captions, the window, the frame and grid,
// the filter outlines, then each spur line followed by its labels.
DrawingList drawChart(const ProgramState& state);

// The drawing's steps, in order.
void drawChartFrame(const ProgramState& state, DrawingBuilder& drawing);
void drawFilterOutlines(const ProgramState& state, DrawingBuilder& drawing);
void sweepSpurLines(const ProgramState& state, DrawingBuilder& drawing);

// The key wait with the chart shown, then the plot menu: where to re-plot from, or nothing to
// leave the chart.
std::optional<ChartStart> showPlotMenu(ProgramState& state, Console& console);

// The chart's world window: x from -40 to 110 and y from -20 to 120 over the whole raster, so that
// the frame, 0 to 100 in both, leaves margins for the captions and the legend.
inline constexpr float windowLeft = -40;
inline constexpr float windowBottom = -20;
inline constexpr float windowRight = 110;
inline constexpr float windowTop = 120;

// The grid's patterns: the vertical lines dotted, the horizontal ones dashed.
inline constexpr std::uint16_t dottedLine = 0xF0F0;
inline constexpr std::uint16_t dashedLine = 0xFF00;

// The dialog's effects, which the commands share: the axes, the swept one's limits (plotMinFreq <
// plotMaxFreq) with their centre and the other port's frequencies there, and the offsets' half
// height; the filter answers, of which only those that the count asks for (1 or 2 filters) are
// taken, with their outlines on the axes in force.
void chooseAxes(ProgramState& state, float plotMinFreq, float plotMaxFreq, float deltaLimit);

struct FilterAnswers {
    float count = 0;  // as typed
    float center = 0;
    float bw1 = 0;
    float bw2 = 0;
};

void chooseFilters(ProgramState& state, const FilterAnswers& answers);

// The filters the chart outlines, as the exports name them; none unless 1 or 2 are drawn.
std::optional<ChartFilters> chartFiltersOf(const ProgramState& state);

// The frequency of the port that is neither fixed nor swept at the two ends of the X axis, and
// their mean.
void computeOtherPortFrequencies(ProgramState& state);

// The chart's axes as the setup dialog left them.
ChartAxes chartAxesOf(const ProgramState& state);

// The outline of a filter of the given bandwidth around filterCenter, on the axes in force.
FilterOutline filterOutlineOf(const ProgramState& state, float bandwidth);

// The letters and the legend of one sweep.
struct SpurLabelState {
    float labelCode = firstLabelCode;  // character code of the next drawn line's letter ("A")
    float legendRow = 2;               // legend slot of the next entry: 2-24, 25-48, above 48 full
};

// The code of the letter the next line gets, 0 when it gets none.
std::uint8_t labelOfNextLine(const SpurLabelState& labels);

// The letter of a drawn line at both ends of its segment, and its legend entry.
void labelSpurLine(SpurLabelState& labels, DrawingBuilder& drawing, const SpurSegment& segment, std::int16_t spurN,
                   std::int16_t spurM);
// Nearest whole number, an exact half going up.
int roundHalfUp(float value);

}  // namespace mixchart
