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
#include "console/ProgramTermination.h"
#include "platform/Braille.h"
#include "platform/Cp437.h"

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

// The chart on screen when the program first waits for a key in graphics mode.
struct FinishedChart {
    Raster raster;
    TextScreen text;
};

class ChartCapture final : public Device {
public:
    explicit ChartCapture(std::string keys) : keys_(std::move(keys)) {}

    void waitBegins(WaitKind kind, const Display& display) override {
        if (kind == WaitKind::key && display.mode == ScreenMode::graphics && !chart) {
            chart = FinishedChart{display.raster, display.text};
        }
    }
    Key readKey(const Display&) override {
        for (;;) {
            if (next_ >= keys_.size()) throw ProgramTermination{exitStatus::keysExhausted};
            if (const std::optional<Key> key = decoder_.character(static_cast<unsigned char>(keys_[next_++]))) {
                return *key;
            }
        }
    }
    void beep() override {}
    void pause(int) override {}
    void discardTypeahead() override {}
    void programEnds(int, const Display&) override {}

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
    {"fixed output, two filters", "2\n1\n30\n2\n7\n1\n-20\n180\n40\n2\n100\n20\n60\n\n", "9da9eac6233130a2",
     "3f010dbb0f618899"},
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
    }
}

}  // namespace
}  // namespace mixchart
