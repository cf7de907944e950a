// The window's picture of the display and its scaling into a letterboxed 4:3 area.
#include "platform/WindowPicture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace mixchart {
namespace {

TEST(WindowPicture, TheLargest4By3AreaCentred) {
    struct Case {
        int width, height;
        PictureArea area;
    };
    const Case cases[] = {
        {960, 720, {0, 0, 960, 720}},     // the first size
        {1200, 720, {120, 0, 960, 720}},  // wider: margins left and right
        {960, 1000, {0, 140, 960, 720}},  // taller: above and below
        {641, 481, {0, 0, 641, 480}},     // the odd row below
        {1281, 720, {160, 0, 960, 720}},  // the odd column to the right
    };
    for (const Case& c : cases) {
        const PictureArea area = letterbox(c.width, c.height);
        EXPECT_EQ(std::tie(area.x, area.y, area.width, area.height),
                  std::tie(c.area.x, c.area.y, c.area.width, c.area.height))
            << c.width << "x" << c.height;
    }
}

// The EGA colours, 0xRRGGBB, by colour number.
constexpr std::uint32_t ega[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                   0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Every raster pixel is what the window shows at the centre of its scaled pixel, and the pointer
// there is over that raster pixel; the margins are black.
TEST(WindowPicture, ScaledWithoutSmoothingAndReadBackUnderThePointer) {
    Picture picture(static_cast<std::size_t>(rasterWidth) * rasterHeight);
    for (int y = 0; y < rasterHeight; ++y) {
        for (int x = 0; x < rasterWidth; ++x)
            picture[static_cast<std::size_t>(y) * rasterWidth + x] = (x * 7 + y * 3) % 16;
    }
    for (const auto& [width, height] : {std::pair{960, 720}, {1200, 720}, {960, 1000}, {1400, 1050}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        std::vector<std::uint32_t> window(static_cast<std::size_t>(width) * height, 0x123456);
        const PictureArea area = letterbox(width, height);
        paintWindow(picture, area, {reinterpret_cast<std::uint8_t*>(window.data()), width, height, width * 4});
        int wrong = 0;
        for (int y = 0; y < rasterHeight; ++y) {
            for (int x = 0; x < rasterWidth; ++x) {
                const int wx = area.x + static_cast<int>((x + 0.5) * area.width / rasterWidth);
                const int wy = area.y + static_cast<int>((y + 0.5) * area.height / rasterHeight);
                const std::uint8_t colour = picture[static_cast<std::size_t>(y) * rasterWidth + x];
                wrong += window[static_cast<std::size_t>(wy) * width + wx] != ega[colour];
                const std::optional<RasterPoint> under = rasterPointAt(area, wx, wy);
                wrong += !under || under->x != x || under->y != y;
            }
        }
        EXPECT_EQ(wrong, 0);
        for (int wy = 0; wy < height; ++wy) {
            for (int wx = 0; wx < width; ++wx) {
                const bool inside =
                    wx >= area.x && wx < area.x + area.width && wy >= area.y && wy < area.y + area.height;
                if (!inside) {
                    ASSERT_EQ(window[static_cast<std::size_t>(wy) * width + wx], 0u) << wx << "," << wy;
                    ASSERT_FALSE(rasterPointAt(area, wx, wy));
                }
            }
        }
    }
}

// Rows scaled on their own land where the whole picture puts them, and only there.
TEST(WindowPicture, RowsScaledAloneMatchTheWhole) {
    Picture picture(static_cast<std::size_t>(rasterWidth) * rasterHeight, 0);
    Picture changed = picture;
    for (int x = 0; x < rasterWidth; ++x) changed[static_cast<std::size_t>(200) * rasterWidth + x] = 15;
    const int width = 1200, height = 720;
    const PictureArea area = letterbox(width, height);
    std::vector<std::uint32_t> whole(static_cast<std::size_t>(width) * height), part(whole.size());
    paintWindow(changed, area, {reinterpret_cast<std::uint8_t*>(whole.data()), width, height, width * 4});
    paintWindow(picture, area, {reinterpret_cast<std::uint8_t*>(part.data()), width, height, width * 4});
    const WindowRows rows =
        scalePicture(changed, area, 200, 201, {reinterpret_cast<std::uint8_t*>(part.data()), width, height, width * 4});
    EXPECT_EQ(part, whole);
    EXPECT_EQ(rows.first, static_cast<int>(200.0 * 720 / 350 + 0.5));  // the window rows of row 200
    EXPECT_EQ(rows.end - rows.first, 2);
}

TEST(WindowPicture, TextCellsInLightGreyTheRasterAsDrawnAndTheCursorUnderline) {
    Font8x14 font;
    font.glyphs['A'].rows = {0x80, 0x01};  // the top-left pixel, and the right end of the next row
    TextScreen text;
    text.set(2, 3, 'A');
    text.setCursor(25, 81);  // after a write in column 80: shown on column 80
    Raster raster;
    raster.setPixel(5, 6, 15);
    Picture picture;

    composePicture({text, ScreenMode::text, raster, true}, font, picture);
    const auto at = [&](int x, int y) { return picture[static_cast<std::size_t>(y) * rasterWidth + x]; };
    EXPECT_EQ(at(16, 14), textModeColour);
    EXPECT_EQ(at(23, 15), textModeColour);
    EXPECT_EQ(at(17, 14), backgroundColour);
    EXPECT_EQ(at(5, 6), backgroundColour);  // no pixels in text mode
    int lit = 0;
    for (const std::uint8_t colour : picture) lit += colour != 0;
    EXPECT_EQ(lit, 2);

    const Picture bare = picture;
    const CursorCell cursor = cursorCellOf({text, ScreenMode::text, raster, true});
    EXPECT_EQ(cursor.row, 25);
    EXPECT_EQ(cursor.column, 80);
    showCursor(picture, bare, cursor, ScreenMode::text, true);
    for (int x = 632; x < 640; ++x) {
        EXPECT_EQ(at(x, 348), textModeColour);
        EXPECT_EQ(at(x, 349), textModeColour);
        EXPECT_EQ(at(x, 347), backgroundColour);
    }
    showCursor(picture, bare, cursor, ScreenMode::text, false);
    EXPECT_EQ(picture, bare);

    composePicture({text, ScreenMode::graphics, raster, false}, font, picture);
    EXPECT_EQ(std::memcmp(picture.data(), raster.data(), picture.size()), 0);
}

}  // namespace
}  // namespace mixchart
