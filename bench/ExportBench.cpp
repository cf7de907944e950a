// The writers: the heaviest table as CSV and JSON, the heaviest chart as SVG.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "chart/Chart.h"
#include "output/Exports.h"
#include "output/SvgWriter.h"

namespace mixchart::bench {
namespace {

constexpr std::size_t allSpurRows = 380;

struct HeaviestTable {
    ProgramState state = stateAfterKeys(heaviestTableKeys);
    MixerDescription mixer = describeMixer(state);
    std::vector<SpurTableRow> rows = spurTableRows(mixer, state.analysisFreq, state.deltaLimit);
};

void TableCsv(benchmark::State& bench) {
    const HeaviestTable table;
    if (table.rows.size() != allSpurRows) return bench.SkipWithError("the table does not list all 380 rows");
    for (auto _ : bench) benchmark::DoNotOptimize(tableCsv(table.mixer, table.rows));
}
BENCHMARK(TableCsv)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

void TableJson(benchmark::State& bench) {
    const HeaviestTable table;
    if (table.rows.size() != allSpurRows) return bench.SkipWithError("the table does not list all 380 rows");
    for (auto _ : bench) {
        benchmark::DoNotOptimize(tableJson(table.mixer, table.state.analysisFreq, table.state.deltaLimit, table.rows));
    }
}
BENCHMARK(TableJson)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

// The heaviest chart's drawing list written as SVG.
void ChartSvg(benchmark::State& bench) {
    const DrawingList chart = drawChart(stateAfterKeys(heaviestChartKeys));
    std::size_t bytes = 0;
    for (auto _ : bench) {
        const std::string svg = chartSvg(chart);
        bytes = svg.size();
        benchmark::DoNotOptimize(svg.data());
    }
    bench.counters["svg_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(ChartSvg)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace mixchart::bench
