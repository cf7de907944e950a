/*
 * Draws a chart-like picture into a raster, saves it with writePng, then decodes the file with
 * libpng and compares it pixel by pixel, so the check doesn't rest on the writer's own code. A
 * blank raster takes the same path and must come back black. The last two tests make the write
 * fail, once at a missing directory and once on a full device, and expect a false return with the
 * system's error text in the string.
 */
#include "output/PngWriter.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../TempDirectory.h"
#include "console/GraphicsScreen.h"

namespace mixchart {
namespace {

namespace fs = std::filesystem;

class PngWriterTest : public testing::TempDirectoryTest {
protected:
    // Something like a chart: a frame, dotted grid, sloped lines and a row of characters.
    static void drawChartLike(Raster& raster) {
        GraphicsScreen screen(raster);
        screen.setWindow(-40, -20, 110, 120);
        screen.drawBox(0, 0, 100, 100);
        for (int i = 10; i < 100; i += 10) {
            screen.drawLine(static_cast<float>(i), 0, static_cast<float>(i), 100, 0xF0F0);
            screen.drawLine(0, static_cast<float>(i), 100, static_cast<float>(i), 0xFF00);
        }
        // The far end falls by 2 as the near end rises by 1, so the slopes run from 1 (0 to 100)
        // down to -0.17 (39 to 22).
        for (int i = 0; i < 40; ++i) screen.drawLine(0, static_cast<float>(i), 100, static_cast<float>(100 - 2 * i));
        Glyph glyph;
        glyph.rows = {0, 0x18, 0x3C, 0x66, 0x66, 0x7E, 0x66, 0x66, 0x66, 0, 0, 0, 0, 0};
        for (int column = 1; column <= 80; column += 2) raster.stampCell(1, column, glyph);
        raster.setPixel(1, 349, 7);  // a colour other than 15 is white as well
    }
};

TEST_F(PngWriterTest, ImageReadBackEqualsTheRaster) {
    Raster raster;
    drawChartLike(raster);
    const std::string path = (dir / "chart.png").string();
    std::string error;
    ASSERT_TRUE(writePng(raster, path, error)) << error;
    // At one bit per pixel the picture is 80 * 350 = 28000 bytes, so staying under 20480 takes
    // compression as well.
    EXPECT_LT(fs::file_size(path), 20u * 1024);

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0) << image.message;
    EXPECT_EQ(image.width, 640u);
    EXPECT_EQ(image.height, 350u);
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it. Gray gives one byte per pixel.
    image.format = PNG_FORMAT_GRAY;
    std::vector<png_byte> gray(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, gray.data(), 0, nullptr), 0) << image.message;

    int mismatches = 0;
    for (int y = 0; y < rasterHeight; ++y) {
        for (int x = 0; x < rasterWidth; ++x) {
            const int expected = raster.pixel(x, y) != 0 ? 255 : 0;
            mismatches += gray[static_cast<std::size_t>(y) * rasterWidth + static_cast<std::size_t>(x)] != expected;
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(gray[349 * rasterWidth + 1], 255);
}

TEST_F(PngWriterTest, BlankRasterIsAllBlack) {
    const std::string path = (dir / "blank.png").string();
    std::string error;
    ASSERT_TRUE(writePng(Raster{}, path, error)) << error;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0);
    image.format = PNG_FORMAT_GRAY;
    // Filled with 1 so that a zero counted below must have come from the decoder.
    std::vector<png_byte> gray(PNG_IMAGE_SIZE(image), 1);
    ASSERT_NE(png_image_finish_read(&image, nullptr, gray.data(), 0, nullptr), 0);
    EXPECT_EQ(std::count(gray.begin(), gray.end(), 0), 640 * 350);
}

TEST_F(PngWriterTest, FailuresAreReportedAsText) {
    std::string error;
    const std::string unreachable = (dir / "no" / "such" / "dir.png").string();
    EXPECT_FALSE(writePng(Raster{}, unreachable, error));
    EXPECT_EQ(error, "No such file or directory");
}

TEST_F(PngWriterTest, AFullDeviceIsReported) {
    // Opening /dev/full succeeds and writing to it fails, so this reaches a later failure than the
    // missing directory does.
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "this machine has no writable /dev/full";
    std::string error;
    Raster raster;
    drawChartLike(raster);
    EXPECT_FALSE(writePng(raster, "/dev/full", error));
    EXPECT_EQ(error, "No space left on device");
}

}  // namespace
}  // namespace mixchart
