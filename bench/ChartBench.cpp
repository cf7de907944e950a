// The heaviest chart drawn into the raster, and the PNG of the finished chart.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <variant>
#include <vector>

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

// The floor of HeaviestChart's drawing: the work that no skipping of text can remove. The raster
// and the text cleared, then the lines and boxes drawn as the raster draws them, with each cell of
// text that the finished chart shows stamped once, in drawing order. The cells are found
// beforehand: the text runs cut to the cells that no later run stamps again. The chart's drawing
// list is built before (its building is HeaviestChartBuild).
void HeaviestChartFloor(benchmark::State& bench) {
    const ProgramState state = stateAfterKeys(heaviestChartKeys);
    const DrawingList chart = drawChart(state);
    DrawingList shown;
    const std::vector<RowCells> visible = visibleTextCells(chart, ScrollEffect::movesText);
    std::size_t nextRun = 0;
    for (const DrawingStep& step : chart.steps) {
        const auto* run = std::get_if<TextStep>(&step);
        if (run == nullptr) {
            if (std::holds_alternative<ScrollStep>(step)) return bench.SkipWithError("the chart scrolls its text");
            shown.steps.push_back(step);
            continue;
        }
        const RowCells& cells = visible[nextRun++];
        for (int i = 0; i < static_cast<int>(run->bytes.size()); ++i) {
            if ((cells & RowCells::span(run->column + i, 1)).none()) continue;
            auto* last = shown.steps.empty() ? nullptr : std::get_if<TextStep>(&shown.steps.back());
            if (last != nullptr && last->row == run->row &&
                last->column + static_cast<int>(last->bytes.size()) == run->column + i) {
                last->bytes += run->bytes[static_cast<std::size_t>(i)];
            } else {
                shown.steps.emplace_back(TextStep{run->row, run->column + i, run->bytes.substr(i, 1)});
            }
        }
    }
    const Font8x14& font = chartFont();
    Raster raster;
    TextScreen text;
    GraphicsScreen graphics(raster);
    const auto drawShown = [&] {
        raster.clear();
        text.clear();
        graphics.clearWindow();
        for (const DrawingStep& step : shown.steps) {
            std::visit(Overloaded{
                           [&](const WindowStep& w) { graphics.setWindow(w.x1, w.y1, w.x2, w.y2); },
                           [&](const LineStep& l) { graphics.drawLine(l.ax, l.ay, l.bx, l.by, l.pattern); },
                           [&](const BoxStep& b) { graphics.drawBox(b.ax, b.ay, b.bx, b.by, b.pattern); },
                           [&](const FillStep&) {},  // a chart fills nothing
                           [&](const TextStep& t) {
                               text.write(t.row, t.column, t.bytes);
                               raster.stampText(t.row, t.column, t.bytes, font);
                           },
                           [&](const ScrollStep&) {},
                       },
                       step);
        }
    };
    // The floor draws the chart itself: the same pixels and text as the program's drawing.
    NullDevice device;
    PrinterDevice printer("/dev/null");
    Console console{device, printer, font};
    drawChartOnScreen(state, console);
    drawShown();
    text.setCursor(console.screen().row(), console.screen().column());
    if (raster != console.raster() || text != console.screen()) {
        return bench.SkipWithError("the floor's drawing is not the chart's");
    }
    for (auto _ : bench) {
        drawShown();
        benchmark::DoNotOptimize(raster.data());
    }
    std::size_t glyphs = 0;
    for (const DrawingStep& step : shown.steps) {
        if (const auto* t = std::get_if<TextStep>(&step)) glyphs += t->bytes.size();
    }
    bench.counters["glyphs"] = static_cast<double>(glyphs);
}
BENCHMARK(HeaviestChartFloor)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

// What HeaviestChart does besides drawing: the chart computed and recorded as its drawing list
// (drawChart), the list dropped.
void HeaviestChartBuild(benchmark::State& bench) {
    const ProgramState state = stateAfterKeys(heaviestChartKeys);
    for (auto _ : bench) benchmark::DoNotOptimize(drawChart(state));
}
BENCHMARK(HeaviestChartBuild)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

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
