// The SVG of a chart, rendered by rsvg-convert, against the raster the same drawing list gives:
// outside the cells that hold text, exactly the frame and the grid, and every line within one
// pixel.
#include "output/SvgWriter.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "../chart/ChartAnswers.h"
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
ProgramState chartState() { return testing::filteredChartState(5, 50); }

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
                  "preserveAspectRatio=\"none\">",
                  0),
        0u);
    EXPECT_NE(svg.find("vector-effect:non-scaling-stroke"), std::string::npos);
    EXPECT_NE(svg.find("<path class=\"frame\""), std::string::npos);
    EXPECT_NE(
        svg.find("<line class=\"grid\" x1=\"213.5\" y1=\"300\" x2=\"213.5\" y2=\"50\" stroke-dasharray=\"4 4\"/>"),
        std::string::npos);
    EXPECT_NE(svg.find("class=\"filter\""), std::string::npos);
    // Each spur line with its kind and what a browser shows over it.
    EXPECT_NE(svg.find("<line class=\"spur\" data-n=\"-4\" data-m=\"1\" data-kind=\"other\""), std::string::npos);
    EXPECT_NE(svg.find("<title>A  N= -4 M= 1  other</title></line>"), std::string::npos) << svg;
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
    builder.drawLine({.ax = 0,
                      .ay = 50,
                      .bx = 100,
                      .by = 50,
                      .n = 2,
                      .m = -1,
                      .level = -45.0f,
                      .label = 'C',
                      .productKind = "other"});
    builder.drawLine({.ax = 0,
                      .ay = 40,
                      .bx = 100,
                      .by = 40,
                      .n = 3,
                      .m = -1,
                      .level = -120.0f,
                      .label = '<',
                      .productKind = "other"});
    builder.drawLine({.ax = 0, .ay = 30, .bx = 100, .by = 30, .n = 1, .m = -1, .level = 0.0f, .productKind = "image"});
    builder.drawLine({.ax = 0, .ay = 20, .bx = 100, .by = 20, .n = -1, .m = 1, .productKind = "image"});
    builder.drawLine({.ax = 0, .ay = 10, .bx = 100, .by = 10});  // no product's: a plain line
    const std::string svg = chartSvg(builder.finish());
    // The strongest brightest: white at 0 dBc, 55% at -90 dBc and below, linear between.
    EXPECT_NE(svg.find(R"(data-n="2" data-m="-1" data-kind="other" data-level="-45" stroke="#c6c6c6")"),
              std::string::npos)
        << svg;
    EXPECT_NE(svg.find("<title>C  N= 2 M= -1  other  -45 dBc</title>"), std::string::npos);
    EXPECT_NE(svg.find(R"(data-level="-120" stroke="#8c8c8c")"), std::string::npos);
    EXPECT_NE(svg.find("<title>&lt;  N= 3 M= -1  other  -120 dBc</title>"), std::string::npos);
    EXPECT_NE(svg.find(R"(data-level="0" stroke="#ffffff")"), std::string::npos);
    EXPECT_NE(svg.find(R"(data-n="-1" data-m="1" data-kind="image" x1=)"), std::string::npos);  // no level
    EXPECT_NE(svg.find("<title>N= -1 M= 1  image</title>"), std::string::npos);
    EXPECT_NE(svg.find(R"(<line class="spur" x1="170")"), std::string::npos);
    EXPECT_EQ(svg.find("opacity"), std::string::npos);
}

TEST(SvgWriter, NumbersAreWrittenAsPrintfsG) {
    // Lines of many slopes, dashed and solid, some past the raster's edges, and a box: the pixel
    // ends and the dash lengths along the strokes come out with six significant digits.
    DrawingBuilder builder;
    builder.setWindow(windowLeft, windowBottom, windowRight, windowTop);
    for (int k = 0; k < 60; ++k) {
        const float y = 3.7f * static_cast<float>(k) - 40;
        builder.drawLine({.ax = -20 + static_cast<float>(k),
                          .ay = y,
                          .bx = 130 - 1.3f * static_cast<float>(k),
                          .by = 100 - 0.9f * y,
                          .pattern = static_cast<std::uint16_t>(k % 2 == 0 ? 0xF0F0 : 0xE4C1),
                          .kind = LineKind::grid});
    }
    builder.drawBox({.ax = -10, .ay = -5, .bx = 50, .by = 200});
    const std::string svg = chartSvg(builder.finish());
    // Each number in an attribute's value (values are split at spaces and a path's M and L).
    int numbers = 0;
    const std::regex value("=\"([^\"]*)\"");
    for (auto match = std::sregex_iterator(svg.begin(), svg.end(), value); match != std::sregex_iterator(); ++match) {
        std::string text = (*match)[1];
        std::replace_if(
            text.begin(), text.end(), [](char c) { return c == 'M' || c == 'L'; }, ' ');
        std::istringstream tokens(text);
        for (std::string token; tokens >> token;) {
            if (token[0] != '-' && (token[0] < '0' || token[0] > '9')) continue;
            char printed[32];
            std::snprintf(printed, sizeof printed, "%g", std::strtod(token.c_str(), nullptr));
            EXPECT_EQ(token, printed);
            ++numbers;
        }
    }
    EXPECT_GT(numbers, 60 * 6);
    EXPECT_NE(svg.find('.'), std::string::npos);
}

struct Rgb {
    std::vector<unsigned char> pixels;
    int width = 0, height = 0;
    const unsigned char* at(int x, int y) const { return &pixels[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

// The SVG rendered at a size by rsvg-convert, in colour; nothing when it cannot be run.
std::optional<Rgb> renderedAt(const std::string& svg, int width, int height) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("mixchart-svg-rgb-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "chart.svg") << svg;
    const std::string command = "rsvg-convert -w " + std::to_string(width) + " -h " + std::to_string(height) +
                                " -b black -o '" + (dir / "chart.png").string() + "' '" + (dir / "chart.svg").string() +
                                "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return std::nullopt;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Rgb rgb;
    if (png_image_begin_read_from_file(&image, (dir / "chart.png").string().c_str()) == 0) return std::nullopt;
    image.format = PNG_FORMAT_RGB;
    rgb.pixels.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgb.pixels.data(), 0, nullptr) == 0) return std::nullopt;
    fs::remove_all(dir);
    rgb.width = static_cast<int>(image.width);
    rgb.height = static_cast<int>(image.height);
    return rgb;
}

// A frame, its grid and filter outlines, and spur lines of several slopes at sub-pixel steps, far
// enough apart to be measured one by one.
DrawingList measuredDrawing() {
    const ProgramState state = chartState();
    DrawingBuilder builder;
    drawChartFrame(state, builder);
    drawFilterOutlines(state, builder);
    for (int k = 0; k < 6; ++k) {
        const float y = 8 + 13.3f * k;
        builder.drawLine({.ax = 5,
                          .ay = y,
                          .bx = 95,
                          .by = y + 2.0f * k,
                          .n = 1,
                          .m = static_cast<std::int16_t>(k),
                          .productKind = "other"});
    }
    return builder.finish();
}

// How many pixels' worth of a line's colour cross the column at x between two rows: the line's
// thickness there, as a renderer that smooths edges draws it.
double coverage(const Rgb& image, int x, int y0, int y1, int channel, double full) {
    double sum = 0;
    for (int y = std::max(0, y0); y <= std::min(image.height - 1, y1); ++y) sum += image.at(x, y)[channel] / full;
    return sum;
}

TEST(SvgWriter, EveryLineOfAKindIsOneThicknessAtAnySize) {
    if (!haveRsvg()) GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
    const DrawingList drawing = measuredDrawing();
    const std::string svg = chartSvg(drawing);
    Raster unused;
    GraphicsScreen graphics(unused);
    // The raster rows of the horizontal frame sides and grid lines, and the spur lines' pixel ends.
    std::vector<int> gridRows, frameRows;
    std::vector<GraphicsScreen::PixelSegment> spurs;
    for (const DrawingStep& step : drawing.steps) {
        if (const auto* w = std::get_if<WindowStep>(&step)) graphics.setWindow(w->x1, w->y1, w->x2, w->y2);
        if (const auto* line = std::get_if<LineStep>(&step)) {
            const auto segment = graphics.pixelSegment(line->ax, line->ay, line->bx, line->by);
            if (!segment) continue;
            if (line->kind == LineKind::grid && segment->y0 == segment->y1) gridRows.push_back(segment->y0);
            if (line->kind == LineKind::spurLine) spurs.push_back(*segment);
        }
        if (const auto* box = std::get_if<BoxStep>(&step); box && box->kind == LineKind::frame) {
            for (const auto& side : graphics.boxSides(box->ax, box->ay, box->bx, box->by)) {
                if (side && side->y0 == side->y1) frameRows.push_back(side->y0);
            }
        }
    }
    ASSERT_GE(gridRows.size(), 3U);
    ASSERT_EQ(frameRows.size(), 2U);
    ASSERT_EQ(spurs.size(), 6U);
    // Where to measure each line: a raster column where it is drawn (a grid row's dash is on) with
    // its neighbours, and nothing else lies within a few rows of it, text included.
    const Raster raster = rasterOf(drawing);
    const std::vector<bool> text = textCells(drawing);
    const auto clear = [&](int x, int row, int reach) {
        for (int y = row - reach; y <= row + reach; ++y) {
            if (y < 0 || y >= rasterHeight) return false;
            if (text[static_cast<std::size_t>(y / cellHeight) * screenColumns + x / cellWidth]) return false;
            if (y != row && raster.pixel(x, y) != 0 && std::abs(y - row) > 1) return false;
        }
        return raster.pixel(x - 1, row) != 0 && raster.pixel(x, row) != 0 && raster.pixel(x + 1, row) != 0;
    };
    const auto columnFor = [&](int row) {
        for (int x = 100; x < 600; ++x) {
            if (clear(x, row, 5)) return x;
        }
        return -1;
    };
    for (const auto& [width, height] : {std::pair{640, 480}, std::pair{1280, 960}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const std::optional<Rgb> image = renderedAt(svg, width, height);
        ASSERT_TRUE(image);
        const double sx = width / 640.0, sy = height / 350.0;
        // Each horizontal line's thickness where it is measured; they must agree within a tenth of
        // a pixel.
        const auto spread = [&](const std::vector<int>& rows, double full) {
            double least = 1e9, most = 0;
            for (const int row : rows) {
                const int rasterX = columnFor(row);
                EXPECT_GE(rasterX, 0) << "no column to measure row " << row;
                if (rasterX < 0) continue;
                const int x = static_cast<int>((rasterX + 0.5) * sx);
                const int y = static_cast<int>((row + 0.5) * sy);
                const double c = coverage(*image, x, y - 5, y + 5, 1, full);
                least = std::min(least, c);
                most = std::max(most, c);
            }
            EXPECT_GT(least, 0.5);
            return most - least;
        };
        EXPECT_LT(spread(gridRows, 128), 0.1);
        EXPECT_LT(spread(frameRows, 128), 0.1);
        // The spur lines: their thickness across them, from the column's and the slope's.
        double least = 1e9, most = 0;
        for (const auto& s : spurs) {
            int rasterX = -1, row = 0;
            for (int x = s.x0 + 20; x < s.x1 - 20 && rasterX < 0; ++x) {
                row =
                    s.y0 + static_cast<int>(std::lround(static_cast<double>(x - s.x0) * (s.y1 - s.y0) / (s.x1 - s.x0)));
                bool alone = true;
                for (int y = row - 8; y <= row + 8; ++y) {
                    if (std::abs(y - row) > 1 && raster.pixel(x, y) != 0) alone = false;
                }
                if (alone) rasterX = x;
            }
            ASSERT_GE(rasterX, 0);
            const double slope = static_cast<double>(s.y1 - s.y0) * sy / ((s.x1 - s.x0) * sx);
            const int column = static_cast<int>((rasterX + 0.5) * sx), y = static_cast<int>((row + 0.5) * sy);
            const double across = coverage(*image, column, y - 8, y + 8, 0, 255) / std::sqrt(1 + slope * slope);
            least = std::min(least, across);
            most = std::max(most, across);
        }
        EXPECT_GT(least, 0.5);
        EXPECT_LT(most - least, 0.15);
        // A filter outline's colour is its own: not the grey of a spur line.
        const unsigned char* filter = nullptr;
        for (int x = 0; x < width && !filter; ++x) {
            const unsigned char* p = image->at(x, static_cast<int>(175 * sy));
            if (p[0] > 150 && p[1] > 150 && p[2] < 60) filter = p;
        }
        ASSERT_NE(filter, nullptr) << "no filter-coloured pixel on the middle row";
    }
}

// The heaviest chart: orders 2 to 20 over 50 to 150 within 2000 (all 380 lines cross the frame),
// two filters.
DrawingList heaviestChart() { return drawChart(testing::filteredChartState(20, 2000)); }

// Each step's element as chartSvg writes it for the step alone under the window in force, where no
// later text can cover it; the header and the end around them.
struct SvgElements {
    std::string header, end = "</svg>\n";
    std::vector<std::string> steps;
};

SvgElements elementsOf(const DrawingList& drawing) {
    SvgElements elements;
    const std::string empty = chartSvg(DrawingList{});
    elements.header = empty.substr(0, empty.size() - elements.end.size());
    std::optional<WindowStep> window;
    for (const DrawingStep& step : drawing.steps) {
        DrawingList alone;
        if (window) alone.steps.push_back(*window);
        alone.steps.push_back(step);
        if (const auto* w = std::get_if<WindowStep>(&step)) window = *w;
        const std::string svg = chartSvg(alone);
        elements.steps.push_back(
            svg.substr(elements.header.size(), svg.size() - elements.header.size() - elements.end.size()));
    }
    return elements;
}

// The text runs whose every cell a later run covers.
std::vector<bool> coveredRuns(const DrawingList& drawing) {
    std::vector<bool> covered(drawing.steps.size(), false);
    for (std::size_t i = 0; i < drawing.steps.size(); ++i) {
        const auto* run = std::get_if<TextStep>(&drawing.steps[i]);
        if (run == nullptr) continue;
        bool all = true;
        for (int column = run->column; column < run->column + static_cast<int>(run->bytes.size()); ++column) {
            bool later = false;
            for (std::size_t j = i + 1; j < drawing.steps.size() && !later; ++j) {
                const auto* over = std::get_if<TextStep>(&drawing.steps[j]);
                later = over != nullptr && over->row == run->row && over->column <= column &&
                        column < over->column + static_cast<int>(over->bytes.size());
            }
            all = all && later;
        }
        covered[i] = all;
    }
    return covered;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(SvgWriter, TextCoveredLaterIsLeftOutAndNothingElse) {
    const DrawingList chart = heaviestChart();
    ASSERT_TRUE(std::none_of(chart.steps.begin(), chart.steps.end(),
                             [](const DrawingStep& step) { return std::holds_alternative<ScrollStep>(step); }));
    const SvgElements elements = elementsOf(chart);
    const std::vector<bool> covered = coveredRuns(chart);
    std::string everyRun = elements.header, uncovered = elements.header;
    for (std::size_t i = 0; i < chart.steps.size(); ++i) {
        everyRun += elements.steps[i];
        if (!covered[i]) uncovered += elements.steps[i];
    }
    everyRun += elements.end;
    uncovered += elements.end;
    const std::string svg = chartSvg(chart);
    EXPECT_EQ(svg, uncovered);
    EXPECT_GT(std::count(covered.begin(), covered.end(), true), 600);
    // Every spur line with its kind and title.
    EXPECT_EQ(occurrences(svg, "<line class=\"spur\" data-n=\""), 380U);
    EXPECT_EQ(occurrences(svg, "data-kind=\""), 380U);
    EXPECT_EQ(occurrences(svg, "<title>"), 380U);

    // The picture is the one with every run, but for the antialiased rim of the cells left out:
    // glyphs that reach a little past their cells, and box edges between device pixels.
    if (!haveRsvg()) GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
    for (const auto& [width, height] : {std::pair{640, 480}, std::pair{1280, 960}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const std::optional<Rgb> before = renderedAt(everyRun, width, height);
        const std::optional<Rgb> after = renderedAt(svg, width, height);
        ASSERT_TRUE(before && after);
        const double sx = width / 640.0, sy = height / 350.0;
        // How far a device pixel's centre lies from the edge of the nearest run left out.
        const auto fromLeftOut = [&](int x, int y) {
            const double px = x + 0.5, py = y + 0.5;
            double nearest = 1e9;
            for (std::size_t i = 0; i < chart.steps.size(); ++i) {
                if (!covered[i]) continue;
                const auto& run = std::get<TextStep>(chart.steps[i]);
                const double x0 = (run.column - 1) * cellWidth * sx;
                const double x1 = x0 + static_cast<double>(run.bytes.size()) * cellWidth * sx;
                const double y0 = (run.row - 1) * cellHeight * sy, y1 = y0 + cellHeight * sy;
                const double outside = std::max({x0 - px, px - x1, y0 - py, py - y1});
                nearest = std::min(nearest, std::fabs(outside));
            }
            return nearest;
        };
        int lit = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                lit += before->at(x, y)[0] > 127;
                if (std::equal(before->at(x, y), before->at(x, y) + 3, after->at(x, y))) continue;
                ASSERT_LE(fromLeftOut(x, y), 1.0) << "pixel " << x << "," << y;
            }
        }
        EXPECT_GT(lit, 10000);
    }
}

}  // namespace
}  // namespace mixchart
