// The heaviest spur table, formatted into the text screen.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>

#include "BenchSupport.h"
#include "analysis/Analysis.h"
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

}  // namespace
}  // namespace mixchart::bench
