// The finished chart of each fixed case, pinned: the raster (drawn without a font, so that every
// printed cell is a blank box and the pixels do not depend on the font installed) and the text
// over it, each as a hash. A failure prints the chart as braille with its text, to be compared
// by eye with a chart drawn by the program.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "../console/ScriptedDevice.h"
#include "app/MainLoop.h"
#include "console/Cp437.h"
#include "console/ProgramTermination.h"
#include "platform/Braille.h"

#include <vector>

namespace mixchart {
namespace {

std::uint64_t fnv1a(const std::uint8_t* bytes, std::size_t size, std::uint64_t hash = 14695981039346656037ull) {
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

std::string hex(std::uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// The first chart the program finishes: what was on the display, and the drawing that drew it.
struct FinishedChart {
    Raster raster;
    TextScreen text;
    DrawingList drawing;
};

class ChartCapture final : public Device {
public:
    explicit ChartCapture(std::string keys) : keys_(std::move(keys)) {}

    void chartFinished(const DrawingList& drawing, const Display& display) override {
        if (!chart) chart = FinishedChart{display.raster, display.text, drawing};
    }
    Key readKey(const Display&) override {
        for (;;) {
            if (next_ >= keys_.size()) throw ProgramTermination{exitStatus::keysExhausted};
            if (const std::optional<Key> key = decoder_.character(static_cast<unsigned char>(keys_[next_++]))) {
                return *key;
            }
        }
    }

    std::optional<FinishedChart> chart;

private:
    std::string keys_;
    std::size_t next_ = 0;
    KeyDecoder decoder_;
};

std::optional<FinishedChart> chartAfterKeys(const std::string& keys) {
    ChartCapture device(keys);
    testing::PrinterSink printer;
    Console console{device, printer};
    ProgramState state;
    try {
        runMainLoop(state, console);
    } catch (const ProgramTermination&) {}
    return device.chart;
}

// The chart as the terminal shows it: printed characters, otherwise braille of the cell.
std::string asBraille(const FinishedChart& chart) {
    std::string out;
    for (int row = 1; row <= screenRows; ++row) {
        for (int column = 1; column <= screenColumns; ++column) {
            const unsigned char code = chart.text.at(row, column);
            appendUtf8(out, code != ' ' ? cp437ToUnicode(code) : brailleForCell(chart.raster, row, column));
        }
        out += '\n';
    }
    return out;
}

struct GoldenCase {
    const char* name;
    const char* keys;  // from the conversion-type menu to the Enter that starts the plot
    const char* rasterHash;
    const char* textHash;
};

// Each fixed case with one filter and with two; orders 2 to 7, so that lines cross each edge.
const GoldenCase goldenCases[] = {
    {"fixed output, one filter", "1\n1\n30\n2\n7\n1\n100\n200\n50\n1\n150\n20\n\n", "a9efaf12bacedcbc",
     "ebbf1cbc9d7ef79e"},
    // Its sweep spans 0: the constant offsets (1, -1) and (2, -2), outside the window, draw nothing.
    {"fixed output, two filters", "2\n1\n30\n2\n7\n1\n-20\n180\n40\n2\n100\n20\n60\n\n", "02f28b231b8e8132",
     "38ea7a759968a266"},
    {"fixed LO down, one filter", "2\n2\n100\n2\n7\n1\n20\n80\n30\n1\n50\n10\n\n", "2d1d1989b5f7a4bb",
     "ec01ae9461a52304"},
    {"fixed LO down, two filters", "1\n2\n100\n2\n7\n1\n50\n150\n50\n2\n100\n20\n60\n\n", "fb1838c494901ecb",
     "8a17c81f844d3356"},
    {"fixed LO up, one filter", "4\n2\n100\n2\n7\n1\n100\n300\n100\n1\n200\n50\n\n", "f051fbbde98b6c43",
     "01f93d4b5f0371f4"},
    {"fixed LO up, two filters", "3\n2\n500\n2\n7\n1\n300\n450\n80\n2\n400\n30\n90\n\n", "267e5b566a99e3b1",
     "a45d9dff32ff7887"},
    {"fixed input, one filter", "5\n3\n70\n2\n7\n1\n100\n300\n60\n1\n170\n40\n\n", "27c94c4f9fe86f4e",
     "374566caedb13cad"},
    {"fixed input, two filters", "3\n3\n100\n2\n7\n1\n-150\n150\n75\n2\n0\n25\n110\n\n", "0f15150c6ea5b5d9",
     "f27497efc7594a4e"},
};

TEST(ChartGolden, EachFixedCaseDrawsAsPinned) {
    for (const GoldenCase& c : goldenCases) {
        SCOPED_TRACE(c.name);
        const std::optional<FinishedChart> chart = chartAfterKeys(c.keys);
        ASSERT_TRUE(chart) << "no finished chart";
        const std::string rasterHash = hex(fnv1a(chart->raster.data(), rasterWidth * rasterHeight));
        std::string rows;
        for (int row = 1; row <= screenRows; ++row) rows += chart->text.rowText(row) + '\n';
        const std::string textHash = hex(fnv1a(reinterpret_cast<const std::uint8_t*>(rows.data()), rows.size()));
        EXPECT_EQ(rasterHash, c.rasterHash) << asBraille(*chart);
        EXPECT_EQ(textHash, c.textHash) << rows;

        // The drawing alone, replayed onto a raster and a text screen of its own, is that chart.
        Raster raster;
        TextScreen text;
        GraphicsScreen graphics(raster);
        replayDrawing(chart->drawing, graphics, raster, text, Font8x14{});
        EXPECT_TRUE(raster == chart->raster);
        EXPECT_TRUE(text == chart->text);
    }
}

// A step as a letter: W window, B box, G grid line, F filter outline, S spur line, T text.
char letterOf(const DrawingStep& step) {
    if (std::holds_alternative<WindowStep>(step)) return 'W';
    if (std::holds_alternative<TextStep>(step)) return 'T';
    if (std::holds_alternative<ScrollStep>(step)) return 'X';
    if (std::holds_alternative<FillStep>(step)) return '?';  // a chart fills nothing
    const LineKind kind =
        std::holds_alternative<BoxStep>(step) ? std::get<BoxStep>(step).kind : std::get<LineStep>(step).kind;
    if (std::holds_alternative<BoxStep>(step)) return kind == LineKind::frame ? 'B' : '?';
    switch (kind) {
    case LineKind::grid: return 'G';
    case LineKind::filterOutline: return 'F';
    case LineKind::spurLine: return 'S';
    case LineKind::frame:
    case LineKind::marginCurve:
    case LineKind::zoneMark:
    case LineKind::zoneFill: break;  // a chart draws none
    }
    return '?';
}

TEST(ChartDrawing, StepsOfAKnownChart) {
    // Type 1, LO 100 fixed, orders 2 to 4; axis 50 to 150, delta 50, one filter of centre 100
    // and bandwidth 20.
    const std::optional<FinishedChart> chart = chartAfterKeys("1\n2\n100\n2\n4\n1\n50\n150\n50\n1\n100\n20\n\n");
    ASSERT_TRUE(chart);
    const std::vector<DrawingStep>& steps = chart->drawing.steps;
    std::string kinds;
    for (const DrawingStep& step : steps) kinds += letterOf(step);
    // 27 caption runs (16 captions, the four letters of SPUR and five of DELTA, N and M),
    // the window, the frame, 18 grid lines, 4 outline lines, then each spur line and its two end
    // labels and legend entry.
    EXPECT_EQ(
        kinds, std::string(27, 'T') + "WB" + std::string(18, 'G') + "FFFF" + [] {
            std::string lines;
            for (int i = 0; i < 9; ++i) lines += "STTT";
            return lines;
        }());

    std::vector<std::pair<int, int>> products;
    for (const DrawingStep& step : steps) {
        if (const auto* line = std::get_if<LineStep>(&step); line && line->kind == LineKind::spurLine) {
            products.emplace_back(line->n, line->m);
        }
    }
    EXPECT_EQ(products, (std::vector<std::pair<int, int>>{
                            {-3, 1}, {-2, 1}, {-2, 2}, {-1, 1}, {-1, 2}, {1, -1}, {2, -2}, {2, -1}, {3, -1}}));

    // The grid: dotted verticals from their lower ends, then dashed horizontals from their left ends.
    const auto& firstGrid = std::get<LineStep>(steps[29]);
    EXPECT_EQ(firstGrid.pattern, 0xF0F0);
    EXPECT_EQ(firstGrid.ay, 0);
    EXPECT_EQ(std::get<LineStep>(steps[38]).pattern, 0xFF00);
    // A statement is one run: the title, and the first legend entry after its line's end labels.
    const auto& title = std::get<TextStep>(steps[0]);
    EXPECT_EQ(title.row, 1);
    EXPECT_EQ(title.column, 35);
    EXPECT_EQ(title.bytes, "DOWNCONVERTER: Fin>LO>Fout");
    const auto& legend = std::get<TextStep>(steps[54]);
    EXPECT_EQ(legend.row, 2);
    EXPECT_EQ(legend.column, 1);
    EXPECT_EQ(legend.bytes, "A -3  +1");
    EXPECT_EQ(std::get<TextStep>(steps[52]).bytes, "A");
}

}  // namespace
}  // namespace mixchart
