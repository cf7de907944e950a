// The chart's dialog values, captions, filter outlines, sweep and labels, on the console model.
#include "chart/Chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../console/EveryStepReplay.h"
#include "../console/ScriptedDevice.h"
#include "../model/MixerAnswers.h"
#include "ChartAnswers.h"

namespace mixchart {
namespace {

using testing::filteredChartState;
using testing::FixedPort;
using testing::mixerState;

// A screen row made of texts starting at the given columns.
std::string placed(const std::vector<std::pair<int, std::string>>& texts) {
    std::string row;
    for (const auto& [column, text] : texts) {
        row.resize(static_cast<std::size_t>(column - 1), ' ');
        row += text;
    }
    return row;
}

class ChartTest : public ::testing::Test {
protected:
    // Conversion type 1, LO 100 fixed, orders 2 to 4.
    ChartTest() : state(mixerState(1, FixedPort::lo, 100, 2, 4)) {}

    void setAxis(float min, float max, float delta) {
        state.plotMinFreq = min;
        state.plotMaxFreq = max;
        state.plotCenterFreq = (min + max) / 2;
        state.deltaLimit = delta;
    }

    std::string row(int r) const { return console.screen().rowText(r); }
    char cell(int r, int c) const { return static_cast<char>(console.screen().at(r, c)); }
    // The text of the drawing being built.
    std::string drawnRow(int r) const { return drawing.screen().rowText(r); }
    char drawnCell(int r, int c) const { return static_cast<char>(drawing.screen().at(r, c)); }

    // The drawing so far, in the chart's window, on the console's graphics screen.
    void show() {
        DrawingBuilder windowed;
        windowed.setWindow(windowLeft, windowBottom, windowRight, windowTop);
        DrawingList list = windowed.finish();
        DrawingList drawn = drawing.finish();
        list.steps.insert(list.steps.end(), drawn.steps.begin(), drawn.steps.end());
        list.cursorRow = drawn.cursorRow;
        list.cursorColumn = drawn.cursorColumn;
        console.enterGraphicsMode();
        console.draw(list);
    }

    EdgeCrossings crossingsOf(std::int16_t n, std::int16_t m) const {
        return computeEdgeCrossings(SpurLine(describeMixer(state), {n, m}), chartAxesOf(state));
    }
    std::optional<SpurSegment> segmentOf(std::int16_t n, std::int16_t m) const {
        return chooseSegment(crossingsOf(n, m), chartAxesOf(state));
    }

