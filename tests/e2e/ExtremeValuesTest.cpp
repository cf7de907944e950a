// Values at and beyond the ends of single precision through every screen: the program goes on,
// and every number it shows is one of its own formats (an overflowed result shows as the largest
// single, 3.402823E+38, never as "inf" or "nan").
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "HeadlessRun.h"

namespace mixchart::testing {
namespace {

struct Case {
    std::string name;
    std::string keys;
    bool chart;
};

// Conversion type, fixed choice and frequency, orders.
std::string mixer(const std::string& type, const std::string& fixed, const std::string& frequency,
                  const std::string& orders) {
    return type + "\n" + fixed + "\n" + frequency + "\n" + orders;
}

// Analysis on the screen, then back to the conversion-type menu and out.
std::string analysis(const std::string& frequency, const std::string& delta) {
    return "2\n" + frequency + "\n" + delta + "\n1\n3\n6\n";
}

// A chart with two filters, then back to the conversion-type menu and out.
std::string chart(const std::string& min, const std::string& max, const std::string& delta, const std::string& centre,
                  const std::string& bw1, const std::string& bw2) {
    return "1\n" + min + "\n" + max + "\n" + delta + "\n2\n" + centre + "\n" + bw1 + "\n" + bw2 + "\n\nx1\n6\n";
}

const Case cases[] = {
    {"largest values, products overflow", mixer("1", "2", "3.4E38", "2\n20\n") + analysis("3.4E38", "3.4E38"), false},
    {"negative largest", mixer("2", "1", "-3.4E38", "2\n20\n") + analysis("3.4E38", "3.4E38"), false},
    {"tiny values", mixer("3", "3", "1E-45", "2\n20\n") + analysis("1E-38", "1E-45"), false},
    {"fractional orders", mixer("4", "2", "1E-38", "2.5\n7.5\n") + analysis("-3.4E38", "3.4E38"), false},
    {"fixed input huge", mixer("5", "3", "3.4E38", "2\n3\n") + analysis("-3.4E38", "1E38"), false},
    {"chart over the whole range",
     mixer("1", "2", "3.4E38", "2\n20\n") + chart("-3.4E38", "3.4E38", "3.4E38", "3.4E38", "3.4E38", "-3.4E38"), true},
    {"chart of tiny values",
     mixer("1", "1", "1E-45", "2\n20\n") + chart("1E-45", "1E-38", "1E-45", "1E-40", "-1E30", "1E-45"), true},
    {"chart with zero delta", mixer("2", "2", "100", "2\n20\n") + chart("50", "150", "0", "100", "0", "20"), true},
    {"chart with negative delta", mixer("3", "3", "100", "2\n20\n") + chart("50", "150", "-1", "100", "1E38", "-20"),
     true},
    {"chart with far filters", mixer("1", "2", "100", "2\n4\n") + chart("50", "150", "1E-30", "1E30", "1E30", "3.4E38"),
     true},
    {"chart with huge fixed output",
     mixer("2", "1", "-3.4E38", "19\n20\n") + chart("-1E38", "1E38", "1E-38", "0", "0", "0"), true},
};

bool isPlainText(const std::string& row) {
    return std::all_of(row.begin(), row.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// "inf" or "nan" as a word of its own, in any case, as a C library would print a non-finite value.
bool showsNonFinite(const std::string& row) {
    static const std::regex word("(^|[^a-z])(inf|infinity|nan)([^a-z]|$)", std::regex::icase);
    return std::regex_search(row, word);
}

TEST(ExtremeValues, EveryScreenGoesOnWithNumbersInTheProgramsFormats) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HeadlessRun run = runHeadless(c.keys, {"--printer", "/dev/null"});
        EXPECT_EQ(run.status, 0);
        bool sawChart = false;
        for (const Snapshot& s : run.snapshots) {
            sawChart = sawChart || s.mode == "graphics";
            for (const std::string& row : s.rows) {
                EXPECT_FALSE(showsNonFinite(row)) << row;
                if (s.mode == "text") {
                    EXPECT_TRUE(isPlainText(row)) << row;
                }
            }
        }
        EXPECT_EQ(sawChart, c.chart);
    }
}

TEST(ExtremeValues, OverflowedResultsShowAsTheLargestSingle) {
    // Output 3.4E38 fixed, input axis -3.4E38 to 3.4E38: the LO at the left end, 6.8E38, is
    // beyond single precision, and so is the mean of the two ends.
    const HeadlessRun run = runHeadless(mixer("1", "1", "3.4E38", "2\n3\n") + "1\n-3.4E38\n3.4E38\n1\n0\n\nx1\n6\n");
    EXPECT_EQ(run.status, 0);
    ASSERT_GE(run.snapshots.size(), 4u);
    const Snapshot& chart = run.snapshots[run.snapshots.size() - 4];
    ASSERT_EQ(chart.mode, "graphics");
    EXPECT_EQ(chart.rows[24].substr(18, 14), " 3.402823E+38 ");
    EXPECT_EQ(chart.rows[24].substr(45, 14), " 3.402823E+38 ");
    EXPECT_EQ(chart.rows[22].substr(18, 10), "-3.4E+38  ");
}

}  // namespace
}  // namespace mixchart::testing
