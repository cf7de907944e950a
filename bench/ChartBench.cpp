// The heaviest chart drawn into the raster, and the PNG of the finished chart.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "BenchSupport.h"
#include "chart/Chart.h"
#include "output/PngWriter.h"
#include "platform/PrinterDevice.h"

namespace mixchart::bench {
namespace {

constexpr int requiredLines = 300;

int linesDrawn(const ProgramState& state) {
    return static_cast<int>(chartLines(describeMixer(state), chartAxesOf(state)).size());
}

// The chart's drawing list, replayed onto the graphics screen, as runChart draws it.
void drawChartOnScreen(const ProgramState& state, Console& console) {
    const DrawingList chart = drawChart(state);
    console.enterGraphicsMode();
    console.draw(chart);
}

// Captions, frame, grid, filter outlines, the sweep with its labels and legend; no PNG.
void HeaviestChart(benchmark::State& bench) {
    ProgramState state = stateAfterKeys(heaviestChartKeys);
    NullDevice device;
    PrinterDevice printer("/dev/null");
    Console console{device, printer, chartFont()};
    drawChartOnScreen(state, console);
    if (linesDrawn(state) < requiredLines) {
        bench.SkipWithError("fewer than 300 lines cross the frame");
        return;
    }
    for (auto _ : bench) {
        drawChartOnScreen(state, console);
        benchmark::DoNotOptimize(console.raster().data());
    }
    bench.counters["lines"] = linesDrawn(state);
}
BENCHMARK(HeaviestChart)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

// The same chart with every product (N, M), sums, harmonics and feedthrough included.
void HeaviestChartAllProducts(benchmark::State& bench) {
    ProgramState state = stateAfterKeys(heaviestChartKeys);
    state.allProducts = true;
    NullDevice device;
    PrinterDevice printer("/dev/null");
    Console console{device, printer, chartFont()};
    if (linesDrawn(state) <= 380) {
        bench.SkipWithError("the complete set draws no more lines than the designed one");
        return;
    }
    for (auto _ : bench) {
        drawChartOnScreen(state, console);
        benchmark::DoNotOptimize(console.raster().data());
    }
    bench.counters["lines"] = linesDrawn(state);
}
BENCHMARK(HeaviestChartAllProducts)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

// The finished chart written as a PNG file, in memory (the program's own figure) or on the disk
// (the same plus the file system's).
void ChartPng(benchmark::State& bench, Storage storage) {
    ProgramState state = stateAfterKeys(heaviestChartKeys);
    NullDevice device;
    PrinterDevice printer("/dev/null");
    Console console{device, printer, chartFont()};
    drawChartOnScreen(state, console);
    const TempFile png("chart.png", storage);
    std::string error;
    for (auto _ : bench) {
        if (!writePng(console.raster(), png.path(), error)) {
            bench.SkipWithError(error.c_str());
            return;
        }
    }
    std::error_code ignored;
    bench.counters["png_bytes"] = static_cast<double>(std::filesystem::file_size(png.path(), ignored));
}
BENCHMARK_CAPTURE(ChartPng, memory, Storage::memory)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(ChartPng, disk, Storage::disk)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace mixchart::bench
