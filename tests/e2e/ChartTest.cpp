// The spur chart, run headless from the menus: the graphics screen, the saved PNG, the plot menu.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <vector>

#include "HeadlessRun.h"

namespace mixchart::testing {
namespace {

// Conversion type 1, LO 100 fixed, orders 2 to 4, the chart; axis 50 to 150, delta 50, one
// filter of centre 100 and bandwidth 20; Enter starts the plot.
const std::string chartKeys = "1\n2\n100\n2\n4\n1\n50\n150\n50\n1\n100\n20\n\n";

const std::vector<std::string> chartScreen = {
    "   N   M                          DOWNCONVERTER: Fin>LO>Fout",
    "A -3  +1                FIXED LO= 100   N+M<= 4   N*Fx + M*Flo = Fout",
    "B -2  +1                FILTERS: Fc= 100  BW1= 20  BW2= 0",
    "C -2  +2         50           C   D                          E",
    "D -1  +1",
    "E -1  +2          S",
    "F +1  -1          P",
    "G +2  -2          U G",
    "H +2  -1          R",
    "I +3  -1",
    "",
    "",
    "                  0 F                                                      F",
    "",
    "                  D",
    "                  E",
    "                  L",
    "                  T H                                                      G",
    "                  A I",
    "",
    "",
    "                -50               I      A      H            D   C",
    "                   50        INPUT FREQ       100      (X AXIS FREQ)     150",
    "                  ----------------------------------------------------------",
    "                   50        OUT FREQ=        50                         50",
};

const std::vector<std::string> plotMenu = {
    "          PLOT MENU",
    "    1 = RETURN TO MAIN MENU",
    "    2 = ENTER NEW FILTER DATA AND RE-PLOT",
    "    3 = ENTER NEW PLOT AXIS AND FILTER DATA AND RE-PLOT",
    "",
    "    YOUR CHOICE=?",
};

const std::string conversionMenuTitle = "                    MIXCHART PROGRAM";

struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> gray;
    int at(int x, int y) const { return gray[static_cast<std::size_t>(y * width + x)]; }
};

Image readPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Image result;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return result;
    image.format = PNG_FORMAT_GRAY;
    result.gray.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, result.gray.data(), 0, nullptr)) return result;
    result.width = static_cast<int>(image.width);
    result.height = static_cast<int>(image.height);
    return result;
}

std::vector<const Snapshot*> graphicsSnapshots(const HeadlessRun& run) {
    std::vector<const Snapshot*> found;
    for (const Snapshot& s : run.snapshots) {
        if (s.mode == "graphics") found.push_back(&s);
    }
    return found;
}

TEST(Chart, WholeChartFromTheMenuAndItsPng) {
    const std::string png = std::string(::testing::TempDir()) + "mixchart-chart-" + std::to_string(getpid()) + ".png";
    const HeadlessRun run = runHeadless(chartKeys + "x1\n6\n", {"--save-chart", png});
    EXPECT_EQ(run.status, 0);
    const std::vector<const Snapshot*> charts = graphicsSnapshots(run);
    ASSERT_EQ(charts.size(), 1u);
    EXPECT_EQ(charts[0]->event, "key");
    EXPECT_EQ(charts[0]->rows, screenRowsOf(chartScreen));

    // Any key leaves the chart for the plot menu; 1 goes to the conversion-type menu.
    const Snapshot& menu = run.snapshots[run.snapshots.size() - 3];
    EXPECT_EQ(menu.rows, screenRowsOf(plotMenu));
    EXPECT_EQ(menu.cursorColumn, 19);
    EXPECT_EQ(run.snapshots[run.snapshots.size() - 2].rows[0], conversionMenuTitle);

    const Image image = readPng(png);
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 350);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{170, 50}, {596, 50}, {170, 299}, {596, 299}}) {
        EXPECT_EQ(image.at(x, y), 255) << "frame corner " << x << "," << y;
    }
    EXPECT_EQ(image.at(169, 120), 0);  // just outside the frame, away from any line
    EXPECT_EQ(image.at(597, 120), 0);
    // The dotted grid line at x = 10 (column 213): 4 on, 4 off from row 299 upward.
    EXPECT_EQ(image.at(213, 296), 255);
    EXPECT_EQ(image.at(213, 295), 0);
    // The dashed line at y = 10 (row 274): 8 on, 8 off from column 170.
    EXPECT_EQ(image.at(177, 274), 255);
    EXPECT_EQ(image.at(178, 274), 0);
    // The zero line is a drawn spur line, solid across the frame.
    for (int x = 171; x < 596; x += 25) EXPECT_EQ(image.at(x, 175), 255) << x;
    std::remove(png.c_str());
}

