#include "platform/Braille.h"

#include <gtest/gtest.h>

namespace mixchart {
namespace {

TEST(Braille, EachDotCoversItsBlock) {
    // Pixel (x, y) inside the cell, and the dot bit it raises: columns 0-3 and 4-7, rows 0-3,
    // 4-6, 7-10 and 11-13.
    struct Case {
        int x, y;
        unsigned bit;
    };
    const Case cases[] = {
        {0, 0, 0x01},  {3, 3, 0x01},  {0, 4, 0x02},  {3, 6, 0x02},  {0, 7, 0x04}, {2, 10, 0x04},
        {0, 11, 0x40}, {3, 13, 0x40}, {4, 0, 0x08},  {7, 3, 0x08},  {4, 4, 0x10}, {7, 6, 0x10},
        {5, 7, 0x20},  {7, 10, 0x20}, {4, 11, 0x80}, {7, 13, 0x80},
    };
    for (const Case& c : cases) {
        Raster raster;
        raster.setPixel(8 * 21 + c.x, 14 * 12 + c.y, 15);  // cell at row 13, column 22
        EXPECT_EQ(brailleForCell(raster, 13, 22), 0x2800 + c.bit) << c.x << "," << c.y;
        // The neighbouring cells see nothing of it.
        EXPECT_EQ(brailleForCell(raster, 13, 21), U'\u2800');
        EXPECT_EQ(brailleForCell(raster, 13, 23), U'\u2800');
        EXPECT_EQ(brailleForCell(raster, 12, 22), U'\u2800');
        EXPECT_EQ(brailleForCell(raster, 14, 22), U'\u2800');
    }
}

TEST(Braille, BlankFullAndCornerCells) {
    Raster raster;
    EXPECT_EQ(brailleForCell(raster, 1, 1), U'\u2800');
    Glyph full;
    full.rows.fill(0xFF);
    raster.stampCell(1, 1, full);
    raster.stampCell(25, 80, full);
    EXPECT_EQ(brailleForCell(raster, 1, 1), U'\u28FF');
    EXPECT_EQ(brailleForCell(raster, 25, 80), U'\u28FF');
    EXPECT_EQ(brailleForCell(raster, 1, 2), U'\u2800');
    // Any non-zero colour counts as lit.
    raster.setPixel(8, 0, 3);
    EXPECT_EQ(brailleForCell(raster, 1, 2), U'\u2801');
}

TEST(Braille, HorizontalLineThroughACell) {
    Raster raster;
    for (int x = 0; x < 8; ++x) raster.setPixel(x, 8, 15);  // third block row
    EXPECT_EQ(brailleForCell(raster, 1, 1), U'\u2824');     // dots 3 and 6
}

}  // namespace
}  // namespace mixchart