    ProgramState state;
    testing::ScriptedDevice device;
    testing::PrinterSink printer;
    Console console{device, printer};
    DrawingBuilder drawing;
};

// A segment from one edge point to another, as labelSpurLine is given it.
SpurSegment segment(ChartPoint a, ChartEdge aEdge, ChartPoint b, ChartEdge bEdge) {
    return SpurSegment{{a, aEdge}, {b, bEdge}};
}

TEST_F(ChartTest, OtherPortFrequencies) {
    struct Case {
        const char* what;
        ProgramState mixer;
        float min, max;
        float atMin, atMax, mean;
    };
    const Case cases[] = {
        {"type 1, fixed output 70: the LO", mixerState(1, FixedPort::out, 70, 2, 4), 100, 200, 30, 130, 80},
        {"type 2, fixed output 70", mixerState(2, FixedPort::out, 70, 2, 4), 100, 200, 170, 270, 220},
        {"type 1, fixed LO 100: the output, folded over", mixerState(1, FixedPort::lo, 100, 2, 4), 50, 150, 50, 50, 50},
        {"type 4, fixed LO 100: the input", mixerState(4, FixedPort::lo, 100, 2, 4), 50, 150, 50, 50, 50},
        {"type 3, fixed input 70: the LO", mixerState(3, FixedPort::in, 70, 2, 4), 100, 200, 170, 270, 220},
        {"type 5, fixed input 70", mixerState(5, FixedPort::in, 70, 2, 4), 100, 200, 30, 130, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state = c.mixer;
        device.type(std::to_string(c.min) + "\n" + std::to_string(c.max) + "\n50\n0\n\n");
        runChartSetup(state, console, ChartStart::fromAxisLimits);
        EXPECT_EQ(state.otherFreqAtMin, c.atMin);
        EXPECT_EQ(state.otherFreqAtMax, c.atMax);
        EXPECT_EQ(state.otherFreqMean, c.mean);
        EXPECT_EQ(state.plotCenterFreq, (c.min + c.max) / 2);
    }
    // Without a fixed case the ends keep the values they had.
    state = mixerState(1, 0.0f, 0, 2, 4);  // the fixed-frequency answer 0: no frequency asked
    state.otherFreqAtMin = 7;
    state.otherFreqAtMax = 9;
    device.type("0\n10\n50\n0\n\n");
    runChartSetup(state, console, ChartStart::fromAxisLimits);
    EXPECT_EQ(state.otherFreqAtMin, 7);
    EXPECT_EQ(state.otherFreqMean, 8);
}

TEST_F(ChartTest, FilterOutlineIsGeometricallySymmetric) {
    setAxis(50, 150, 50);
    state.filterCenter = 100;
    const PassBandOutline band = passBandOutline(chartAxesOf(state), state.filterCenter, 20);
    EXPECT_NEAR(band.upperEdge, 110.49876, 1e-4);
    EXPECT_NEAR(band.lowerEdge, 90.49876, 1e-4);
    const FilterOutline outline = filterOutlineOf(state, 20);
    EXPECT_NEAR(outline.leftX, 40.49876, 1e-4);
    EXPECT_NEAR(outline.rightX, 60.49876, 1e-4);
    EXPECT_EQ(outline.topY, 70);
    EXPECT_EQ(outline.bottomY, 30);

    // A zero bandwidth on a zero-height axis: all corners on the zero line, no NaN.
    state.deltaLimit = 0;
    const FilterOutline flat = filterOutlineOf(state, 0);
    EXPECT_EQ(flat.topY, 50);
    EXPECT_EQ(flat.bottomY, 50);
    EXPECT_TRUE(std::isinf(filterOutlineOf(state, 20).topY));
}

TEST_F(ChartTest, FilterOutlineIsComputedInSinglePrecision) {
    // A bandwidth of 1E20: its square, 1E40, lies beyond single precision, so both band edges are
    // infinite, and the outline lies wholly at infinity: nothing of it is drawn, nothing fails.
    setAxis(50, 150, 50);
    state.filterCenter = 100;
    const PassBandOutline band = passBandOutline(chartAxesOf(state), state.filterCenter, 1e20f);
    EXPECT_TRUE(std::isinf(band.upperEdge));
    EXPECT_TRUE(std::isinf(band.lowerEdge));
    EXPECT_TRUE(std::isinf(band.leftX));
    EXPECT_TRUE(std::isinf(band.rightX));
    EXPECT_EQ(band.topY, 1e20f / 50 * 50 + 50);

    for (const float bandwidth : {1e20f, -1e20f, 3e38f}) {
        SCOPED_TRACE(bandwidth);
        state.filterCount = 1;
        state.filterOutline1 = filterOutlineOf(state, bandwidth);
        drawFilterOutlines(state, drawing);
        show();
        EXPECT_EQ(console.raster(), Raster{});
    }
}

TEST_F(ChartTest, SetupDialogScreens) {
    state.outFreq = 70;
    device.type("100\n100\n\n50\n150\n50\n2\n100\n20\n30\n\n");
    runChartSetup(state, console, ChartStart::fromBeginning);
    const std::vector<std::string> expected = {
        "DOWNCONVERTER: Fin>LO>Fout  FIXED LO= 100",
        "",
        "PLEASE SPECIFY BELOW THE MAXIMUM AND MINIMUM INPUT FREQUENCIES",
        "OVER WHICH THE SPURIOUS RESPONSES WILL BE PLOTTED. THESE WILL BE",
        "THE LIMITS ON THE X AXIS OF THE PLOT.",
        "",
        "WITH THE OPTIONS SELECTED, THE X AXIS WILL BE THE",
        "     MIXER INPUT FREQUENCY",
        "",
        "       MINIMUM PLOT FREQUENCY= 100",
        "       MAXIMUM PLOT FREQUENCY= 100",
        "THE MINIMUM FREQ MUST BE LESS THAN THE MAXIMUM FREQ.",
        "PRESS RETURN/ENTER TO RESUME",
        "",
        "       MINIMUM PLOT FREQUENCY= 50",
        "       MAXIMUM PLOT FREQUENCY= 150",
        "",
        "PLEASE SPECIFY THE MAXIMUM FREQ DIFFERENCE BETWEEN THE SPUR FREQ",
        "AND THE VARIABLE FREQ ON THE X AXIS. THIS DELTA FREQ WILL SET THE",
        "       +/- LIMITS ON THE Y AXIS OF THE PLOT.",
        "",
        "         SPUR DELTA FREQ= ? 50",
        "",
        "PLEASE SPECIFY BELOW IF YOU WISH TO PLOT ONE TWO OR NO",
        "FILTER RESPONSES ON THE SPURIOUS CHART. THE RESPONSES",
        "WILL USE THE SAME CENTER FREQUENCY.",
        "",
        "   ENTER 0 FOR N0 FILTER PLOT, 1 FOR 1 PLOT, 2 FOR 2 PLOTS: 2",
        "",
        "       ENTER FILTER CENTER FREQ: 100",
        "       ENTER FIRST FILTER BANDWIDTH: 20",
        "       ENTER SECOND FILTER BANDWIDTH: 30",
        "WHEN THE PLOT IS COMPLETED, PRESS 'PRINT SCREEN'KEY TO SEND THE PLOT",
        "TO THE PRINTER.",
        "PRESS ANY KEY TO LEAVE PLOT AND RETURN TO THE MENU.",
        "        PRESS RETURN OR ENTER TO START PLOT.",
        "",
    };
    // The dialog scrolled: the screen holds its last 24 rows, the cursor on the last.
    for (int r = 1; r <= 23; ++r) {
        EXPECT_EQ(row(r), expected[expected.size() - 24 + static_cast<std::size_t>(r)]) << "row " << r;
    }
    EXPECT_EQ(console.screen().row(), 24);
    EXPECT_EQ(state.filterBw2, 30.0f);
    EXPECT_NEAR(state.filterOutline2.topY, 80, 1e-4);
}

TEST_F(ChartTest, FilterQuestionsOnlyForOneOrTwo) {
    setAxis(50, 150, 50);
    for (const char* count : {"0", "3", "1.5", "-1"}) {
        SCOPED_TRACE(count);
        device.waits.clear();
        device.type(std::string(count) + "\n\n");
        runChartSetup(state, console, ChartStart::fromFilters);
        EXPECT_EQ(device.waits.size(), 2u);
    }
    device.waits.clear();
    device.type("1\n100\n20\n\n");
    runChartSetup(state, console, ChartStart::fromFilters);
    EXPECT_EQ(device.waits.size(), 4u);
    EXPECT_EQ(state.filterBw1, 20.0f);
}

TEST_F(ChartTest, CaptionCells) {
    setAxis(50, 150, 50);
    state.maxOrder = 7;
    state.filterCount = 1;
    state.filterCenter = 100;
    state.filterBw1 = 20;
    state.otherFreqAtMin = 50;
    state.otherFreqAtMax = 50;
    state.otherFreqMean = 50;
    drawChartFrame(state, drawing);
    show();
    EXPECT_EQ(row(1), placed({{4, "N"}, {8, "M"}, {35, "DOWNCONVERTER: Fin>LO>Fout"}}));
    EXPECT_EQ(row(2), std::string(24, ' ') + "FIXED LO= 100   N+M<= 7   N*Fx + M*Flo = Fout");
    EXPECT_EQ(row(3), std::string(24, ' ') + "FILTERS: Fc= 100  BW1= 20  BW2= 0");
    EXPECT_EQ(row(4).substr(16), " 50");
    EXPECT_EQ(row(22).substr(16), "-50");
    EXPECT_EQ(cell(13, 19), '0');
    EXPECT_EQ(row(23), placed({{19, " 50"}, {30, "INPUT FREQ"}, {46, " 100"}, {56, "(X AXIS FREQ)"}, {73, " 150"}}));
    EXPECT_EQ(row(24), placed({{19, std::string(58, '-')}}));
    EXPECT_EQ(row(25), placed({{19, " 50"}, {30, "OUT FREQ="}, {46, " 50"}, {73, " 50"}}));
    std::string spurDelta;
    for (int r = 6; r <= 19; ++r) spurDelta += cell(r, 19);
    EXPECT_EQ(spurDelta, "SPUR   0 DELTA");  // the zero annotation between the words
}

TEST_F(ChartTest, FrameAndGridPixels) {
    setAxis(50, 150, 50);
    state.maxOrder = 4;
    drawChartFrame(state, drawing);
    show();
    const Raster& raster = console.raster();
    // Frame corners and sides.
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{170, 50}, {596, 50}, {170, 299}, {596, 299}, {383, 50}, {383, 299}}) {
        EXPECT_EQ(raster.pixel(x, y), 15) << x << "," << y;
    }
    EXPECT_EQ(raster.pixel(169, 100), 0);
    EXPECT_EQ(raster.pixel(597, 100), 0);
    // Dotted x = 10 (column 213): 4 on, 4 off from the bottom; dashed y = 10 (row 274): 8 on, 8 off.
    EXPECT_EQ(raster.pixel(213, 296), 15);
    EXPECT_EQ(raster.pixel(213, 295), 0);
    EXPECT_EQ(raster.pixel(177, 274), 15);
    EXPECT_EQ(raster.pixel(178, 274), 0);
    EXPECT_EQ(raster.pixel(186, 274), 15);
}

TEST_F(ChartTest, CornerCrossingsCountOnTheSide) {
    // Offset of (2, -2) is (100 - F) / 2: +50 at F = 0, the top-left corner.
    setAxis(0, 300, 50);
    const EdgeCrossings c = crossingsOf(2, -2);
    EXPECT_EQ(c.hitLeft, 1);
    EXPECT_EQ(c.hitTop, 0);
    EXPECT_EQ(c.hitRight, 0);
    EXPECT_EQ(c.hitBottom, 1);
    const std::optional<SpurSegment> drawn = segmentOf(2, -2);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->first.edge, ChartEdge::left);
    EXPECT_EQ(drawn->first.point.y, 100);
    EXPECT_EQ(drawn->first.freq, 0);
    EXPECT_EQ(drawn->first.offset, 50);
    EXPECT_EQ(drawn->second.edge, ChartEdge::bottom);
    EXPECT_NEAR(drawn->second.point.x, 200.0 / 3, 1e-4);
    EXPECT_EQ(drawn->second.freq, 200);
    EXPECT_EQ(drawn->second.offset, -50);
}

