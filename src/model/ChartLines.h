// The spur chart as data: where each product's offset line meets the chart's frame, and the
// piece of it that is drawn.
//
// Chart coordinates: the frame is 0 to 100 in x (plotMinFreq to plotMaxFreq) and in y (an offset
// of -deltaLimit to +deltaLimit, zero at 50).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "model/Mixer.h"
#include "model/Products.h"
#include "model/SpurLine.h"

namespace mixchart {

// The letters of the drawn lines: character codes from 65 ("A") up, one per line in drawing order;
// a line past code 255 has no letter.
inline constexpr float firstLabelCode = 65;
inline constexpr float lastLabelCode = 255;

// The character of the letter code `code`; 0 past the last.
inline std::uint8_t labelCharacter(float code) { return code <= lastLabelCode ? static_cast<std::uint8_t>(code) : 0; }

// The character of the n-th drawn line's letter (from 0); 0 when it has none.
inline std::uint8_t lineLabelCharacter(std::size_t index) {
    return index <= static_cast<std::size_t>(lastLabelCode - firstLabelCode)
               ? labelCharacter(firstLabelCode + static_cast<float>(index))
               : 0;
}

// The filter outlines of a chart: their centre and one or two bandwidths.
struct ChartFilters {
    float center = 0;
    std::vector<float> bandwidths;
};

struct ChartAxes {
    float plotMinFreq = 0;
    float plotMaxFreq = 0;
    float plotCenterFreq = 0;
    float deltaLimit = 0;  // half the height of the offset axis
};

// A frequency's x and an offset's y, computed in double and stored as single. An offset of 0 on
// a zero-height axis (0 / 0) lies on the zero line.
float chartX(const ChartAxes& axes, double frequency);
float chartY(const ChartAxes& axes, double offset);

enum class ChartEdge { left, right, top, bottom };

struct ChartPoint {
    float x = 0;
    float y = 0;

    bool operator==(const ChartPoint&) const = default;
};

// Where one line reaches each edge of the frame. A point is valid only when its flag is 1.
struct EdgeCrossings {
    float offsetAtMin = 0;   // the offset at plotMinFreq (left edge)
    float offsetAtMax = 0;   // the offset at plotMaxFreq (right edge)
    float freqAtTop = 0;     // the swept frequency where the offset is +deltaLimit
    float freqAtBottom = 0;  // ... and -deltaLimit; both 0 when the offset never varies
    std::int16_t hitLeft = 0;
    std::int16_t hitRight = 0;
    std::int16_t hitTop = 0;
    std::int16_t hitBottom = 0;
    ChartPoint leftPoint;
    ChartPoint rightPoint;
    ChartPoint topPoint;
    ChartPoint bottomPoint;
};

// The edge tests: a side when the offset there lies within +-deltaLimit (both included), the top
// or bottom when its frequency lies strictly inside the axis, so a corner counts on its side.
EdgeCrossings computeEdgeCrossings(const SpurLine& line, const ChartAxes& axes);

// One end of a drawn segment: the point, the edge it lies on, and the swept frequency and the
// offset the chart computed there (left: plotMinFreq and the offset there; right: plotMaxFreq and
// its offset; top: the frequency at +deltaLimit and +deltaLimit; bottom: likewise at -deltaLimit).
struct SegmentEnd {
    ChartPoint point;
    ChartEdge edge = ChartEdge::left;
    float freq = 0;
    float offset = 0;
};

struct SpurSegment {
    SegmentEnd first;
    SegmentEnd second;
};

// The drawn piece of a line: the first edge pair, in the order left-right, left-top, left-bottom,
// right-top, right-bottom, top-bottom, that the line reaches; nothing when it reaches fewer than
// two edges.
std::optional<SpurSegment> chooseSegment(const EdgeCrossings& crossings, const ChartAxes& axes);

// With a fixed input, a line that reaches the frame is dropped when its product's frequency at the
// chart's centre is negative.
bool droppedForFixedInput(const MixerDescription& mixer, const ChartAxes& axes, const EdgeCrossings& crossings,
                          SpurProduct product);

struct ChartLine {
    SpurProduct product;
    SpurSegment segment;
    std::optional<float> level = std::nullopt;  // dBc, with a level table that gives one
};

// Whether the spur frequency is above zero at one or both ends of the segment.
bool aboveZeroAtAnEnd(const SpurSegment& segment);

// The drawn lines in drawing order; a product whose level is below the floor is not drawn. A
// mixer without a fixed case draws none. With all products,
// a pair that the designed set does not hold is drawn only where its spur frequency is above zero
// at one or both ends of its segment.
std::vector<ChartLine> chartLines(const MixerDescription& mixer, const ChartAxes& axes);

// A filter's pass-band around filterCenter, geometrically symmetric (its edges are bw apart and
// their product is filterCenter squared), and its outline in chart coordinates: x of the lower and
// upper band edge, y of +bandwidth and -bandwidth. Every operation is evaluated in single
// precision: a bandwidth or centre whose square lies beyond it puts the edges at infinity, where
// nothing of the outline is drawn.
struct PassBandOutline {
    float lowerEdge = 0;
    float upperEdge = 0;
    float leftX = 0;
    float rightX = 0;
    float topY = 0;
    float bottomY = 0;
};

PassBandOutline passBandOutline(const ChartAxes& axes, float filterCenter, float bandwidth);

}  // namespace mixchart
