// What the window's pointer is over on a finished chart: the swept frequency and the offset it
// stands for, and the spur line nearest to it, read from the chart's drawing list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/DrawingList.h"

namespace mixchart {

// A spur line is named when it is at most this many raster pixels from the pointer.
inline constexpr double pointerReach = 4.0;

class ChartPointer {
public:
    explicit ChartPointer(const DrawingList& drawing);

    // The window's title for the pointer at a raster pixel: inside the frame
    // "MIXCHART - F= <f> OFFSET= <d>", and "  <letter> N= <n> M= <m>" (and "  <level> dBc") of the
    // nearest spur line within reach (of equally near ones the one drawn later); nothing outside
    // the frame. UTF-8.
    std::optional<std::string> titleAt(int x, int y) const;

private:
    struct DrawnSpur {
        double x0, y0, x1, y1;  // the first and last pixel drawn
        std::int16_t n, m;
        std::uint8_t label;
        std::optional<float> level;
    };

    std::optional<FrameScale> frame_;
    // The world coordinates at pixel positions: x = worldX0 + column * worldXPerPixel, likewise y.
    double worldX0_ = 0, worldXPerPixel_ = 1, worldY0_ = 0, worldYPerPixel_ = 1;
    std::vector<DrawnSpur> spurs_;
};

}  // namespace mixchart
