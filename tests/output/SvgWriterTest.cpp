// The SVG of a chart, rendered by rsvg-convert, against the raster the same drawing list gives:
// outside the cells that hold text, exactly the frame and the grid, and every line within one
// pixel.
#include "output/SvgWriter.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "../model/MixerAnswers.h"
#include "chart/Chart.h"

namespace mixchart {
namespace {

namespace fs = std::filesystem;

struct Gray {
    std::vector<unsigned char> pixels;  // 640x350, 0 or 255
    bool lit(int x, int y) const { return pixels[static_cast<std::size_t>(y) * rasterWidth + x] > 127; }
};

// The SVG rendered at 640x350 by rsvg-convert; nothing when it cannot be run.
std::optional<Gray> rendered(const std::string& svg) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("mixchart-svg-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "chart.svg") << svg;
    const std::string command = "rsvg-convert -w 640 -h 350 -b black -o '" + (dir / "chart.png").string() + "' '" +
                                (dir / "chart.svg").string() + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return std::nullopt;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Gray gray;
    if (png_image_begin_read_from_file(&image, (dir / "chart.png").string().c_str()) == 0) return std::nullopt;
    image.format = PNG_FORMAT_GRAY;
    gray.pixels.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, gray.pixels.data(), 0, nullptr) == 0) return std::nullopt;
    fs::remove_all(dir);
    if (image.width != rasterWidth || image.height != rasterHeight) return std::nullopt;
    return gray;
}

bool haveRsvg() { return std::system("rsvg-convert --version >/dev/null 2>&1") == 0; }

// The cells that a drawing's text runs cover.
std::vector<bool> textCells(const DrawingList& drawing) {
    std::vector<bool> cells(screenRows * screenColumns, false);
    for (const DrawingStep& step : drawing.steps) {
        if (const auto* text = std::get_if<TextStep>(&step)) {
            for (std::size_t i = 0; i < text->bytes.size(); ++i) {
                cells[static_cast<std::size_t>(text->row - 1) * screenColumns + text->column - 1 + i] = true;
            }
        }
    }
    return cells;
}

Raster rasterOf(const DrawingList& drawing) {
    Raster raster;
    TextScreen text;
    GraphicsScreen graphics(raster);
    replayDrawing(drawing, graphics, raster, text, Font8x14{});
    return raster;
}

// The chart of type 1 with the LO at 100, orders 2 to 5, the axis 50 to 150 within 50 and two
// filters.
ProgramState chartState() {
    ProgramState state = testing::mixerState(1, testing::FixedPort::lo, 100, 2, 5);
    state.plotMinFreq = 50;
    state.plotMaxFreq = 150;
    state.plotCenterFreq = 100;
    state.deltaLimit = 50;
    computeOtherPortFrequencies(state);
    state.filterCount = 2;
    state.filterCenter = 100;
    state.filterBw1 = 20;
    state.filterBw2 = 60;
    state.filterOutline1 = filterOutlineOf(state, 20);
    state.filterOutline2 = filterOutlineOf(state, 60);
    return state;
}

TEST(SvgWriter, FrameAndGridAreTheRastersPixels) {
    if (!haveRsvg()) GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
    const ProgramState state = chartState();
    DrawingBuilder builder;
    drawChartFrame(state, builder);
    const DrawingList frame = builder.finish();
    const std::optional<Gray> svg = rendered(chartSvg(frame));
    ASSERT_TRUE(svg);
    const Raster raster = rasterOf(frame);
    const std::vector<bool> text = textCells(frame);
    int compared = 0;
    for (int y = 0; y < rasterHeight; ++y) {
        for (int x = 0; x < rasterWidth; ++x) {
            if (text[static_cast<std::size_t>(y / cellHeight) * screenColumns + x / cellWidth]) continue;
            ASSERT_EQ(svg->lit(x, y), raster.pixel(x, y) != 0) << "pixel " << x << "," << y;
            compared += raster.pixel(x, y) != 0;
        }
    }
    EXPECT_GT(compared, 2000);  // the frame and the dotted and dashed grid were there to compare
}

