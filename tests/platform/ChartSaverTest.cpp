#include "platform/ChartSaver.h"

#include <gtest/gtest.h>

namespace mixchart {
namespace {

TEST(ChartSaver, LaterChartsAreNumberedBeforeTheExtension) {
    const struct {
        const char* path;
        int number;
        const char* expected;
    } cases[] = {
        {"chart.png", 1, "chart.png"},
        {"chart.png", 2, "chart-2.png"},
        {"out/chart.v1.png", 3, "out/chart.v1-3.png"},
        {"chart", 2, "chart-2"},
        {"dir.d/chart", 2, "dir.d/chart-2"},  // a point in a directory name is no extension
        {".png", 2, ".png-2"},
    };
    for (const auto& c : cases) EXPECT_EQ(numberedChartPath(c.path, c.number), c.expected) << c.path;
}

}  // namespace
}  // namespace mixchart
