#include "console/Raster.h"

#include <algorithm>
#include <cstring>

namespace mixchart {

namespace {

constexpr int scrollingTextRows = 24;  // the console's print window: text rows 1 to 24

}  // namespace

void Raster::clear() { std::fill(pixels_.begin(), pixels_.end(), backgroundColour); }

void Raster::stampCell(int row, int column, const Glyph& glyph) {
    std::uint8_t* line = pixels_.data() + index((column - 1) * cellWidth, (row - 1) * cellHeight);
    for (int y = 0; y < cellHeight; ++y, line += rasterWidth) {
        const unsigned bits = glyph.rows[static_cast<std::size_t>(y)];
        for (int x = 0; x < cellWidth; ++x) {
            line[x] = (bits & (0x80u >> x)) != 0 ? foregroundColour : backgroundColour;
        }
    }
}

void Raster::scrollTextWindow() {
    constexpr std::size_t textRowBytes = static_cast<std::size_t>(rasterWidth) * cellHeight;
    std::uint8_t* first = pixels_.data();
    std::memmove(first, first + textRowBytes, (scrollingTextRows - 1) * textRowBytes);
    std::fill_n(first + (scrollingTextRows - 1) * textRowBytes, textRowBytes, backgroundColour);
}

}  // namespace mixchart
