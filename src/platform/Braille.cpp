/*
 * Reduces one text cell of the raster to a braille character by testing its pixels block by block
 * and gathering the raised dots as bits.
 */
#include "platform/Braille.h"

#include <cstddef>

namespace mixchart {

namespace {

constexpr int blockRowStart[5] = {0, 4, 7, 11, 14};  // pixel rows of the four dot rows, in a cell
constexpr unsigned leftDot[4] = {0x01, 0x02, 0x04, 0x40};
constexpr unsigned rightDot[4] = {0x08, 0x10, 0x20, 0x80};

}  // namespace

char32_t brailleForCell(const Raster& raster, int row, int column) {
    // Row and column count from 1 and are not checked: row 2, column 3 starts at byte 14 * 640 +
    // 16 = 8976.
    const std::uint8_t* cell =
        raster.data() + static_cast<std::ptrdiff_t>((row - 1) * cellHeight) * rasterWidth + (column - 1) * cellWidth;
    unsigned dots = 0;
    for (int dotRow = 0; dotRow < 4; ++dotRow) {
        for (int y = blockRowStart[dotRow]; y < blockRowStart[dotRow + 1]; ++y) {
            const std::uint8_t* line = cell + static_cast<std::ptrdiff_t>(y) * rasterWidth;
            if ((line[0] | line[1] | line[2] | line[3]) != 0) dots |= leftDot[dotRow];
            if ((line[4] | line[5] | line[6] | line[7]) != 0) dots |= rightDot[dotRow];
        }
    }
    // A blank cell gives U+2800, a full one U+28FF.
    return static_cast<char32_t>(0x2800 + dots);
}

}  // namespace mixchart
