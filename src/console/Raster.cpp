/*
 * Keeps the text on the pixel surface by copying ready-made cell rows. A table built at compile
 * time turns each glyph byte into eight colour numbers, which stampCell() copies down the cell.
 * Scrolling moves whole blocks of pixel rows.
 */
#include "console/Raster.h"

#include <algorithm>
#include <cstring>

namespace mixchart {

namespace {

constexpr int scrollingTextRows = 24;  // the console's print window: text rows 1 to 24

// The eight pixels of every glyph row byte, bit 7 leftmost: a cell is stamped row by row.
constexpr auto pixelsOfGlyphRow = [] {
    std::array<std::array<std::uint8_t, cellWidth>, 256> pixels{};
    for (unsigned bits = 0; bits < 256; ++bits) {
        for (unsigned x = 0; x < cellWidth; ++x) {
            // Byte 0xA0 gives 15, 0, 15 and then five zeros.
            pixels[bits][x] = (bits & (0x80u >> x)) != 0 ? foregroundColour : backgroundColour;
        }
    }
    return pixels;
}();

}  // namespace

void Raster::clear() { std::fill(pixels_.begin(), pixels_.end(), backgroundColour); }

void Raster::stampCell(int row, int column, const Glyph& glyph) {
    // Row 2, column 3 starts at x 16, y 14.
    std::uint8_t* line = pixels_.data() + index((column - 1) * cellWidth, (row - 1) * cellHeight);
    for (const std::uint8_t bits : glyph.rows) {
        std::memcpy(line, pixelsOfGlyphRow[bits].data(), cellWidth);
        line += rasterWidth;
    }
}

void Raster::stampText(int row, int column, std::string_view codes, const Font8x14& font) {
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // Codes above 127 may be negative as char, so the cast keeps the index within 0 to 255.
        stampCell(row, column + static_cast<int>(i), font.glyphs[static_cast<unsigned char>(codes[i])]);
    }
}

void Raster::scrollTextWindow() {
    constexpr std::size_t textRowBytes = static_cast<std::size_t>(rasterWidth) * cellHeight;
    std::uint8_t* first = pixels_.data();
    // Source and destination overlap, which memmove allows and memcpy does not.
    std::memmove(first, first + textRowBytes, (scrollingTextRows - 1) * textRowBytes);
    std::fill_n(first + (scrollingTextRows - 1) * textRowBytes, textRowBytes, backgroundColour);
}

}  // namespace mixchart