TEST(SvgWriter, LinesLieWithinOnePixelOfTheRasters) {
    if (!haveRsvg()) GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
    const DrawingList chart = drawChart(chartState());
    const std::optional<Gray> svg = rendered(chartSvg(chart));
    ASSERT_TRUE(svg);
    const Raster raster = rasterOf(chart);
    const std::vector<bool> text = textCells(chart);
    const auto nearLit = [](auto lit, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < rasterWidth && ny < rasterHeight && lit(nx, ny)) return true;
            }
        }
        return false;
    };
    const auto svgLit = [&](int x, int y) { return svg->lit(x, y); };
    const auto rasterLit = [&](int x, int y) { return raster.pixel(x, y) != 0; };
    int lines = 0;
    for (int y = 0; y < rasterHeight; ++y) {
        for (int x = 0; x < rasterWidth; ++x) {
            if (text[static_cast<std::size_t>(y / cellHeight) * screenColumns + x / cellWidth]) continue;
            if (rasterLit(x, y)) {
                ++lines;
                ASSERT_TRUE(nearLit(svgLit, x, y)) << "raster pixel " << x << "," << y << " not in the SVG";
            }
            if (svgLit(x, y)) {
                ASSERT_TRUE(nearLit(rasterLit, x, y)) << "SVG pixel " << x << "," << y << " not drawn";
            }
        }
    }
    EXPECT_GT(lines, 5000);
}

TEST(SvgWriter, Structure) {
    const DrawingList chart = drawChart(chartState());
    const std::string svg = chartSvg(chart);
    EXPECT_EQ(
        svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 640 350\" width=\"640\" height=\"480\" "
                  "preserveAspectRatio=\"none\" shape-rendering=\"crispEdges\">",
                  0),
        0u);
    EXPECT_NE(svg.find("<path class=\"frame\""), std::string::npos);
    EXPECT_NE(
        svg.find("<line class=\"grid\" x1=\"213.5\" y1=\"300\" x2=\"213.5\" y2=\"50\" stroke-dasharray=\"4 4\"/>"),
        std::string::npos);
    EXPECT_NE(svg.find("class=\"filter\""), std::string::npos);
    EXPECT_NE(svg.find("<line class=\"spur\" data-n=\"-4\" data-m=\"1\""), std::string::npos);
    EXPECT_NE(svg.find("<rect x=\"192\" y=\"14\" width=\"360\" height=\"14\"/><text xml:space=\"preserve\" x=\"192\" "
                       "y=\"25\" textLength=\"360\">FIXED LO= 100   N+M&lt;= 5   "
                       "N*Fx + M*Flo = Fout</text>"),
              std::string::npos);
    EXPECT_NE(svg.find("DOWNCONVERTER: Fin&gt;LO&gt;Fout"), std::string::npos);  // escaped
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

TEST(SvgWriter, SpurLinesCarryTheirLevels) {
    DrawingBuilder builder;
    builder.setWindow(windowLeft, windowBottom, windowRight, windowTop);
    builder.drawLine({.ax = 0, .ay = 50, .bx = 100, .by = 50, .n = 2, .m = -1, .level = -50.0f});
    builder.drawLine({.ax = 0, .ay = 40, .bx = 100, .by = 40, .n = 3, .m = -1, .level = -120.0f});
    builder.drawLine({.ax = 0, .ay = 30, .bx = 100, .by = 30, .n = 1, .m = -1});
    const std::string svg = chartSvg(builder.finish());
    EXPECT_NE(svg.find(R"(data-n="2" data-m="-1" data-level="-50" stroke-opacity="0.5")"), std::string::npos) << svg;
    EXPECT_NE(svg.find(R"(data-n="3" data-m="-1" data-level="-120" stroke-opacity="0.15")"), std::string::npos);
    EXPECT_NE(svg.find(R"(data-n="1" data-m="-1" x1=)"), std::string::npos);  // no level, no opacity
}

}  // namespace
}  // namespace mixchart
