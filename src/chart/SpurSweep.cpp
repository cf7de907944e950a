#include <array>

#include "analysis/SpurPairs.h"
#include "chart/Chart.h"

namespace mixchart {

namespace {

// A line's offset from the swept frequency, as a function of the swept frequency F, and the
// frequency at which it reaches a given offset d (valid only when its denominator q is not 0).
struct OffsetLine {
    double n, m, in, lo;

    bool fixedOutput, fixedLoDown, fixedLoUp, fixedInput;
    double outFreq, loFreq, inFreq;

    double offset(double f) const {
        if (fixedOutput) return ((m * in - n * lo) * f - (m - lo) * outFreq) / (n * lo);
        if (fixedLoDown) return ((in - n) * f - (m - lo) * loFreq) / n;
        if (fixedLoUp) return ((m * in - n * lo) * loFreq - (in - n) * f) / in;
        return ((m - lo) * f - (m * in - n * lo) * inFreq) / lo;
    }
    double denominator() const {
        if (fixedOutput) return m * in - n * lo;
        if (fixedLoDown || fixedLoUp) return in - n;
        return lo - m;
    }
    double frequencyAt(double d) const {
        const double q = denominator();
        if (fixedOutput) return (n * lo / q) * d + ((m - lo) / q) * outFreq;
        if (fixedLoDown) return (n * d + (m - lo) * loFreq) / q;
        if (fixedLoUp) return ((m * in - n * lo) * loFreq - in * d) / q;
        return ((n * lo - m * in) * inFreq - lo * d) / q;
    }
};

// A fixed input drops products whose frequency at the chart's centre is negative.
bool droppedForFixedInput(const ProgramState& s, const EdgeCrossings& c, std::int16_t n, std::int16_t m) {
    if (s.fixedChoice != 3) return false;
    if (c.hitLeft + c.hitRight + c.hitTop + c.hitBottom == 0) return false;
    const float centerLoFreq =
        static_cast<float>((static_cast<double>(s.plotCenterFreq) - s.inSign * static_cast<double>(s.inFreq)) / s.loSign);
    const double centerProductFreq = n * static_cast<double>(s.inFreq) + m * static_cast<double>(centerLoFreq);
    return static_cast<float>(centerProductFreq) < 0;
}

}  // namespace

EdgeCrossings computeEdgeCrossings(const ProgramState& s, std::int16_t spurN, std::int16_t spurM) {
    EdgeCrossings c;
    const bool fixedLo = s.fixedChoice == 2;
    const bool downConverter = s.conversionType == 1 || s.conversionType == 2;
    const OffsetLine line{.n = static_cast<double>(spurN),
                          .m = static_cast<double>(spurM),
                          .in = s.inSign,
                          .lo = s.loSign,
                          .fixedOutput = s.fixedChoice == 1,
                          .fixedLoDown = fixedLo && downConverter,
                          .fixedLoUp = fixedLo && !downConverter,
                          .fixedInput = s.fixedChoice == 3,
                          .outFreq = s.outFreq,
                          .loFreq = s.loFreq,
                          .inFreq = s.inFreq};
    if (!line.fixedOutput && !fixedLo && !line.fixedInput) return c;  // no fixed case: no line

    c.offsetAtMin = static_cast<float>(line.offset(s.plotMinFreq));
    c.offsetAtMax = static_cast<float>(line.offset(s.plotMaxFreq));
    if (line.denominator() != 0) {
        c.freqAtTop = static_cast<float>(line.frequencyAt(s.deltaLimit));
        c.freqAtBottom = static_cast<float>(line.frequencyAt(-static_cast<double>(s.deltaLimit)));
    }

    const float delta = s.deltaLimit;
    if (-delta <= c.offsetAtMin && c.offsetAtMin <= delta) {
        c.hitLeft = 1;
        c.leftPoint = {0, chartY(s, c.offsetAtMin)};
    }
    if (-delta <= c.offsetAtMax && c.offsetAtMax <= delta) {
        c.hitRight = 1;
        c.rightPoint = {100, chartY(s, c.offsetAtMax)};
    }
    if (s.plotMinFreq < c.freqAtTop && c.freqAtTop < s.plotMaxFreq) {
        c.hitTop = 1;
        c.topPoint = {chartX(s, c.freqAtTop), 100};
    }
    if (s.plotMinFreq < c.freqAtBottom && c.freqAtBottom < s.plotMaxFreq) {
        c.hitBottom = 1;
        c.bottomPoint = {chartX(s, c.freqAtBottom), 0};
    }
    return c;
}

std::optional<SpurSegment> chooseSegment(const EdgeCrossings& c) {
    struct End {
        std::int16_t hit;
        ChartPoint point;
        ChartEdge edge;
    };
    const End left{c.hitLeft, c.leftPoint, ChartEdge::left};
    const End right{c.hitRight, c.rightPoint, ChartEdge::right};
    const End top{c.hitTop, c.topPoint, ChartEdge::top};
    const End bottom{c.hitBottom, c.bottomPoint, ChartEdge::bottom};
    const std::array<std::array<const End*, 2>, 6> priority{{
        {&left, &right}, {&left, &top}, {&left, &bottom}, {&right, &top}, {&right, &bottom}, {&top, &bottom},
    }};
    for (const auto& [first, second] : priority) {
        if (first->hit == 1 && second->hit == 1) {
            return SpurSegment{first->point, first->edge, second->point, second->edge};
        }
    }
    return std::nullopt;
}

void sweepSpurLines(ProgramState& state, Console& console) {
    resetSpurLabels(state);
    forEachSpurPair(state.minOrder, state.maxOrder, [&](std::int16_t n, std::int16_t m) {
        state.spurN = n;
        state.spurM = m;
        const EdgeCrossings crossings = computeEdgeCrossings(state, n, m);
        if (droppedForFixedInput(state, crossings, n, m)) return;
        const std::optional<SpurSegment> segment = chooseSegment(crossings);
        if (!segment) return;
        console.graphics().drawLine(segment->first.x, segment->first.y, segment->second.x, segment->second.y);
        labelSpurLine(state, console, *segment, n, m);
    });
}

}  // namespace mixchart
