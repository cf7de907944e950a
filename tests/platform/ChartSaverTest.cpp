#include "platform/ChartSaver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace mixchart {
namespace {

// A back end that shows nothing and counts what reaches it.
class CountingDevice final : public Device {
public:
    void waitBegins(WaitKind, const Display&) override { ++waits; }
    void chartFinished(const DrawingList&, const Display&) override { ++charts; }
    Key readKey(const Display&) override { return Key{Key::Kind::enter}; }

    int waits = 0;
    int charts = 0;
};

TEST(ChartSaver, SavesEachFinishedChartAndNothingElse) {
    const std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) / ("mixchart-saver-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    CountingDevice inner;
    ChartSaver saver(inner, (dir / "chart.png").string());
    TextScreen text;
    Raster raster;
    const Display graphics{text, ScreenMode::graphics, raster, false};

    // A key wait in graphics mode is no finished chart.
    saver.waitBegins(WaitKind::key, graphics);
    EXPECT_FALSE(std::filesystem::exists(dir / "chart.png"));
    saver.chartFinished(DrawingList{}, graphics);
    saver.chartFinished(DrawingList{}, graphics);
    EXPECT_TRUE(std::filesystem::exists(dir / "chart.png"));
    EXPECT_TRUE(std::filesystem::exists(dir / "chart-2.png"));
    // The back end it wraps is told everything.
    EXPECT_EQ(inner.waits, 1);
    EXPECT_EQ(inner.charts, 2);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace mixchart
