/*
 * Checks Raster by stamping glyphs and reading the pixels back. stampCell counts text rows and
 * columns from 1 while pixel and setPixel count from 0, and cellContent bridges the two by
 * rebuilding a Glyph from one cell. litCount looks at the whole raster, so pixels lit outside the
 * cells a test reads back show up in the total.
 */
#include "console/Raster.h"

#include <gtest/gtest.h>

#include <bit>

namespace mixchart {
namespace {

// A glyph whose every row differs, so a shifted or mirrored stamp shows.
Glyph stripedGlyph() {
    Glyph glyph;
    for (int y = 0; y < cellHeight; ++y) {
        // The single bit repeats after eight rows, so rows 8 and up also get the lowest bit: row 0
        // is 0x80, row 8 is 0x81.
        glyph.rows[static_cast<std::size_t>(y)] = static_cast<std::uint8_t>((0x80 >> (y % 8)) | (y >= 8 ? 0x01 : 0));
    }
    return glyph;
}

// The glyph read back from the raster cell at text row, column.
Glyph cellContent(const Raster& raster, int row, int column) {
    Glyph glyph;
    for (int y = 0; y < cellHeight; ++y) {
        unsigned bits = 0;
        for (int x = 0; x < cellWidth; ++x) {
            // Row 13, column 22 starts at y = 12 * 14 = 168 and x = 21 * 8 = 168.
            const std::uint8_t colour = raster.pixel((column - 1) * cellWidth + x, (row - 1) * cellHeight + y);
            EXPECT_TRUE(colour == 0 || colour == 15);
            if (colour != 0) bits |= 0x80u >> x;
        }
        glyph.rows[static_cast<std::size_t>(y)] = static_cast<std::uint8_t>(bits);
    }
    return glyph;
}

int litCount(const Raster& raster) {
    int count = 0;
    for (int i = 0; i < rasterWidth * rasterHeight; ++i) count += raster.data()[i] != 0;
    return count;
}

TEST(Raster, StampReplacesExactlyItsCell) {
    Raster raster;
    // The filled block reaches past the cell on all four sides. A 7 left inside the cell fails the
    // 0-or-15 check in cellContent, so blank glyph bits must overwrite too.
    for (int y = 160; y < 190; ++y)
        for (int x = 160; x < 185; ++x) raster.setPixel(x, y, 7);
    const Glyph glyph = stripedGlyph();
    raster.stampCell(13, 22, glyph);  // pixel rows 168-181, columns 168-175

    EXPECT_EQ(cellContent(raster, 13, 22), glyph);
    // Just outside the cell nothing changed.
    for (int y = 160; y < 190; ++y) {
        EXPECT_EQ(raster.pixel(167, y), 7);
        EXPECT_EQ(raster.pixel(176, y), 7);
    }
    for (int x = 160; x < 185; ++x) {
        EXPECT_EQ(raster.pixel(x, 167), 7);
        EXPECT_EQ(raster.pixel(x, 182), 7);
    }
}

TEST(Raster, StampAtTheCorners) {
    Raster raster;
    const Glyph glyph = stripedGlyph();
    raster.stampCell(1, 1, glyph);
    raster.stampCell(25, 80, glyph);
    EXPECT_EQ(cellContent(raster, 1, 1), glyph);
    EXPECT_EQ(cellContent(raster, 25, 80), glyph);
    int glyphPixels = 0;
    for (std::uint8_t row : glyph.rows) glyphPixels += std::popcount(row);
    EXPECT_EQ(litCount(raster), 2 * glyphPixels);
}

TEST(Raster, ScrollMovesTextRowsUpAndBlanksRow24) {
    Raster raster;
    Glyph first;
    first.rows.fill(0xF0);
    Glyph second;
    second.rows.fill(0x0F);
    raster.stampCell(1, 5, second);
    raster.stampCell(2, 3, first);
    raster.stampCell(24, 80, second);
    raster.stampCell(25, 1, first);

    raster.scrollTextWindow();

    EXPECT_EQ(cellContent(raster, 1, 3), first);
    EXPECT_EQ(cellContent(raster, 1, 5), Glyph{});
    EXPECT_EQ(cellContent(raster, 23, 80), second);
    EXPECT_EQ(cellContent(raster, 24, 80), Glyph{});
    EXPECT_EQ(cellContent(raster, 25, 1), first);
    // Three glyphs survive with 14 rows of 4 lit pixels each, 168 in all; the one stamped in row 1
    // has scrolled away.
    EXPECT_EQ(litCount(raster), 3 * 14 * 4);
}

TEST(Raster, ClearMakesEveryPixelColourZero) {
    Raster raster;
    raster.setPixel(0, 0, 15);
    raster.setPixel(639, 349, 3);
    raster.clear();
    EXPECT_EQ(raster, Raster{});
}

}  // namespace
}  // namespace mixchart
