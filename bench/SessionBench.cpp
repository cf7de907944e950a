// Whole headless sessions of the built program, as processes: wall time and peak memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"

namespace mixchart::bench {
namespace {

ProcessRun runProgram(const std::vector<std::string>& arguments, bool outputToPipe = false) {
    return runProcess(MIXCHART_PROGRAM, arguments, outputToPipe);
}

// The floor of any command: a process that does nothing, linked as the program is (a static
// PIE), started as the program is; and /bin/true, a dynamic one, beside it.
ProcessRun runDoNothing(bool outputToPipe) { return runProcess(MIXCHART_DO_NOTHING, {}, outputToPipe); }
ProcessRun runTrue(bool outputToPipe) { return runProcess("/bin/true", {}, outputToPipe); }

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void timeSessions(benchmark::State& bench, const std::vector<std::string>& arguments, bool outputToPipe = false) {
    for (auto _ : bench) {
        const ProcessRun run = runProgram(arguments, outputToPipe);
        if (!run.succeeded) {
            bench.SkipWithError("the program did not end with status 0");
            return;
        }
        bench.SetIterationTime(run.seconds);
    }
    const long peakKib = peakKibOf(arguments, outputToPipe);
    if (peakKib == 0) bench.SkipWithError("the program's peak memory could not be measured");
    bench.counters["peak_rss_KiB"] = static_cast<double>(peakKib);
}

// Started, drawn to the conversion menu, answered 6, ended.
void SessionMenuAndExit(benchmark::State& bench) {
    const TempFile keys("exit.keys", "6\n");
    timeSessions(bench, {"--keys", keys.path()});
}
BENCHMARK(SessionMenuAndExit)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// The heaviest chart from the menus, saved as a PNG; any key leaves it, 1 returns to the menu
// and 6 ends the program.
void SessionHeaviestChart(benchmark::State& bench) {
    const TempFile keys("chart.keys", std::string(heaviestChartKeys) + "x1\n6\n");
    const TempFile png("session-chart.png");
    timeSessions(bench, {"--keys", keys.path(), "--save-chart", png.path()});
    std::error_code error;
    const auto pngBytes = std::filesystem::file_size(png.path(), error);
    if (error || pngBytes == 0) bench.SkipWithError("no chart was saved");
}
BENCHMARK(SessionHeaviestChart)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// The heaviest table (orders 2 to 20, every product, as the commands take them: 399 rows) as a
// command, its CSV read from a pipe. Each iteration also runs the do-nothing program the same
// way, so that floor_ratio, the ratio of the two medians, compares them under the same load.
void CommandHeaviestTableCsv(benchmark::State& bench) {
    const std::vector<std::string> table{"table", "--type", "1",       "--fixed", "lo=100",   "--orders", "2:20",
                                         "--at",  "150",    "--delta", "1000000", "--format", "csv"};
    std::vector<double> tableSeconds;
    std::vector<double> trueSeconds;
    for (auto _ : bench) {
        const ProcessRun run = runProgram(table, true);
        const ProcessRun floor = runDoNothing(true);
        if (!run.succeeded || !floor.succeeded) {
            bench.SkipWithError(run.succeeded ? "the do-nothing program did not end with status 0"
                                              : "the program did not end with status 0");
            return;
        }
        bench.SetIterationTime(run.seconds);
        tableSeconds.push_back(run.seconds);
        trueSeconds.push_back(floor.seconds);
    }
    bench.counters["floor_ratio"] = median(tableSeconds) / median(trueSeconds);
    bench.counters["peak_rss_KiB"] = static_cast<double>(peakKibOf(table, true));
}
BENCHMARK(CommandHeaviestTableCsv)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// /bin/true started as the table command is, its standard output on a pipe read to its end: what
// starting any process costs here.
void TrueProcess(benchmark::State& bench) {
    for (auto _ : bench) {
        const ProcessRun run = runTrue(true);
        if (!run.succeeded) {
            bench.SkipWithError("/bin/true did not end with status 0");
            return;
        }
        bench.SetIterationTime(run.seconds);
    }
}
BENCHMARK(TrueProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Repetitions(10)->ReportAggregatesOnly(true);

// The do-nothing program linked as mixchart is, started the same way: the floor of a command.
void DoNothingProcess(benchmark::State& bench) {
    for (auto _ : bench) {
        const ProcessRun run = runDoNothing(true);
        if (!run.succeeded) {
            bench.SkipWithError("the do-nothing program did not end with status 0");
            return;
        }
        bench.SetIterationTime(run.seconds);
    }
}
BENCHMARK(DoNothingProcess)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace mixchart::bench
