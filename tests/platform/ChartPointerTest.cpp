// The window's title over a chart: the point under the pointer and the spur line nearest to it.
#include "platform/ChartPointer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

namespace mixchart {
namespace {

// The chart's window and frame: sweep 50 to 150, offsets -50 to +50. A world point of it lies at
// pixel ((x + 40) * 639 / 150, (120 - y) * 349 / 140); y = 50 is pixel row 174.5, drawn on 175.
DrawingList chartWith(std::vector<LineStep> lines) {
    DrawingList drawing;
    drawing.steps.emplace_back(WindowStep{-40, -20, 110, 120});
    drawing.frame = FrameScale{0, 0, 100, 100, 50, 150, -50, 50};
    for (const LineStep& line : lines) drawing.steps.emplace_back(line);
    return drawing;
}

LineStep spur(float ax, float ay, float bx, float by, std::int16_t n, std::int16_t m, char label,
              std::optional<float> level = std::nullopt) {
    return {.ax = ax,
            .ay = ay,
            .bx = bx,
            .by = by,
            .n = n,
            .m = m,
            .level = level,
            .label = static_cast<std::uint8_t>(label)};
}

// The frequency and offset a title names.
std::pair<double, double> pointOf(const std::string& title) {
    std::smatch found;
    EXPECT_TRUE(std::regex_search(title, found, std::regex("^MIXCHART - F= (\\S+) OFFSET= (\\S+)"))) << title;
    return {std::strtod(found[1].str().c_str(), nullptr), std::strtod(found[2].str().c_str(), nullptr)};
}

TEST(ChartPointer, ThePointUnderThePointerInsideTheFrameOnly) {
    const ChartPointer pointer(chartWith({}));
    // Pixel (256, 100): world x = -40 + 256 * 150 / 639, y = 120 - 100 * 140 / 349.
    const std::optional<std::string> title = pointer.titleAt(256, 100);
    ASSERT_TRUE(title);
    EXPECT_TRUE(std::regex_match(*title, std::regex("MIXCHART - F= \\S+ OFFSET= \\S+"))) << *title;
    const auto [freq, offset] = pointOf(*title);
    EXPECT_NEAR(freq, 50 + (-40 + 256 * 150.0 / 639), 1e-4);
    EXPECT_NEAR(offset, (120 - 100 * 140.0 / 349) - 50, 1e-4);
    // A negative offset is written with its sign, without the free format's spaces.
    EXPECT_NE(pointer.titleAt(256, 290)->find("OFFSET= -"), std::string::npos);

    // The frame is x 0 to 100 (pixels 170.4 to 596.4) and y 0 to 100 (pixels 49.9 to 299.1).
    for (const auto& [x, y] : {std::pair{170, 100}, {597, 100}, {300, 49}, {300, 300}, {10, 10}}) {
        EXPECT_FALSE(pointer.titleAt(x, y)) << x << "," << y;
    }
    EXPECT_TRUE(pointer.titleAt(171, 50));
    EXPECT_TRUE(pointer.titleAt(596, 299));
    EXPECT_FALSE(ChartPointer(DrawingList{}).titleAt(300, 100));  // not a chart
}

TEST(ChartPointer, TheNearestSpurLineWithinFourPixels) {
    const ChartPointer pointer(chartWith({
        spur(0, 50, 100, 50, 1, -1, 'A'),                                  // along pixel row 175
        spur(50, 0, 50, 100, -2, 2, 'B', -35.5f),                          // along pixel column 383
        {.ax = 0, .ay = 60, .bx = 100, .by = 60, .kind = LineKind::grid},  // not a spur line
        spur(0, 20, 100, 20, 3, -2, 0),                                    // along row 249, drawn without a letter
    }));
    struct Case {
        int x, y;
        std::string line;  // what the title names after the point; empty: no line
    };
    const Case cases[] = {
        {250, 175, "A N= 1 M= -1"},
        {250, 171, "A N= 1 M= -1"},  // four pixels off: within reach
        {250, 180, ""},              // five off: none
        {383, 100, "B N= -2 M= 2  -35.5 dBc"},
        {383, 175, "B N= -2 M= 2  -35.5 dBc"},  // the crossing: the line drawn later
        {381, 175, "A N= 1 M= -1"},             // nearer to A
        {250, 249, "N= 3 M= -2"},
        {250, 150, ""},  // on the grid line only
    };
    const std::regex point("MIXCHART - F= \\S+ OFFSET= \\S+");
    for (const Case& c : cases) {
        const std::string title = pointer.titleAt(c.x, c.y).value_or("(none)");
        std::smatch found;
        ASSERT_TRUE(std::regex_search(title, found, point)) << title;
        EXPECT_EQ(found.suffix().str(), c.line.empty() ? "" : "  " + c.line) << c.x << "," << c.y;
    }
}

}  // namespace
}  // namespace mixchart
