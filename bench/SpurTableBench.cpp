// The heaviest spur table, formatted into the text screen.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <iterator>

#include "BenchSupport.h"
#include "analysis/Analysis.h"
#include "model/SpurTable.h"
#include "platform/PrinterDevice.h"

namespace mixchart::bench {
namespace {

constexpr int allSpurRows = 380;
constexpr int noteLines = 3;  // the empty line and the two notes after the rows

// The rows the table lists, counted on the printer, where they do not scroll away.
int rowsListed(ProgramState state) {
    const TempFile printer("table.txt");
    NullDevice device;
    {
        PrinterDevice sink(printer.path());
        Console console{device, sink};
        printSpurTable(state, console, Destination::printer);
    }
    std::ifstream file(printer.path(), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    int lines = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
    return lines - noteLines;
}

// The rows, the notes and the re-run question, answered at once by the null device's Enter.
void HeaviestSpurTable(benchmark::State& bench) {
    ProgramState state = stateAfterKeys(heaviestTableKeys);
    const int rows = rowsListed(state);
    if (rows != allSpurRows) {
        bench.SkipWithError("the table does not list all 380 rows");
        return;
    }
    NullDevice device;
    PrinterDevice printer("/dev/null");
    Console console{device, printer};
    for (auto _ : bench) {
        printSpurTable(state, console, Destination::screen);
        benchmark::DoNotOptimize(&console.screen());
    }
    bench.counters["rows"] = rows;
}
BENCHMARK(HeaviestSpurTable)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

// The floor of the table on the screen: the same rows computed, each row's four numbers written
// with std::to_chars into a row of a 24-row grid that scrolls as a ring, with no print rules,
// masks or fields.
void HeaviestSpurTableFloor(benchmark::State& bench) {
    const ProgramState state = stateAfterKeys(heaviestTableKeys);
    const MixerDescription mixer = describeMixer(state);
    std::array<std::array<char, screenColumns>, printWindowRows> grid{};
    std::size_t top = 0;
    std::size_t rows = 0;
    for (auto _ : bench) {
        const std::vector<SpurTableRow> table = spurTableRows(mixer, state.analysisFreq, state.deltaLimit);
        rows = table.size();
        for (const SpurTableRow& row : table) {
            top = top + 1 < grid.size() ? top + 1 : 0;
            std::array<char, screenColumns>& cells = grid[top];
            cells.fill(' ');
            char* out = cells.data() + 5;
            out = std::to_chars(out, cells.data() + 12, row.product.n).ptr + 5;
            out = std::to_chars(out, cells.data() + 24, row.product.m).ptr + 5;
            out = std::to_chars(out, cells.data() + 48, row.offset, std::chars_format::fixed, 3).ptr + 5;
            std::to_chars(out, cells.data() + screenColumns, row.crossing, std::chars_format::fixed, 3);
        }
        benchmark::DoNotOptimize(grid.data());
    }
    if (rows != allSpurRows) bench.SkipWithError("the table does not list all 380 rows");
}
BENCHMARK(HeaviestSpurTableFloor)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace mixchart::bench