TEST_F(ChartTest, NegativeDeltaGivesTopToBottomSegments) {
    setAxis(-100, 300, -50);
    const EdgeCrossings c = crossingsOf(2, -2);
    EXPECT_EQ(c.hitLeft + c.hitRight, 0);
    const std::optional<SpurSegment> drawn = segmentOf(2, -2);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->first.edge, ChartEdge::top);  // where the offset equals deltaLimit (-50)
    EXPECT_EQ(drawn->first.point.x, 75);
    EXPECT_EQ(drawn->first.offset, -50);
    EXPECT_EQ(drawn->second.edge, ChartEdge::bottom);
    EXPECT_EQ(drawn->second.point.x, 25);
}

TEST_F(ChartTest, SidesWinOverTopAndBottomAndConstantOffsets) {
    // The wanted product (1, -1) has offset 0 everywhere: left to right at y = 50.
    setAxis(50, 150, 50);
    const EdgeCrossings flat = crossingsOf(1, -1);
    EXPECT_EQ(flat.freqAtTop, 0);
    EXPECT_EQ(flat.hitTop + flat.hitBottom, 0);
    const std::optional<SpurSegment> drawn = segmentOf(1, -1);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->first.edge, ChartEdge::left);
    EXPECT_EQ(drawn->second.edge, ChartEdge::right);
    EXPECT_EQ(drawn->first.point.y, 50);
    // With 0 inside the axis a constant offset still meets neither the top nor the bottom: inside
    // the window it stays a side line, outside it (1, -2 at +100) it draws nothing.
    setAxis(-50, 150, 50);
    const EdgeCrossings through = crossingsOf(1, -1);
    EXPECT_EQ(through.hitTop + through.hitBottom, 0);
    EXPECT_EQ(segmentOf(1, -1)->second.edge, ChartEdge::right);
    const EdgeCrossings outside = crossingsOf(1, -2);
    EXPECT_EQ(outside.hitLeft + outside.hitRight + outside.hitTop + outside.hitBottom, 0);
    EXPECT_FALSE(segmentOf(1, -2));
    // A zero-height axis: the zero line is the only line on it, at y = 50.
    setAxis(50, 150, 0);
    const EdgeCrossings zero = crossingsOf(1, -1);
    EXPECT_EQ(zero.hitLeft, 1);
    EXPECT_EQ(zero.leftPoint.y, 50);
}

