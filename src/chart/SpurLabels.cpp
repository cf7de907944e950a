#include <cmath>
#include <string>

#include "chart/Chart.h"

namespace mixchart {

namespace {

inline constexpr float lastCharacterCode = 255;

struct Cell {
    std::int16_t row;
    std::int16_t column;
};

// The text cell next to the frame where a segment's end is labelled.
Cell labelCell(const SegmentEnd& end) {
    const ChartPoint& point = end.point;
    // Computed with the single-precision constants, stored as single precision, then rounded.
    const auto row = [&] {
        return static_cast<std::int16_t>(roundHalfUp(static_cast<float>(22 - static_cast<double>(0.18f) * point.y)));
    };
    const auto column = [&] {
        return static_cast<std::int16_t>(roundHalfUp(static_cast<float>(static_cast<double>(0.53f) * point.x + 22)));
    };
    switch (end.edge) {
    case ChartEdge::left: return {row(), 21};
    case ChartEdge::right: return {row(), 76};
    case ChartEdge::top: return {4, column()};
    case ChartEdge::bottom: return {22, column()};
    }
    return {13, 21};
}

std::string characterOf(float code) { return std::string(1, static_cast<char>(static_cast<unsigned char>(code))); }

void printEndLabel(Console& console, const Cell& cell, const std::string& letter) {
    console.locate(cell.row, cell.column);
    console.print({.items = {std::string_view(letter)}});
}

}  // namespace

int roundHalfUp(float value) {
    const double floor = std::floor(static_cast<double>(value));
    return static_cast<int>(std::fabs(floor - value) >= 0.5 ? floor + 1 : floor);
}

// Codes past 255 have no character: such lines are drawn without end labels.
void labelSpurLine(SpurLabelState& labels, Console& console, const SpurSegment& segment, std::int16_t spurN,
                   std::int16_t spurM) {
    if (labels.labelCode <= lastCharacterCode) {
        const std::string letter = characterOf(labels.labelCode);
        printEndLabel(console, labelCell(segment.first), letter);
        printEndLabel(console, labelCell(segment.second), letter);
    }
    labels.labelCode += 1;

    if (labels.legendRow > 48) {
        console.locate(25, 1);
        console.print({.items = {std::string_view("OUT OF SPACE!")}, .ending = Ending::none});
        return;
    }
    // The legend holds 47 entries, so its letters never pass code 111.
    const std::string letter = characterOf(labels.labelCode - 1);
    if (labels.legendRow <= 24) {
        console.locate(static_cast<std::int16_t>(labels.legendRow), 1);
        console.print({.items = {std::string_view(letter), spurN, std::string_view(" "), spurM},
                       .mask = "+##",
                       .ending = Ending::none});
    } else {
        console.locate(static_cast<std::int16_t>(labels.legendRow - 24), 10);
        console.print({.items = {std::string_view(letter), spurN, spurM}, .mask = "+##", .ending = Ending::none});
    }
    labels.legendRow += 1;
}

}  // namespace mixchart
