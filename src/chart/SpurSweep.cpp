/*
 * Puts the chart together: frame first, then filter outlines, then the spur lines computed from
 * the mixer description and the axes. One label state runs through the whole sweep, so the order
 * in which chartLines returns the lines decides their letters and legend places.
 */
#include "chart/Chart.h"
#include "model/Classification.h"

namespace mixchart {

ChartAxes chartAxesOf(const ProgramState& state) {
    return ChartAxes{.plotMinFreq = state.plotMinFreq,
                     .plotMaxFreq = state.plotMaxFreq,
                     .plotCenterFreq = state.plotCenterFreq,
                     .deltaLimit = state.deltaLimit};
}

// Each line is labelled right after it is drawn, so later lines and labels lie over earlier ones.
void sweepSpurLines(const ProgramState& state, DrawingBuilder& drawing) {
    SpurLabelState labels;
    const MixerDescription mixer = describeMixer(state);
    for (const ChartLine& line : chartLines(mixer, chartAxesOf(state))) {
        const ChartPoint& a = line.segment.first.point;
        const ChartPoint& b = line.segment.second.point;
        drawing.drawLine({.ax = a.x,
                          .ay = a.y,
                          .bx = b.x,
                          .by = b.y,
                          .kind = LineKind::spurLine,
                          .n = line.product.n,
                          .m = line.product.m,
                          .level = line.level,
                          .label = labelOfNextLine(labels),
                          .productKind = kindName(classify(mixer, line.product))});
        // Has to follow drawLine: labelOfNextLine only looks at the next letter, and this call
        // uses it up. In the other order the first line would be recorded with "B" while "A" stood
        // at its ends.
        labelSpurLine(labels, drawing, line.segment, line.product.n, line.product.m);
    }
}

DrawingList drawChart(const ProgramState& state) {
    // The frame step sets the world window that the two later steps draw in, so it cannot be moved
    // behind them.
    DrawingBuilder drawing;
    drawChartFrame(state, drawing);
    drawFilterOutlines(state, drawing);
    sweepSpurLines(state, drawing);
    return drawing.finish();
}

}  // namespace mixchart