TEST_F(ChartTest, EndLabelCells) {
    SpurLabelState labels;
    labelSpurLine(labels, drawing, segment({0, 50}, ChartEdge::left, {100, 50}, ChartEdge::right), 1, -1);
    EXPECT_EQ(drawnCell(13, 21), 'A');
    EXPECT_EQ(drawnCell(13, 76), 'A');
    labelSpurLine(labels, drawing, segment({0, 25}, ChartEdge::left, {50, 100}, ChartEdge::top), 3, -2);
    EXPECT_EQ(drawnCell(18, 21), 'B');
    EXPECT_EQ(drawnCell(4, 49), 'B');  // 0.53 * 50 + 22 = 48.5 goes up
    labelSpurLine(labels, drawing, segment({100, 0}, ChartEdge::right, {0, 0}, ChartEdge::bottom), -1, 2);
    EXPECT_EQ(drawnCell(22, 76), 'C');
    EXPECT_EQ(drawnCell(22, 22), 'C');
    EXPECT_EQ(drawnRow(3).substr(0, 8), "B +3  -2");
    EXPECT_EQ(roundHalfUp(17.5f), 18);
    EXPECT_EQ(roundHalfUp(17.49f), 17);
    EXPECT_EQ(roundHalfUp(-0.5f), 0);
}