TEST(Chart, PlotMenuRePlotsFromTheFiltersOrTheAxisLimits) {
    const std::string png = std::string(::testing::TempDir()) + "mixchart-replot-" + std::to_string(getpid());
    // 2: new filters (none) and a new chart; 3: new axis 50 to 250, delta 100, no filters.
    const HeadlessRun run = runHeadless(chartKeys + "x2\n0\n\nx3\n50\n250\n100\n0\n\nx1\n6\n", {"--save-chart", png});
    EXPECT_EQ(run.status, 0);
    const std::vector<const Snapshot*> charts = graphicsSnapshots(run);
    ASSERT_EQ(charts.size(), 3u);
    // Each chart starts its letters and its legend again at "A".
    for (const Snapshot* chart : charts) EXPECT_EQ(chart->rows[1].substr(0, 8), "A -3  +1");
    EXPECT_EQ(charts[1]->rows[2], "B -2  +1");  // no filter row
    EXPECT_EQ(charts[2]->rows[22].substr(18), " 50        INPUT FREQ       150      (X AXIS FREQ)     250");

    // After 2 the filter questions follow the menu; after 3 the axis limits.
    const auto afterMenu = [&](const std::string& firstQuestion) -> const Snapshot* {
        for (const Snapshot& s : run.snapshots) {
            if (s.rows[0] == plotMenu[0] && s.rows[7].rfind(firstQuestion, 0) == 0) return &s;
        }
        return nullptr;
    };
    const Snapshot* filters = afterMenu("PLEASE SPECIFY BELOW IF YOU WISH TO PLOT ONE TWO OR NO");
    ASSERT_NE(filters, nullptr);
    EXPECT_EQ(filters->rows[5], "    YOUR CHOICE=? 2");
    EXPECT_EQ(filters->rows[6], "");
    const Snapshot* axis = afterMenu("       MINIMUM PLOT FREQUENCY= ");
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->rows[5], "    YOUR CHOICE=? 3");
    EXPECT_EQ(axis->rows[6], "");

    EXPECT_EQ(readPng(png).width, 640);
    EXPECT_EQ(readPng(png + "-2").width, 640);
    EXPECT_EQ(readPng(png + "-3").width, 640);
    for (const std::string suffix : {"", "-2", "-3"}) std::remove((png + suffix).c_str());
}

TEST(Chart, AnyOtherPlotMenuAnswerLeavesTheChart) {
    for (const std::string answer : {"1", "0", "5", "2.5", "-3"}) {
        SCOPED_TRACE(answer);
        const HeadlessRun run = runHeadless(chartKeys + "x" + answer + "\n");
        ASSERT_FALSE(run.snapshots.empty());
        EXPECT_EQ(run.snapshots.back().rows[0], conversionMenuTitle);
    }
    // A non-number is asked again.
    const HeadlessRun run = runHeadless(chartKeys + "xQ\n");
    EXPECT_EQ(run.snapshots.back().rows[8], "    YOUR CHOICE=?");
}

TEST(Chart, ChartFromTheAnalysisEndsAtTheConversionMenu) {
    const HeadlessRun run = runHeadless("1\n2\n100\n2\n4\n2\n130\n50\n1\n2\n50\n150\n50\n0\n\nx1\n");
    const std::vector<const Snapshot*> charts = graphicsSnapshots(run);
    ASSERT_EQ(charts.size(), 1u);
    EXPECT_EQ(charts[0]->rows[2], "B -2  +1");
    EXPECT_EQ(run.snapshots.back().rows[0], conversionMenuTitle);
}

TEST(Chart, WideChartOfOrders2To20FillsTheLegend) {
    const HeadlessRun run = runHeadless("1\n2\n100\n2\n20\n1\n0\n1000\n1000\n0\n\nx1\n6\n");
    EXPECT_EQ(run.status, 0);
    const std::vector<const Snapshot*> charts = graphicsSnapshots(run);
    ASSERT_EQ(charts.size(), 1u);
    EXPECT_EQ(charts[0]->rows[24].substr(0, 13), "OUT OF SPACE!");
    EXPECT_EQ(charts[0]->rows[1].substr(0, 8), "A-19  +1");
    EXPECT_EQ(charts[0]->rows[0].substr(9, 7), "X-13 +3");  // the 24th pair: after 1 + 2 + ... + 6 and two more
}

TEST(Chart, ZeroDeltaAndFarFiltersDrawWithoutFailing) {
    // A spur delta of 0 with a filter of bandwidth 0 and one of 20; filters far off the axis.
    for (const std::string values :
         {"50\n150\n0\n2\n100\n0\n20\n", "50\n150\n1E-30\n2\n1E30\n1E30\n-5\n", "50\n150\n-1\n1\n100\n1E38\n"}) {
        SCOPED_TRACE(values);
        const HeadlessRun run = runHeadless("1\n2\n100\n2\n4\n1\n" + values + "\nx1\n6\n");
        EXPECT_EQ(run.status, 0);
        ASSERT_EQ(graphicsSnapshots(run).size(), 1u);
    }
}

}  // namespace
}  // namespace mixchart::testing
