#include <cmath>
#include <string>

#include "chart/Chart.h"

namespace mixchart {

namespace {

// End labels stand beside the frame: at row 22 - 0.18 y in column 21 (left of it) or 76 (right
// of it), or at column 0.53 x + 22 on the frame's top row 4 or bottom row 22.
constexpr float labelRowAtBottom = 22;
constexpr float labelRowsPerY = 0.18f;
constexpr float labelColumnAtLeft = 22;
constexpr float labelColumnsPerX = 0.53f;
constexpr std::int16_t leftLabelColumn = 21;
constexpr std::int16_t rightLabelColumn = 76;
constexpr std::int16_t topLabelRow = 4;
constexpr std::int16_t bottomLabelRow = 22;

// The legend's slots: 2 to 24 in rows 2 to 24 of column 1, 25 to 48 in rows 1 to 24 of column 10;
// beyond them the legend is full.
constexpr float lastFirstColumnSlot = 24;
constexpr float lastLegendSlot = 48;
constexpr std::int16_t secondLegendColumn = 10;

struct Cell {
    std::int16_t row;
    std::int16_t column;
};

// The text cell next to the frame where a segment's end is labelled.
Cell labelCell(const SegmentEnd& end) {
    const ChartPoint& point = end.point;
    // Computed with the single-precision constants, stored as single precision, then rounded.
    const auto row = [&] {
        return static_cast<std::int16_t>(
            roundHalfUp(static_cast<float>(labelRowAtBottom - static_cast<double>(labelRowsPerY) * point.y)));
    };
    const auto column = [&] {
        return static_cast<std::int16_t>(
            roundHalfUp(static_cast<float>(static_cast<double>(labelColumnsPerX) * point.x + labelColumnAtLeft)));
    };
    switch (end.edge) {
    case ChartEdge::left: return {row(), leftLabelColumn};
    case ChartEdge::right: return {row(), rightLabelColumn};
    case ChartEdge::top: return {topLabelRow, column()};
    case ChartEdge::bottom: return {bottomLabelRow, column()};
    }
    return {row(), leftLabelColumn};
}

std::string characterOf(float code) { return std::string(1, static_cast<char>(static_cast<unsigned char>(code))); }

void printEndLabel(DrawingBuilder& drawing, const Cell& cell, const std::string& letter) {
    drawing.locate(cell.row, cell.column);
    drawing.print({.items = {std::string_view(letter)}});
}

}  // namespace

int roundHalfUp(float value) {
    const double floor = std::floor(static_cast<double>(value));
    return static_cast<int>(std::fabs(floor - value) >= 0.5 ? floor + 1 : floor);
}

std::uint8_t labelOfNextLine(const SpurLabelState& labels) { return labelCharacter(labels.labelCode); }

// Codes past 255 have no character: such lines are drawn without end labels.
void labelSpurLine(SpurLabelState& labels, DrawingBuilder& drawing, const SpurSegment& segment, std::int16_t spurN,
                   std::int16_t spurM) {
    if (labelOfNextLine(labels) != 0) {
        const std::string letter = characterOf(labels.labelCode);
        printEndLabel(drawing, labelCell(segment.first), letter);
        printEndLabel(drawing, labelCell(segment.second), letter);
    }
    labels.labelCode += 1;

    if (labels.legendRow > lastLegendSlot) {
        drawing.locate(25, 1);
        drawing.print({.items = {std::string_view("OUT OF SPACE!")}, .ending = Ending::none});
        return;
    }
    // The legend holds 47 entries, so its letters never pass code 111.
    const std::string letter = characterOf(labels.labelCode - 1);
    if (labels.legendRow <= lastFirstColumnSlot) {
        drawing.locate(static_cast<std::int16_t>(labels.legendRow), 1);
        drawing.print({.items = {std::string_view(letter), spurN, std::string_view(" "), spurM},
                       .mask = "+##",
                       .ending = Ending::none});
    } else {
        drawing.locate(static_cast<std::int16_t>(labels.legendRow - lastFirstColumnSlot), secondLegendColumn);
        drawing.print({.items = {std::string_view(letter), spurN, spurM}, .mask = "+##", .ending = Ending::none});
    }
    labels.legendRow += 1;
}

}  // namespace mixchart
