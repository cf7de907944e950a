/*
 * Draws lines and boxes through a GraphicsScreen onto a blank Raster, reads the lit pixels back as
 * a set of (column, row) pairs, and compares that set with one built by hand. The cases go from
 * the mapping of window coordinates to pixels, through dash patterns and their starting ends, to
 * clipping, infinite and NaN ends, and windows without extent. The last test instead compares
 * whole rasters with a plain pixel-by-pixel stepper over many generated lines and boxes. A raster
 * keeps what was drawn until it is cleared, so a test that draws several times either clears in
 * between or expects the union.
 */
#include "console/GraphicsScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <utility>

namespace mixchart {
namespace {

using Pixel = std::pair<int, int>;  // (column, row)
using PixelSet = std::set<Pixel>;

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// Any non-zero colour counts as lit, so comparisons of these sets say nothing about which colour
// was drawn, and a pixel drawn twice appears once.
PixelSet litPixels(const Raster& raster) {
    PixelSet lit;
    for (int y = 0; y < rasterHeight; ++y) {
        for (int x = 0; x < rasterWidth; ++x) {
            if (raster.pixel(x, y) != 0) lit.insert({x, y});
        }
    }
    return lit;
}

// Both end columns are included, so rowRun(9, 0, 3) holds 4 pixels; a last column below the first
// gives an empty set.
PixelSet rowRun(int row, int firstColumn, int lastColumn) {
    PixelSet run;
    for (int x = firstColumn; x <= lastColumn; ++x) run.insert({x, row});
    return run;
}

PixelSet columnRun(int column, int firstRow, int lastRow) {
    PixelSet run;
    for (int y = firstRow; y <= lastRow; ++y) run.insert({column, y});
    return run;
}

// The first set is taken by value and extended as a local copy, so the caller's sets stay as they
// were and calls can be nested.
PixelSet unite(PixelSet a, const PixelSet& b) {
    a.insert(b.begin(), b.end());
    return a;
}

// GoogleTest builds a new fixture for each test, so every test starts with its own raster and with
// no window set.
class GraphicsScreenTest : public ::testing::Test {
protected:
    // The window is 150 units wide and 140 high over 639 column steps and 349 row steps. So a
    // column is (x + 40) * 639 / 150, and a row is (120 - y) * 349 / 140, as y grows upward while
    // rows grow downward. For x = 50 that is 383.4, column 383.
    void useChartWindow() { screen.setWindow(-40, -20, 110, 120); }
    PixelSet lit() const { return litPixels(raster); }

    // The pixels a line draws on its own, in pixel coordinates.
    static PixelSet lineAlone(float ax, float ay, float bx, float by, std::uint16_t pattern = 0xFFFF) {
        // A separate raster and a screen without a window keep the fixture's pixels and window out
        // of the result.
        Raster alone;
        GraphicsScreen other(alone);
        other.drawLine(ax, ay, bx, by, pattern);
        return litPixels(alone);
    }

