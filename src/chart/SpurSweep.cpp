#include "chart/Chart.h"

namespace mixchart {

ChartAxes chartAxesOf(const ProgramState& state) {
    return ChartAxes{.plotMinFreq = state.plotMinFreq,
                     .plotMaxFreq = state.plotMaxFreq,
                     .plotCenterFreq = state.plotCenterFreq,
                     .deltaLimit = state.deltaLimit};
}

// Each line is labelled right after it is drawn, so later lines and labels lie over earlier ones.
void sweepSpurLines(const ProgramState& state, Console& console) {
    SpurLabelState labels;
    for (const ChartLine& line : chartLines(describeMixer(state), chartAxesOf(state))) {
        const ChartPoint& a = line.segment.first.point;
        const ChartPoint& b = line.segment.second.point;
        console.graphics().drawLine(a.x, a.y, b.x, b.y);
        labelSpurLine(labels, console, line.segment, line.product.n, line.product.m);
    }
}

}  // namespace mixchart
