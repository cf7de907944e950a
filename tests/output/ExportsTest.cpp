// The exports' numbers, and the table and the chart as CSV and JSON.
#include "output/Exports.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "../model/MixerAnswers.h"
#include "output/ExportNumber.h"

namespace mixchart {
namespace {

using testing::FixedPort;
using testing::mixerOf;

std::string numberText(float value) {
    std::string out;
    appendNumber(out, value);
    return out;
}

TEST(ExportNumber, ShortestFormThatReadsBack) {
    const float infinity = std::numeric_limits<float>::infinity();
    const std::pair<float, const char*> cases[] = {
        {130, "130"},
        {-86.666664f, "-86.666664"},
        {0.1f, "0.1"},
        {-0.0f, "0"},
        {3.4028235e38f, "3.4028235e+38"},
        {infinity, "3.4028235e+38"},
        {-infinity, "-3.4028235e+38"},
        {1e-45f, "1e-45"},
        {2.5f, "2.5"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(numberText(value), text) << value;
    std::string out;
    appendNumber(out, 0.1);
    EXPECT_EQ(out, "0.1");
}

// Type 1, LO 100 fixed, orders 2 to 4, at 130 within 50: the worked example's four rows.
class WorkedExample : public ::testing::Test {
protected:
    MixerDescription mixer = mixerOf(1, FixedPort::lo, 100, 2, 4);
    std::vector<SpurTableRow> rows = spurTableRows(mixer, 130, 50);
};

TEST_F(WorkedExample, TableAsCsv) {
    EXPECT_EQ(tableCsv(mixer, rows),
              "n,m,offset,crossing,spur_freq,kind\n"
              "-2,2,-45,100,85,other\n"
              "-1,2,40,150,170,other\n"
              "1,-1,0,0,130,wanted\n"
              "2,-2,-15,100,115,half_if\n");
}

TEST_F(WorkedExample, TableAsJson) {
    const std::string json = tableJson(mixer, 130, 50, rows);
    EXPECT_EQ(json, R"({"mixer":{"type":1,"fixed":"lo","freq":100,"orders":[2,4],"products":"difference"},)"
                    R"("at":130,"delta":50,"rows":[)"
                    R"({"n":-2,"m":2,"offset":-45,"crossing":100,"spur_freq":85,"kind":"other"},)"
                    R"({"n":-1,"m":2,"offset":40,"crossing":150,"spur_freq":170,"kind":"other"},)"
                    R"({"n":1,"m":-1,"offset":0,"crossing":0,"spur_freq":130,"kind":"wanted"},)"
                    R"({"n":2,"m":-2,"offset":-15,"crossing":100,"spur_freq":115,"kind":"half_if"}]})"
                    "\n");
    const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(json);
    EXPECT_EQ(parsed["rows"].size(), 4u);
    EXPECT_EQ(parsed.begin().key(), "mixer");
}

TEST(ChartExports, LinesWithTheirEndsAndLetters) {
    // Type 1, LO 100 fixed, orders 2 to 3; axis 50 to 150, delta 50. (2, -1) has offset -F / 2:
    // it enters at the left edge at -25 and leaves at the bottom at F = 100.
    const MixerDescription mixer = mixerOf(1, FixedPort::lo, 100, 2, 3);
    const ChartAxes axes{.plotMinFreq = 50, .plotMaxFreq = 150, .plotCenterFreq = 100, .deltaLimit = 50};
    const std::vector<ChartLine> lines = chartLines(mixer, axes);
    const std::string csv = chartCsv(mixer, lines);
    EXPECT_EQ(csv.substr(0, csv.find('\n') + 1), "label,n,m,freq1,offset1,freq2,offset2,kind\n");
    std::string lastLine = "\n";
    lastLine += lineLabel(lines.size() - 1);
    lastLine += ",2,-1,50,-25,100,-50,other\n";
    EXPECT_NE(csv.find(lastLine), std::string::npos) << csv;
    EXPECT_NE(csv.find(",1,-1,50,0,150,0,wanted\n"), std::string::npos) << csv;

    const std::string plain = chartJson(mixer, axes, std::nullopt, lines);
    EXPECT_EQ(plain.find("\"filter\""), std::string::npos);
    EXPECT_EQ(plain.rfind(R"({"mixer":{"type":1,"fixed":"lo","freq":100,"orders":[2,3],"products":"difference"},)"
                          R"("sweep":[50,150],"delta":50,"lines":[{"label":"A",)",
                          0),
              0u)
        << plain;
    const std::string filtered = chartJson(mixer, axes, ChartFilters{100, {20, 60}}, lines);
    EXPECT_NE(filtered.find(R"("delta":50,"filter":{"center":100,"bw":[20,60]},"lines":)"), std::string::npos);
    const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(filtered);
    EXPECT_EQ(parsed["lines"].size(), lines.size());
}

TEST(ChartExports, EveryLetterIsAValidJsonString) {
    // Orders 2 to 20 across a wide axis: 380 lines, whose letters pass '\\' (code 92), '\x7f' and
    // the codes above 127, and end past 255.
    const MixerDescription mixer = mixerOf(1, FixedPort::lo, 100, 2, 20);
    const ChartAxes axes{.plotMinFreq = 50, .plotMaxFreq = 150, .plotCenterFreq = 100, .deltaLimit = 2000};
    const std::vector<ChartLine> lines = chartLines(mixer, axes);
    ASSERT_EQ(lines.size(), 380u);
    const nlohmann::json parsed = nlohmann::json::parse(chartJson(mixer, axes, std::nullopt, lines));
    EXPECT_EQ(parsed["lines"][27]["label"], "\\");
    EXPECT_EQ(parsed["lines"][190]["label"], "\u00a0");
    EXPECT_EQ(parsed["lines"][379]["label"], "");
    EXPECT_EQ(parsed["lines"][0]["n"], -19);
}

TEST(ChartExports, LettersFollowTheCodePage) {
    EXPECT_EQ(lineLabel(0), "A");
    EXPECT_EQ(lineLabel(25), "Z");
    EXPECT_EQ(lineLabel(62), "\u2302");   // code 127
    EXPECT_EQ(lineLabel(63), "\u00c7");   // code 128
    EXPECT_EQ(lineLabel(190), "\u00a0");  // code 255
    EXPECT_EQ(lineLabel(191), "");        // past 255 no letter is drawn
}

}  // namespace
}  // namespace mixchart