    // Must stay declared before the screen: members are initialised in declaration order, and the
    // screen is built from this raster.
    Raster raster;
    GraphicsScreen screen{raster};
};

TEST_F(GraphicsScreenTest, ChartWindowMapsGridValuesToTheirPixels) {
    useChartWindow();
    // Worked from the window: x = 0 gives 40 * 4.26 = 170.4, column 170, and x = 100 gives 140 *
    // 4.26 = 596.4, column 596. Steps of 42 and 43 alternate unevenly because each value is
    // rounded by itself, not added up from the one before.
    const int columns[] = {170, 213, 256, 298, 341, 383, 426, 469, 511, 554, 596};
    for (int i = 0; i <= 10; ++i) {
        EXPECT_EQ(screen.pixelColumn(static_cast<float>(10 * i)), columns[i]) << "x = " << 10 * i;
    }
    const std::pair<float, int> rows[] = {{0, 299},  {10, 274}, {20, 249}, {30, 224}, {40, 199},
                                          {60, 150}, {70, 125}, {80, 100}, {90, 75},  {100, 50}};
    for (const auto& [y, row] : rows) EXPECT_EQ(screen.pixelRow(y), row) << "y = " << y;

    // The window's edges fall on the first and last pixel.
    EXPECT_EQ(screen.pixelColumn(-40), 0);
    EXPECT_EQ(screen.pixelColumn(110), 639);
    EXPECT_EQ(screen.pixelRow(120), 0);
    EXPECT_EQ(screen.pixelRow(-20), 349);
}

TEST_F(GraphicsScreenTest, ZeroLineIsAnExactHalfAndRoundsUpward) {
    useChartWindow();
    // (120 - 50) * 349 / 140 is exactly 174.5. The comparison is exact on purpose: an error in the
    // last bit could tip the tie and move the line from row 175 to row 174.
    EXPECT_EQ(screen.exactRow(50), 174.5);
    EXPECT_EQ(screen.pixelRow(50), 175);
    // Halves go toward the larger value, not away from zero: -0.5 gives 0 and -1.5 gives -1.
    EXPECT_EQ(GraphicsScreen::nearestPixel(-0.5), 0);
    EXPECT_EQ(GraphicsScreen::nearestPixel(-1.5), -1);
    // The largest double below one half. Adding 0.5 and taking the floor would give 1 here, since
    // the sum itself rounds up to 1.0.
    EXPECT_EQ(GraphicsScreen::nearestPixel(0.49999999999999994), 0);
    EXPECT_EQ(GraphicsScreen::nearestPixel(2.5000000000000004), 3);
    EXPECT_EQ(GraphicsScreen::nearestPixel(-2.6), -3);
}

TEST_F(GraphicsScreenTest, WindowCornersAreSorted) {
    // Some of these values lie outside the window, so the mapping is also compared where it runs
    // past the raster.
    const float xs[] = {-40, -12.5f, 0, 33.3f, 50, 100, 110, 1e6f};
    const float ys[] = {-20, 0, 17.7f, 50, 99.9f, 120, -3e5f};
    Raster otherRaster;
    GraphicsScreen reference(otherRaster);
    reference.setWindow(-40, -20, 110, 120);
    struct Corners {
        float x1, y1, x2, y2;
    };
    // Both axes swapped, then only x, then only y, so each axis has to be sorted independently of
    // the other.
    const Corners orders[] = {{110, 120, -40, -20}, {110, -20, -40, 120}, {-40, 120, 110, -20}};
    for (const Corners& c : orders) {
        screen.setWindow(c.x1, c.y1, c.x2, c.y2);
        for (float x : xs) EXPECT_EQ(screen.exactColumn(x), reference.exactColumn(x)) << x;
        for (float y : ys) EXPECT_EQ(screen.exactRow(y), reference.exactRow(y)) << y;
    }
}

TEST_F(GraphicsScreenTest, WithoutWindowCoordinatesArePixels) {
    useChartWindow();
    // A window was set first, so this shows that clearing really brings back plain pixel
    // coordinates, with y growing downward: row 300 is simply 300.
    screen.clearWindow();
    EXPECT_EQ(screen.pixelColumn(12.5f), 13);
    EXPECT_EQ(screen.pixelRow(300), 300);
    // The far end rounds to (5, 7), the same pixel as the near end, so the line shrinks to one
    // pixel.
    screen.drawLine(5, 7, 5.4f, 6.6f);
    EXPECT_EQ(lit(), (PixelSet{{5, 7}}));
}

TEST_F(GraphicsScreenTest, DottedVerticalGridLineRunsUpFromItsFirstEnd) {
    useChartWindow();
    screen.drawLine(10, 0, 10, 100, 0xF0F0);
    PixelSet expected;
    int stepped = 0;
    for (int row = 299; row >= 50; --row, ++stepped) {
        // 0xF0F0 is four pixels on and four off. Steps 0 to 3 light rows 299 to 296, and step 4,
        // row 295, is the first gap.
        if ((stepped / 4) % 2 == 0) expected.insert({213, row});
    }
    EXPECT_EQ(stepped, 250);
    EXPECT_EQ(lit(), expected);
    EXPECT_EQ(lit().count({213, 296}), 1u);
    EXPECT_EQ(lit().count({213, 295}), 0u);
}

// An upright line keeps the order of its ends, unlike a level one. The 250 pixels are not a whole
// number of 8-pixel periods, so starting at the other end gives a different set: here rows 50 to
// 53 are lit, and row 54 begins a gap.
TEST_F(GraphicsScreenTest, SameColumnIsDrawnFromAToB) {
    useChartWindow();
    screen.drawLine(10, 100, 10, 0, 0xF0F0);
    PixelSet expected;
    for (int row = 50; row <= 299; ++row) {
        if (((row - 50) / 4) % 2 == 0) expected.insert({213, row});
    }
    EXPECT_EQ(lit(), expected);
}

TEST_F(GraphicsScreenTest, DashedHorizontalGridLineStartsAtTheSmallerColumn) {
    useChartWindow();
    PixelSet expected;
    for (int column = 170; column <= 596; ++column) {
        if (((column - 170) / 8) % 2 == 0) expected.insert({column, 274});
    }
    // 427 is 26 periods of 16 and 11 over, so the last three columns, 594 to 596, fall in a gap. A
    // pattern started from the right would light them, which is how the reversed line below would
    // show a wrong starting end.
    EXPECT_EQ(596 - 170 + 1, 427);

    screen.drawLine(0, 10, 100, 10, 0xFF00);
    EXPECT_EQ(lit(), expected);

    raster.clear();
    screen.drawLine(100, 10, 0, 10, 0xFF00);
    EXPECT_EQ(lit(), expected);
}

// With no length there is one step, and it uses the pattern's top bit; 0x7FFF has every other bit
// set and still draws nothing.
TEST_F(GraphicsScreenTest, SinglePixelLineIsDecidedByBit15) {
    const std::pair<std::uint16_t, bool> cases[] = {
        {0xFFFF, true}, {0xF0F0, true}, {0xFF00, true}, {0x8000, true}, {0x7FFF, false}};
    useChartWindow();
    for (const auto& [pattern, drawn] : cases) {
        raster.clear();
        screen.drawLine(50, 50, 50, 50, pattern);
        const PixelSet expected = drawn ? PixelSet{{383, 175}} : PixelSet{};
        EXPECT_EQ(lit(), expected) << std::hex << pattern;
    }
}

TEST_F(GraphicsScreenTest, PatternBitsGoFromBit15DownAndRepeatEvery16Pixels) {
    screen.drawLine(0, 0, 19, 0, 0xA001);  // bits 15, 13 and 0
    // Bits 15, 13 and 0 are steps 0, 2 and 15. Step 16 starts over with bit 15, which gives
    // columns 16 and 18.
    EXPECT_EQ(lit(), (PixelSet{{0, 0}, {2, 0}, {15, 0}, {16, 0}, {18, 0}}));
}

TEST_F(GraphicsScreenTest, EveryLineRestartsItsPattern) {
    // Three pixels leave the pattern partway through its first four lit bits. Were it carried into
    // the second line, only that line's first pixel would be lit.
    screen.drawLine(0, 0, 2, 0, 0xF0F0);
    screen.drawLine(0, 1, 2, 1, 0xF0F0);
    EXPECT_EQ(lit(), unite(rowRun(0, 0, 2), rowRun(1, 0, 2)));
}

TEST_F(GraphicsScreenTest, DrawnPixelReplacesAnyColour) {
    raster.setPixel(4, 4, 3);
    raster.setPixel(5, 4, 7);
    screen.drawLine(4, 4, 5, 4, 0xFFFF);
    EXPECT_EQ(raster.pixel(4, 4), 15);
    EXPECT_EQ(raster.pixel(5, 4), 15);
    raster.setPixel(6, 5, 9);
    // A clear pattern bit leaves the pixel as it was and does not blank it, so colour 9 survives.
    screen.drawLine(6, 5, 6, 5, 0x7FFF);
    EXPECT_EQ(raster.pixel(6, 5), 9);
}

TEST_F(GraphicsScreenTest, SlopedLineTakesOnePixelPerStepAlongItsLongerAxis) {
    struct Case {
        float ax, ay, bx, by;
    };
    const Case cases[] = {{3, 5, 20, 9}, {20, 9, 3, 5}, {100, 10, 90, 60}, {7, 7, 37, 37}, {50, 20, 10, 21}};
    for (const Case& c : cases) {
        const PixelSet pixels = lineAlone(c.ax, c.ay, c.bx, c.by);
        const int dx = static_cast<int>(std::fabs(c.bx - c.ax));
        const int dy = static_cast<int>(std::fabs(c.by - c.ay));
        // From (3, 5) to (20, 9) the extents are 17 and 4, so 18 pixels are expected, both ends
        // included.
        ASSERT_EQ(pixels.size(), static_cast<std::size_t>(std::max(dx, dy) + 1)) << c.ax << "," << c.ay;
        EXPECT_EQ(pixels.count({static_cast<int>(c.ax), static_cast<int>(c.ay)}), 1u);
        EXPECT_EQ(pixels.count({static_cast<int>(c.bx), static_cast<int>(c.by)}), 1u);
        // One pixel in each column (or row) of the longer axis, neighbours touching.
        std::set<int> majors;
        // As many distinct columns (or rows) as pixels means that no step along the longer axis
        // holds two.
        for (const Pixel& p : pixels) majors.insert(dx >= dy ? p.first : p.second);
        EXPECT_EQ(majors.size(), pixels.size());
        for (const Pixel& p : pixels) {
            bool touches = pixels.size() == 1;
            for (int ox = -1; ox <= 1; ++ox)
                for (int oy = -1; oy <= 1; ++oy)
                    if ((ox != 0 || oy != 0) && pixels.count({p.first + ox, p.second + oy}) != 0) touches = true;
            EXPECT_TRUE(touches);
        }
    }
}

TEST_F(GraphicsScreenTest, SlopedLinePatternStartsAtTheSmallerColumn) {
    // 0x8000 lights only the first step of every 16, and the line has 13 pixels, so the one lit
    // pixel marks the end where drawing began: the left one, though it was given second.
    screen.drawLine(15, 9, 3, 5, 0x8000);
    EXPECT_EQ(lit(), (PixelSet{{3, 5}}));
}

TEST_F(GraphicsScreenTest, BoxSidesInOrderWithThePatternRunningOn) {
    // 0xF000: 4 pixels drawn, then 12 skipped. Sides of 10 pixels each, in order:
    // (0,9)-(9,9) steps 0-9, (0,0)-(9,0) steps 10-19, (9,0)-(9,9) steps 20-29, (0,0)-(0,9) 30-39.
    screen.drawBox(0, 0, 9, 9, 0xF000);
    // Steps 0-3, 16-19 and 32-35 are lit: columns 0-3 of the bottom side, columns 6-9 of the top
    // and rows 2-5 of the left. The right side, steps 20-29, falls wholly in a gap.
    EXPECT_EQ(lit(), unite(unite(rowRun(9, 0, 3), rowRun(0, 6, 9)), columnRun(0, 2, 5)));
}

TEST_F(GraphicsScreenTest, SolidBoxIsTheFullOutline) {
    screen.drawBox(30, 40, 10, 20);
    const PixelSet expected =
        unite(unite(rowRun(20, 10, 30), rowRun(40, 10, 30)), unite(columnRun(10, 20, 40), columnRun(30, 20, 40)));
    EXPECT_EQ(lit(), expected);
    // Four sides of 21 pixels, less the four corners counted twice: 84 - 4 = 80.
    EXPECT_EQ(expected.size(), 80u);
}

TEST_F(GraphicsScreenTest, LinePastAnEdgeStopsAtTheEdgePixel) {
    screen.drawLine(100, 100, 5000, 100);
    EXPECT_EQ(lit(), rowRun(100, 100, 639));
    raster.clear();
    screen.drawLine(-3000, 200, 10, 200);
    EXPECT_EQ(lit(), rowRun(200, 0, 10));
    raster.clear();
    screen.drawLine(320, -7, 320, 9999);
    EXPECT_EQ(lit(), columnRun(320, 0, 349));
}

TEST_F(GraphicsScreenTest, ClippedSlopedLineKeepsItsCourse) {
    // Slope 1/3 from the origin: exactly row 213 at column 639, whatever the far end.
    const PixelSet inside = lineAlone(0, 0, 639, 213);
    // The far end is three times as far along the same line and past two edges. The line must
    // leave at the right edge, on row 213, because row 349 would only be reached at column 1047.
    EXPECT_EQ(lineAlone(0, 0, 1917, 639), inside);
    EXPECT_EQ(lineAlone(0, 0, 3 * 0x1p40f, 0x1p40f), inside);
    // Powers of two keep the slope exact in float. Coordinates of this size multiplied together
    // would overflow a float.
    EXPECT_EQ(lineAlone(0, 0, 3 * 0x1p98f, 0x1p98f), inside);
    // Both ends far beyond opposite edges, on the line through (0, 100) and (639, 110).
    const PixelSet across = lineAlone(0, 100, 639, 110);
    // Scaling by a power of two leaves the far ends exactly on the line. The second call uses
    // uneven distances, with (1278, 120) as one more step of (639, 10).
    const float k = 0x1p20f;
    EXPECT_EQ(lineAlone(-639 * k, 100 - 10 * k, 639 * k, 100 + 10 * k), across);
    EXPECT_EQ(lineAlone(-639 * k, 100 - 10 * k, 639 * 2, 120), across);
}

TEST_F(GraphicsScreenTest, SegmentWhollyOutsideDrawsNothing) {
    // Everything below is drawn on one raster that is never cleared, so the single check at the
    // end catches a stray pixel from any of the calls.
    useChartWindow();
    screen.drawLine(-41, -30, -41, 130);
    screen.drawLine(200, 50, 1e30f, 50);
    screen.drawLine(-1e30f, 121, 1e30f, 121);
    screen.drawLine(1e30f, 1e30f, 3e38f, -3e38f);
    screen.drawLine(inf, 0, inf, 100);
    screen.drawLine(0, -inf, 100, -inf);
    screen.drawBox(-1e30f, -1e30f, 1e30f, 1e30f);
    // Passes just outside the top-left corner.
    screen.clearWindow();
    // The line is x + y = -4. Its bounding box overlaps the raster although the line does not, so
    // comparing the ends with each edge separately cannot rule it out.
    screen.drawLine(-10, 6, 6, -10);
    EXPECT_EQ(lit(), PixelSet{});
}

TEST_F(GraphicsScreenTest, FarWorldPointsClipToTheEdge) {
    useChartWindow();
    const PixelSet toRight = rowRun(175, 383, 639);
    const PixelSet down = columnRun(383, 175, 349);
    // x = 40 is column 341. Toward a point 1e30 up, x hardly changes before the line leaves at the
    // top, so the whole visible part stays in that column, and an infinite end behaves the same.
    const PixelSet up = columnRun(341, 0, 175);
    struct Case {
        float ax, ay, bx, by;
        // Refers to one of the three sets above, which have to outlive the table.
        const PixelSet& expected;
    };
    const Case cases[] = {
        {50, 50, 1e30f, 50, toRight}, {50, 50, 3.4e38f, 50, toRight}, {50, 50, inf, 50, toRight},
        {inf, 50, 50, 50, toRight},   {50, 50, 50, -1e38f, down},     {50, 50, 50, -inf, down},
        {40, 50, 60, 1e30f, up},      {40, 50, 60, inf, up},          {40, 50, 1e6f, 1e30f, up},
    };
    for (const Case& c : cases) {
        raster.clear();
        screen.drawLine(c.ax, c.ay, c.bx, c.by);
        EXPECT_EQ(lit(), c.expected) << c.ax << "," << c.ay << " " << c.bx << "," << c.by;
    }
}

TEST_F(GraphicsScreenTest, InfiniteEndsSpanTheRaster) {
    useChartWindow();
    screen.drawLine(-inf, 50, inf, 50);
    EXPECT_EQ(lit(), rowRun(175, 0, 639));
    raster.clear();
    screen.drawLine(10, -inf, 10, inf);
    EXPECT_EQ(lit(), columnRun(213, 0, 349));
    raster.clear();
    // The level sides lie at infinite y and disappear; only the upright ones at x = 10 and x = 20,
    // columns 213 and 256, cross the raster.
    screen.drawBox(10, -inf, 20, inf);
    EXPECT_EQ(lit(), unite(columnRun(213, 0, 349), columnRun(256, 0, 349)));
}

TEST_F(GraphicsScreenTest, NaNEndDrawsNothing) {
    useChartWindow();
    screen.drawLine(nan, 0, 50, 50);
    screen.drawLine(50, 50, 50, nan);
    screen.drawLine(nan, nan, nan, nan);
    EXPECT_EQ(lit(), PixelSet{});
    // Of a box, only the side without the NaN corner coordinate.
    screen.drawBox(nan, 0, 100, 100);
    // Three of the four sides have the NaN in at least one end. Only the side x = 100 runs between
    // two ordinary points, (100, 0) and (100, 100).
    EXPECT_EQ(lit(), columnRun(596, 50, 299));
}

TEST_F(GraphicsScreenTest, BoxWithFarCornersKeepsItsVisibleSides) {
    useChartWindow();
    // Only the sides y = 50 (from the left edge) and x = 50 (down to the bottom edge) are visible.
    screen.drawBox(-1e30f, -1e30f, 50, 50);
    EXPECT_EQ(lit(), unite(rowRun(175, 0, 383), columnRun(383, 175, 349)));
}

TEST_F(GraphicsScreenTest, WindowWithoutWidthOrHeightDrawsNothing) {
    // No extent in both directions, then none in x, then none in y.
    const float corners[][4] = {{5, 5, 5, 5}, {5, 0, 5, 100}, {0, 7, 100, 7}};
    for (const auto& c : corners) {
        screen.setWindow(c[0], c[1], c[2], c[3]);
        screen.drawLine(0, 0, 10, 10);
        // This point sits on the very coordinate where the window has no extent: x = 5 in the
        // first two windows, y = 7 in the third.
        screen.drawLine(5, 7, 5, 7);
        screen.drawBox(0, 0, 10, 10);
    }
    EXPECT_EQ(lit(), PixelSet{});
}

TEST_F(GraphicsScreenTest, TextOverALineErasesItInTheCellOnly) {
    screen.drawLine(160, 175, 183, 175);  // crosses cells (13, 21), (13, 22) and (13, 23)
    Glyph glyph;
    // Cell (13, 22) covers columns 168 to 175 and rows 168 to 181. 0x81 sets the outer columns of
    // its top row, and 0x18 sets columns 171 and 172 of its bottom row. The line's row 175 is
    // blank in the glyph, so stamping erases it there.
    glyph.rows[0] = 0x81;
    glyph.rows[13] = 0x18;
    raster.stampCell(13, 22, glyph);

    PixelSet expected = unite(rowRun(175, 160, 167), rowRun(175, 176, 183));
    expected.insert({{168, 168}, {175, 168}, {171, 181}, {172, 181}});
    EXPECT_EQ(lit(), expected);

    // A line drawn afterwards goes over the character.
    screen.drawLine(171, 160, 171, 190);
    EXPECT_EQ(raster.pixel(171, 170), 15);
    EXPECT_EQ(raster.pixel(171, 181), 15);
}

// A line stepped one pixel at a time along its longer axis between the ends that pixelSegment
// gives, the minor coordinate stepping when the error (half the longer extent at first, less the
// shorter extent each step) falls below 0; the pattern rotated before each pixel, carried on.
void steppedLine(Raster& raster, const GraphicsScreen::PixelSegment& s, std::uint16_t& pattern) {
    // The walk goes from (x0, y0) and never swaps the ends, so matching the drawn patterns depends
    // on pixelSegment giving the ends in drawing order.
    const int dx = std::abs(s.x1 - s.x0), dy = std::abs(s.y1 - s.y0);
    const int sx = s.x1 < s.x0 ? -1 : 1, sy = s.y1 < s.y0 ? -1 : 1;
    const int major = std::max(dx, dy), minor = std::min(dx, dy);
    int x = s.x0, y = s.y0, error = major / 2;
    // Runs to the longer extent inclusive, so a segment of length zero still draws its one pixel.
    for (int step = 0; step <= major; ++step) {
        // The rotation brings bit 15 round to bit 0, where it is tested. Since the caller's
        // variable is changed, the next side of a box goes on from the following bit.
        pattern = static_cast<std::uint16_t>((pattern << 1) | (pattern >> 15));
        if ((pattern & 1u) != 0) raster.setPixel(x, y, foregroundColour);
        (dx >= dy ? x : y) += dx >= dy ? sx : sy;
        // With extents 17 and 4 the error starts at 8 and goes 4, 0, -4. The third pixel is
        // therefore the last on its row, and the error restarts at -4 + 17 = 13.
        error -= minor;
        if (error < 0) {
            error += major;
            (dx >= dy ? y : x) += dx >= dy ? sy : sx;
        }
    }
}

TEST_F(GraphicsScreenTest, LinesAndBoxesAreThePixelByPixelSteps) {
    // Shallow, steep, level, upright and single-pixel lines, inside the raster and past its edges,
    // with patterns solid, dashed, dotted and irregular.
    std::uint32_t seed = 12345;
    // A fixed seed makes each run draw the same lines. The low 8 bits are dropped because in a
    // generator of this kind, modulo a power of two, they repeat after short periods.
    const auto next = [&](int range) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range));
    };
    const std::uint16_t patterns[] = {0xFFFF, 0xF0F0, 0xFF00, 0xAAAA, 0xA001, 0x8000, 0x7FFF, 0x1234};
    for (int i = 0; i < 600; ++i) {
        // 8 patterns against 5 line shapes have no common factor, so 40 successive rounds pair
        // each pattern with each shape.
        const std::uint16_t pattern = patterns[i % 8];
        const float ax = static_cast<float>(next(800) - 80), ay = static_cast<float>(next(500) - 75);
        float bx = static_cast<float>(next(800) - 80), by = static_cast<float>(next(500) - 75);
        if (i % 5 == 1) by = ay;                                    // level
        if (i % 5 == 2) bx = ax;                                    // upright
        if (i % 5 == 3) by = ay + static_cast<float>(next(9) - 4);  // long runs of one row
        // Both ends coincide, for a line and a box of a single pixel. This falls in rounds that
        // none of the three adjustments above touch.
        if (i % 50 == 4) bx = ax, by = ay;
        SCOPED_TRACE(std::to_string(ax) + "," + std::to_string(ay) + " to " + std::to_string(bx) + "," +
                     std::to_string(by) + " pattern " + std::to_string(pattern));
        Raster drawn, stepped;
        GraphicsScreen(drawn).drawLine(ax, ay, bx, by, pattern);
        std::uint16_t bits = pattern;
        // Without a segment the stepped raster stays blank, so the comparison then requires that
        // drawLine drew nothing either.
        if (const auto segment = GraphicsScreen(stepped).pixelSegment(ax, ay, bx, by))
            steppedLine(stepped, *segment, bits);
        ASSERT_TRUE(drawn == stepped);

        // A box's sides one after the other, the pattern running on.
        Raster box, sides;
        GraphicsScreen(box).drawBox(ax, ay, bx, by, pattern);
        // The stepping above rotated the bits, so the box has to start again from the full
        // pattern.
        bits = pattern;
        for (const auto& side : GraphicsScreen(sides).boxSides(ax, ay, bx, by)) {
            // A side that yields no segment is skipped without using up pattern bits, so the next
            // visible side continues where the last one drawn stopped.
            if (side) steppedLine(sides, *side, bits);
        }
        ASSERT_TRUE(box == sides);
    }
}

}  // namespace
}  // namespace mixchart