TEST_F(ChartTest, LegendSlotsAndOutOfSpace) {
    SpurLabelState labels;
    const SpurSegment zeroLine = segment({0, 50}, ChartEdge::left, {100, 50}, ChartEdge::right);
    for (int line = 1; line <= 49; ++line) {
        labelSpurLine(labels, drawing, zeroLine, static_cast<std::int16_t>(line % 9 + 1), -2);
        if (line == 47) {
            EXPECT_EQ(drawnRow(25), "");
        }
    }
    EXPECT_EQ(drawnRow(2), "A +2  -2 Y +8 -2");
    EXPECT_EQ(drawnRow(1), std::string(9, ' ') + "X +7 -2");
    EXPECT_EQ(drawnRow(24), "W +6  -2 o +3 -2");
    EXPECT_EQ(drawnRow(25), "OUT OF SPACE!");
    EXPECT_EQ(labels.labelCode, 65 + 49);
    EXPECT_EQ(labels.legendRow, 49);
}

TEST_F(ChartTest, CodesPast255HaveNoEndLabel) {
    SpurLabelState labels{.labelCode = 255, .legendRow = 49};
    const SpurSegment zeroLine = segment({0, 50}, ChartEdge::left, {100, 50}, ChartEdge::right);
    labelSpurLine(labels, drawing, zeroLine, 1, -1);
    EXPECT_EQ(drawing.screen().at(13, 21), 255);
    drawing.finish();  // a drawing of its own
    labelSpurLine(labels, drawing, zeroLine, 1, -1);
    EXPECT_EQ(drawnCell(13, 21), ' ');
    EXPECT_EQ(drawnCell(13, 76), ' ');
    EXPECT_EQ(drawnRow(25), "OUT OF SPACE!");
    EXPECT_EQ(labels.labelCode, 257);
}

