// Many frequencies in one table run: the heaviest table at 10,000 frequencies as one process
// (--at @FILE, its CSV read from a pipe), the same frequencies as separate runs, and the floor of
// the batch: the same tables' rows computed and written as CSV in this process.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "model/SpurTable.h"
#include "output/Exports.h"

namespace mixchart::bench {
namespace {

constexpr std::size_t allSpurRows = 380;
constexpr std::size_t frequencyCount = 10000;
// The separate runs are timed for every this many-th frequency and scaled to all of them.
constexpr std::size_t separateRunStep = 100;
// The batch gives its result to standard output in parts of this size, as the program does.
constexpr std::size_t outputPart = std::size_t{1} << 18;

// The heaviest table's mixer (orders 2 to 20, the designed set: 380 rows) as the command takes
// it, before its --at.
const std::vector<std::string> heaviestTable = {"table",    "--type",   "1",          "--fixed",    "lo=100",
                                                "--orders", "2:20",     "--products", "difference", "--delta",
                                                "1000000",  "--format", "csv"};

// The workload, set up once: 10,000 frequencies from 50 to 189.986 in steps of 0.014, at each of
// which the table lists all 380 rows, as text and as numbers; what the batch and each separate
// run write, counted in bytes; and the file the batch reads them from.
struct Workload {
    std::vector<std::string> texts;
    std::vector<float> frequencies;
    MixerDescription mixer = describeMixer(stateAfterKeys(heaviestTableKeys));
    std::size_t batchBytes = 0;
    std::vector<std::size_t> separateBytes;  // by frequency
    bool complete = true;                    // every table lists all 380 rows
    std::string fileText;

    Workload() {
        const SpurTable table(mixer);
        std::vector<SpurTableRow> rows;
        TableBatchWriter batch(mixer, 1000000, TableForm::csv);
        std::string out;
        batch.begin(out);
        batchBytes = out.size();
        for (std::size_t i = 0; i < frequencyCount; ++i) {
            char text[16];
            const int thousandths = 50000 + 14 * static_cast<int>(i);
            std::snprintf(text, sizeof text, "%d.%03d", thousandths / 1000, thousandths % 1000);
            texts.emplace_back(text);
            fileText += texts.back() + '\n';
            frequencies.push_back(static_cast<float>(std::strtod(text, nullptr)));
            table.rowsAt(frequencies.back(), 1000000, rows);
            complete = complete && rows.size() == allSpurRows;
            out.clear();
            batch.table(out, frequencies.back(), rows);
            batchBytes += out.size();
            separateBytes.push_back(tableCsv(mixer, rows).size());
        }
    }
};

const Workload& workload() {
    static const Workload loaded;
    return loaded;
}

// The file of frequencies, for as long as the benchmarks run.
const std::string& frequencyFile() {
    static const TempFile file("frequencies.txt", workload().fileText);
    return file.path();
}

// The program with the arguments, its standard output read from a pipe.
ProcessRun runCommand(const std::vector<std::string>& arguments) {
    return runProcess(MIXCHART_PROGRAM, arguments, true);
}

std::vector<std::string> withAt(const std::string& at) {
    std::vector<std::string> arguments = heaviestTable;
    arguments.insert(arguments.end(), {"--at", at});
    return arguments;
}

// The batch as a process: its time, or nothing (with the benchmark's error set) when it did not
// write the 10,000 tables.
std::optional<double> batchSeconds(benchmark::State& bench) {
    const ProcessRun run = runCommand(withAt("@" + frequencyFile()));
    if (!run.succeeded || run.outputBytes != workload().batchBytes) {
        bench.SkipWithError("the batch did not write the 10,000 tables");
        return std::nullopt;
    }
    return run.seconds;
}

bool workloadReady(benchmark::State& bench) {
    if (workload().complete) return true;
    bench.SkipWithError("a table does not list all 380 rows");
    return false;
}

// The 10,000 tables through --at @FILE, as one process.
void TableBatchProcess(benchmark::State& bench) {
    if (!workloadReady(bench)) return;
    for (auto _ : bench) {
        const std::optional<double> seconds = batchSeconds(bench);
        if (!seconds) return;
        bench.SetIterationTime(*seconds);
    }
    bench.counters["output_MiB"] = static_cast<double>(workload().batchBytes) / (1 << 20);
}
BENCHMARK(TableBatchProcess)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The work the batch cannot avoid: the same tables' rows computed from the mixer set up once and
// written as CSV into a string, taken in parts as the program takes them.
void TableBatchFloor(benchmark::State& bench) {
    if (!workloadReady(bench)) return;
    const Workload& work = workload();
    const SpurTable table(work.mixer);
    std::vector<SpurTableRow> rows;
    std::string out;
    out.reserve(outputPart + outputPart / 2);
    std::size_t bytes = 0;
    for (auto _ : bench) {
        TableBatchWriter batch(work.mixer, 1000000, TableForm::csv);
        bytes = 0;
        out.clear();
        batch.begin(out);
        for (const float at : work.frequencies) {
            table.rowsAt(at, 1000000, rows);
            batch.table(out, at, rows);
            if (out.size() >= outputPart) {
                bytes += out.size();
                benchmark::DoNotOptimize(out.data());
                out.clear();
            }
        }
        bytes += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    if (bytes != work.batchBytes) bench.SkipWithError("the floor did not write the 10,000 tables");
}
BENCHMARK(TableBatchFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// The same 10,000 tables as separate runs, one --at each: every 100th frequency is run and the
// time scaled to all of them. The batch is run in the same iteration, so that the ratio of the
// two sees the same load on the machine.
void TableSeparateRuns(benchmark::State& bench) {
    if (!workloadReady(bench)) return;
    const Workload& work = workload();
    double ratio = 0;
    for (auto _ : bench) {
        double seconds = 0;
        for (std::size_t i = 0; i < frequencyCount; i += separateRunStep) {
            const ProcessRun run = runCommand(withAt(work.texts[i]));
            if (!run.succeeded || run.outputBytes != work.separateBytes[i]) {
                bench.SkipWithError("a separate run did not write its table");
                return;
            }
            seconds += run.seconds;
        }
        seconds *= static_cast<double>(separateRunStep);
        const std::optional<double> batch = batchSeconds(bench);
        if (!batch) return;
        bench.SetIterationTime(seconds);
        ratio = seconds / *batch;
    }
    bench.counters["batch_ratio"] = ratio;
}
BENCHMARK(TableSeparateRuns)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace mixchart::bench
