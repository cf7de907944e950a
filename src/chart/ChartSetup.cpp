/*
 * Holds the chart's setup dialog and the functions that put its answers into the state. The ask
 * functions collect input, while chooseAxes and chooseFilters store it and derive the centre, the
 * other port's frequencies and the outlines. Axes have to be chosen before filters, because an
 * outline is computed from the axes held in the state.
 */
#include <string_view>

#include "chart/Chart.h"

namespace mixchart {

namespace {

void showIntroduction(const ProgramState& state, Console& console) {
    console.clearScreen();
    console.print({.items = {std::string_view(state.modeTitle), std::string_view("  "),
                             std::string_view(state.fixedLabel), state.fixedFreq}});
    console.printLine();
    console.printLine("PLEASE SPECIFY BELOW THE MAXIMUM AND MINIMUM INPUT FREQUENCIES");
    console.printLine("OVER WHICH THE SPURIOUS RESPONSES WILL BE PLOTTED. THESE WILL BE");
    console.printLine("THE LIMITS ON THE X AXIS OF THE PLOT.");
    console.printLine();
    console.printLine("WITH THE OPTIONS SELECTED, THE X AXIS WILL BE THE");
    console.print(
        {.items = {std::string_view("     MIXER "), std::string_view(state.axisName), std::string_view(" FREQUENCY")}});
}

struct AxisLimits {
    float plotMinFreq;
    float plotMaxFreq;
};

// Returns only a pair whose minimum is strictly below its maximum. Otherwise both numbers are
// asked again, so a wrong first answer can be corrected too.
AxisLimits askAxisLimits(Console& console) {
    for (;;) {
        console.printLine();
        const float minFreq = console.inputNumber("       MINIMUM PLOT FREQUENCY= ", QuestionMark::no);
        const float maxFreq = console.inputNumber("       MAXIMUM PLOT FREQUENCY= ", QuestionMark::no);
        // Equal limits are refused as well: 100 and 100 would leave an X axis of no width.
        if (minFreq < maxFreq) return {minFreq, maxFreq};
        console.printLine("THE MINIMUM FREQ MUST BE LESS THAN THE MAXIMUM FREQ.");
        // Serves only as a pause; the number read is discarded.
        console.inputNumber("PRESS RETURN/ENTER TO RESUME", QuestionMark::no);
    }
}

float askSpurDelta(Console& console) {
    console.printLine("PLEASE SPECIFY THE MAXIMUM FREQ DIFFERENCE BETWEEN THE SPUR FREQ");
    console.printLine("AND THE VARIABLE FREQ ON THE X AXIS. THIS DELTA FREQ WILL SET THE");
    console.printLine("       +/- LIMITS ON THE Y AXIS OF THE PLOT.");
    console.printLine();
    return console.inputNumber("         SPUR DELTA FREQ= ", QuestionMark::yes);
}

void askFilters(ProgramState& state, Console& console) {
    console.printLine();
    console.printLine("PLEASE SPECIFY BELOW IF YOU WISH TO PLOT ONE TWO OR NO");
    console.printLine("FILTER RESPONSES ON THE SPURIOUS CHART. THE RESPONSES");
    console.printLine("WILL USE THE SAME CENTER FREQUENCY.");
    console.printLine();
    // The remaining answers start at 0 and keep that value when their question is not asked, as
    // bw2 does for a single filter.
    FilterAnswers answers{
        .count = console.inputNumber("   ENTER 0 FOR N0 FILTER PLOT, 1 FOR 1 PLOT, 2 FOR 2 PLOTS: ", QuestionMark::no)};
    if (answers.count == 1 || answers.count == 2) {
        console.printLine();
        answers.center = console.inputNumber("       ENTER FILTER CENTER FREQ: ", QuestionMark::no);
        answers.bw1 = console.inputNumber("       ENTER FIRST FILTER BANDWIDTH: ", QuestionMark::no);
    }
    if (answers.count == 2) {
        answers.bw2 = console.inputNumber("       ENTER SECOND FILTER BANDWIDTH: ", QuestionMark::no);
    }
    // The answers are gathered in a local and stored in one call, so the state keeps its earlier
    // filter data if the run ends during the questions.
    chooseFilters(state, answers);
}

void showInstructions(Console& console) {
    console.printLine("WHEN THE PLOT IS COMPLETED, PRESS 'PRINT SCREEN'KEY TO SEND THE PLOT");
    console.printLine("TO THE PRINTER.");
    console.printLine("PRESS ANY KEY TO LEAVE PLOT AND RETURN TO THE MENU.");
    console.printLine("        PRESS RETURN OR ENTER TO START PLOT.");
    // Waits for the start of the plot; what is typed is ignored.
    console.inputNumber("", QuestionMark::no);
}

}  // namespace

// The case is the one fixedMode names; without one the ends keep their values.
void computeOtherPortFrequencies(ProgramState& state) {
    const OtherPortFrequencies other =
        otherPortFrequencies(fixedCaseOfCode(state.fixedMode), state.conversionType, state.outFreq, state.loFreq,
                             state.inFreq, state.plotMinFreq, state.plotMaxFreq);
    if (other.atMin) state.otherFreqAtMin = *other.atMin;
    if (other.atMax) state.otherFreqAtMax = *other.atMax;
    // Taken from the state rather than from the result, so the mean always agrees with the two
    // ends, including an end that kept its earlier value.
    state.otherFreqMean = meanOf(state.otherFreqAtMin, state.otherFreqAtMax);
}

// Both limits must be stored before computeOtherPortFrequencies, which reads them from the state
// and not from the parameters. The offset limit plays no part there and can follow. Limits of 100
// and 200 give a centre of 150.
void chooseAxes(ProgramState& state, float plotMinFreq, float plotMaxFreq, float deltaLimit) {
    state.plotMinFreq = plotMinFreq;
    state.plotMaxFreq = plotMaxFreq;
    state.plotCenterFreq = meanOf(plotMinFreq, plotMaxFreq);
    computeOtherPortFrequencies(state);
    state.deltaLimit = deltaLimit;
}

// The centre is stored before filterOutlineOf is called, because that function reads it, together
// with the axes, from the state. Outlines are not refreshed when the axes change later, so this
// has to be called again after chooseAxes.
void chooseFilters(ProgramState& state, const FilterAnswers& answers) {
    state.filterCount = answers.count;
    // Any other count leaves the earlier centre, bandwidths and outlines in place, so code that
    // uses the outlines has to test filterCount first.
    if (answers.count == 1 || answers.count == 2) {
        state.filterCenter = answers.center;
        state.filterBw1 = answers.bw1;
        state.filterOutline1 = filterOutlineOf(state, state.filterBw1);
    }
    if (answers.count == 2) {
        state.filterBw2 = answers.bw2;
        state.filterOutline2 = filterOutlineOf(state, state.filterBw2);
    }
}

// The list holds exactly as many bandwidths as filters are drawn, so a second bandwidth left from
// an earlier plot is not passed on.
std::optional<ChartFilters> chartFiltersOf(const ProgramState& state) {
    if (state.filterCount == 1) return ChartFilters{state.filterCenter, {state.filterBw1}};
    if (state.filterCount == 2) return ChartFilters{state.filterCenter, {state.filterBw1, state.filterBw2}};
    return std::nullopt;
}

// The bandwidth is a parameter because both filters share one centre and differ only in width.
FilterOutline filterOutlineOf(const ProgramState& state, float bandwidth) {
    const PassBandOutline o = passBandOutline(chartAxesOf(state), state.filterCenter, bandwidth);
    return FilterOutline{.leftX = o.leftX, .rightX = o.rightX, .topY = o.topY, .bottomY = o.bottomY};
}

// Each start point skips more of the dialog: fromBeginning runs everything, fromAxisLimits leaves
// out the introduction, and fromFilters also keeps the axes of the last plot. The filters are
// asked every time, and after the axes, so their outlines fit the axes in force.
void runChartSetup(ProgramState& state, Console& console, ChartStart start) {
    if (start == ChartStart::fromBeginning) showIntroduction(state, console);
    if (start != ChartStart::fromFilters) {
        const AxisLimits limits = askAxisLimits(console);
        console.printLine();
        // The spur delta is asked while the arguments are evaluated, before chooseAxes starts, so
        // the state's axes change only once all three answers are in.
        chooseAxes(state, limits.plotMinFreq, limits.plotMaxFreq, askSpurDelta(console));
    }
    askFilters(state, console);
    showInstructions(console);
}

}  // namespace mixchart
