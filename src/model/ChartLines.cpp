/*
 * Turns each product's offset line into the piece drawn inside the chart's frame, and works out a
 * filter's outline on the same axes. chartLines skips birdies and products below the floor, then
 * takes each remaining line through computeEdgeCrossings, droppedForFixedInput and chooseSegment
 * in that order, the last two reading the crossings found by the first. Crossings are rounded to
 * float when stored, and the later tests compare those rounded values.
 */
#include "model/ChartLines.h"

#include <array>
#include <cmath>

namespace mixchart {

// Not clamped to the frame: on an axis from 100 to 300, 150 gives 25 and 350 gives 125.
float chartX(const ChartAxes& axes, double frequency) {
    return static_cast<float>((frequency - axes.plotMinFreq) /
                              (static_cast<double>(axes.plotMaxFreq) - axes.plotMinFreq) * 100);
}

float chartY(const ChartAxes& axes, double offset) {
    if (offset == 0 && axes.deltaLimit == 0) return 50;
    return static_cast<float>(offset / axes.deltaLimit * 50 + 50);
}

EdgeCrossings computeEdgeCrossings(const SpurLine& line, const ChartAxes& axes) {
    EdgeCrossings c;
    c.offsetAtMin = static_cast<float>(line.offsetAt(axes.plotMinFreq));
    c.offsetAtMax = static_cast<float>(line.offsetAt(axes.plotMaxFreq));
    // When the offset does not vary, both frequencies stay 0, which the top and bottom tests must
    // not take for a crossing on an axis that spans 0.
    if (line.crossingDivisor() != 0) {
        c.freqAtTop = static_cast<float>(line.frequencyAt(axes.deltaLimit));
        c.freqAtBottom = static_cast<float>(line.frequencyAt(-static_cast<double>(axes.deltaLimit)));
    }

    const float delta = axes.deltaLimit;
    if (-delta <= c.offsetAtMin && c.offsetAtMin <= delta) {
        c.hitLeft = 1;
        c.leftPoint = {0, chartY(axes, c.offsetAtMin)};
    }
    if (-delta <= c.offsetAtMax && c.offsetAtMax <= delta) {
        c.hitRight = 1;
        c.rightPoint = {100, chartY(axes, c.offsetAtMax)};
    }
    // An offset that is the same at every F meets neither the top nor the bottom.
    const bool varies = line.crossingDivisor() != 0;
    // Strict, so a line through a corner is flagged on its side alone. Otherwise a line from the
    // top left corner to the bottom edge would match left-top before left-bottom in chooseSegment
    // and shrink to a point.
    if (varies && axes.plotMinFreq < c.freqAtTop && c.freqAtTop < axes.plotMaxFreq) {
        c.hitTop = 1;
        c.topPoint = {chartX(axes, c.freqAtTop), 100};
    }
    if (varies && axes.plotMinFreq < c.freqAtBottom && c.freqAtBottom < axes.plotMaxFreq) {
        c.hitBottom = 1;
        c.bottomPoint = {chartX(axes, c.freqAtBottom), 0};
    }
    return c;
}

std::optional<SpurSegment> chooseSegment(const EdgeCrossings& c, const ChartAxes& axes) {
    struct End {
        std::int16_t hit;
        SegmentEnd end;
    };
    const End left{c.hitLeft, {c.leftPoint, ChartEdge::left, axes.plotMinFreq, c.offsetAtMin}};
    const End right{c.hitRight, {c.rightPoint, ChartEdge::right, axes.plotMaxFreq, c.offsetAtMax}};
    const End top{c.hitTop, {c.topPoint, ChartEdge::top, c.freqAtTop, axes.deltaLimit}};
    const End bottom{c.hitBottom, {c.bottomPoint, ChartEdge::bottom, c.freqAtBottom, -axes.deltaLimit}};
    const std::array<std::array<const End*, 2>, 6> priority{{
        {&left, &right},
        {&left, &top},
        {&left, &bottom},
        {&right, &top},
        {&right, &bottom},
        {&top, &bottom},
    }};
    for (const auto& [first, second] : priority) {
        if (first->hit == 1 && second->hit == 1) return SpurSegment{first->end, second->end};
    }
    return std::nullopt;
}

bool droppedForFixedInput(const MixerDescription& mixer, const ChartAxes& axes, const EdgeCrossings& c,
                          SpurProduct product) {
    if (mixer.fixedCase != FixedCase::fixedInput) return false;
    // A line that misses the frame is not reported as dropped; chooseSegment finds no piece of it
    // anyway.
    if (c.hitLeft + c.hitRight + c.hitTop + c.hitBottom == 0) return false;
    // Solves Fout = inSign * Fin + loSign * Flo for Flo at the chart's centre. With both signs +1,
    // Fin 100 and centre 300, Flo is 200, so the product (2, -2) stands at 200 - 400 = -200 and is
    // dropped.
    const float centerLoFreq = static_cast<float>(
        (static_cast<double>(axes.plotCenterFreq) - mixer.inSign * static_cast<double>(mixer.inFreq)) / mixer.loSign);
    const double centerProductFreq =
        product.n * static_cast<double>(mixer.inFreq) + product.m * static_cast<double>(centerLoFreq);
    return static_cast<float>(centerProductFreq) < 0;
}

// Whether the spur frequency, the swept frequency plus the offset, is above zero at one or both
// ends of the segment.
bool aboveZeroAtAnEnd(const SpurSegment& segment) {
    const auto spurFreq = [](const SegmentEnd& end) {
        return static_cast<float>(static_cast<double>(end.freq) + end.offset);
    };
    // The frequency is linear along the segment, so if neither end is above zero, no point between
    // them is.
    return spurFreq(segment.first) > 0 || spurFreq(segment.second) > 0;
}

std::vector<ChartLine> chartLines(const MixerDescription& mixer, const ChartAxes& axes) {
    std::vector<ChartLine> lines;
    if (mixer.fixedCase == FixedCase::none) return lines;
    forEachProduct(mixer, [&](SpurProduct product) {
        if (isBirdie(mixer.side, product)) return;
        if (mixer.levels && belowFloor(*mixer.levels, product)) return;
        const EdgeCrossings crossings = computeEdgeCrossings(SpurLine(mixer, product), axes);
        if (droppedForFixedInput(mixer, axes, crossings, product)) return;
        const std::optional<SpurSegment> segment = chooseSegment(crossings, axes);
        if (!segment) return;
        if (mixer.products == ProductSet::all && !isDifferenceProduct(product) && !aboveZeroAtAnEnd(*segment)) return;
        lines.push_back({product, *segment, mixer.levels ? levelOf(*mixer.levels, product) : std::nullopt});
    });
    return lines;
}

PassBandOutline passBandOutline(const ChartAxes& axes, float filterCenter, float bandwidth) {
    const float bw = bandwidth;
    const float centre = filterCenter;
    const float width = axes.plotMaxFreq - axes.plotMinFreq;
    const float delta = axes.deltaLimit;
    // An offset of 0 on a zero-height axis (0 / 0) lies on the zero line.
    const auto y = [delta](float offset) { return offset == 0 && delta == 0 ? 50.0f : offset / delta * 50.0f + 50.0f; };
    PassBandOutline o;
    // The positive root of u * u - bw * u - centre * centre = 0, which follows from the edges'
    // distance and product. Bandwidth 30 and centre 20 give (30 + 50) / 2 = 40 and a lower edge of
    // 10, and 40 * 10 is 20 squared.
    o.upperEdge = (bw + std::sqrt(bw * bw + 4.0f * (centre * centre))) / 2.0f;
    o.lowerEdge = o.upperEdge - bw;
    o.leftX = (o.lowerEdge - axes.plotMinFreq) / width * 100.0f;
    o.topY = y(bw);
    o.rightX = (o.upperEdge - axes.plotMinFreq) / width * 100.0f;
    o.bottomY = y(-bw);
    return o;
}

}  // namespace mixchart