TEST_F(ChartTest, SweepDrawsEveryPairInOrder) {
    setAxis(50, 150, 1e6);  // every line crosses both sides
    state.maxOrder = 3;
    sweepSpurLines(state, drawing);
    show();
    EXPECT_EQ(row(2), "A -2  +1");
    EXPECT_EQ(row(3), "B -1  +1");
    EXPECT_EQ(row(4), "C -1  +2");
    EXPECT_EQ(row(5), "D +1  -2");
    EXPECT_EQ(row(6), "E +1  -1");
    EXPECT_EQ(row(7), "F +2  -1");
    EXPECT_EQ(row(8), "");

    // 380 lines: the legend is full, and a re-plot starts again at "A".
    state.maxOrder = 20;
    sweepSpurLines(state, drawing);
    show();
    EXPECT_EQ(row(25), "OUT OF SPACE!");
    EXPECT_EQ(chartLines(describeMixer(state), chartAxesOf(state)).size(), 380u);
    EXPECT_EQ(row(2), "A-19  +1 Y-13 +4");
}

TEST_F(ChartTest, FixedInputDropsProductsNegativeAtTheCentre) {
    // Input 100 fixed, output axis -50 to 10 (centre -20): the LO there is 120, so the wanted
    // product (1, -1) is at -20 and dropped; (-1, 1) is at +20 and kept.
    state = mixerState(1, FixedPort::in, 100, 2, 2.5);
    setAxis(-50, 10, 1e6);
    sweepSpurLines(state, drawing);
    show();
    EXPECT_EQ(row(2), "A -1  +1");
    EXPECT_EQ(row(3), "");
}

TEST_F(ChartTest, NoFixedCaseDrawsNoLines) {
    // A later pass that answers 0 keeps the earlier captions but has no fixed case.
    state = mixerState(1, 0.0f, 0, 2, 4);
    setAxis(50, 150, 1e6);
    sweepSpurLines(state, drawing);
    show();
    EXPECT_EQ(row(2), "");
    EXPECT_TRUE(chartLines(describeMixer(state), chartAxesOf(state)).empty());
}

TEST(ChartReplay, HeaviestChartsDrawAsEveryStepDoes) {
    const Font8x14 font = testing::distinctFont();
    for (const ProductSet products : {ProductSet::difference, ProductSet::all}) {
        SCOPED_TRACE(products == ProductSet::all ? "all products" : "designed products");
        const DrawingList chart = drawChart(filteredChartState(20, 2000, products));
        const std::vector<RowCells> visible = visibleTextCells(chart, ScrollEffect::movesText);
        // Most of the runs are stamped again: "OUT OF SPACE!" for every line past the legend's
        // slots, and the end labels at the frame's sides.
        EXPECT_GT(std::count_if(visible.begin(), visible.end(), [](const RowCells& cells) { return cells.none(); }),
                  600);

        testing::expectReplayAsEveryStep(chart, font);
    }
}

}  // namespace
}  // namespace mixchart
