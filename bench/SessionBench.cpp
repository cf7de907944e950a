// Whole headless sessions of the built program, as processes: wall time and peak memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"

extern char** environ;

namespace mixchart::bench {
namespace {

struct ProcessRun {
    bool succeeded = false;  // ended with status 0
    double seconds = 0;
};

// Starts a program with the arguments, its standard streams on /dev/null (standard output on a
// pipe that is read to its end, if asked; `report`, if given, as its descriptor 3), and waits
// for it.
ProcessRun runProcess(std::string program, const std::vector<std::string>& arguments, bool outputToPipe,
                      int report = -1) {
    std::vector<char*> argv;
    argv.push_back(program.data());
    std::vector<std::string> args = arguments;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t streams;
    posix_spawn_file_actions_init(&streams);
    posix_spawn_file_actions_addopen(&streams, 0, "/dev/null", O_RDONLY, 0);
    int output[2] = {-1, -1};
    if (outputToPipe && pipe2(output, O_CLOEXEC) == 0) {
        posix_spawn_file_actions_adddup2(&streams, output[1], 1);
    } else {
        posix_spawn_file_actions_addopen(&streams, 1, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&streams, 2, "/dev/null", O_WRONLY, 0);
    if (report >= 0) posix_spawn_file_actions_adddup2(&streams, report, 3);

    ProcessRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &streams, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&streams);
    if (output[1] >= 0) {
        close(output[1]);
        char buffer[65536];
        while (spawned == 0 && read(output[0], buffer, sizeof buffer) > 0) {}
        close(output[0]);
    }
    if (spawned != 0) return run;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

ProcessRun runProgram(const std::vector<std::string>& arguments, bool outputToPipe = false) {
    return runProcess(MIXCHART_PROGRAM, arguments, outputToPipe);
}

// The program's peak memory in KiB, from one more run through the launcher (see
// PeakLauncher.cpp); 0 when that run did not end with status 0.
long peakKibOf(const std::vector<std::string>& arguments, bool outputToPipe) {
    std::vector<std::string> launched{MIXCHART_PROGRAM};
    launched.insert(launched.end(), arguments.begin(), arguments.end());
    int report[2] = {-1, -1};
    if (pipe2(report, O_CLOEXEC) != 0) return 0;
    const ProcessRun run = runProcess(MIXCHART_PEAK_LAUNCHER, launched, outputToPipe, report[1]);
    close(report[1]);
    char text[32] = {};
    const ssize_t length = read(report[0], text, sizeof text - 1);
    close(report[0]);
    return run.succeeded && length > 0 ? std::atol(text) : 0;
}

// The floor of any command: a process that does nothing, started as the program is.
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

// The heaviest table (orders 2 to 20, all 380 rows) as a command, its CSV read from a pipe. Each
// iteration also runs /bin/true the same way, so that true_ratio, the ratio of the two medians,
// compares them under the same load.
void CommandHeaviestTableCsv(benchmark::State& bench) {
    const std::vector<std::string> table{"table", "--type", "1",       "--fixed", "lo=100",   "--orders", "2:20",
                                         "--at",  "150",    "--delta", "1000000", "--format", "csv"};
    std::vector<double> tableSeconds;
    std::vector<double> trueSeconds;
    for (auto _ : bench) {
        const ProcessRun run = runProgram(table, true);
        const ProcessRun floor = runTrue(true);
        if (!run.succeeded || !floor.succeeded) {
            bench.SkipWithError(run.succeeded ? "/bin/true did not end with status 0"
                                              : "the program did not end with status 0");
            return;
        }
        bench.SetIterationTime(run.seconds);
        tableSeconds.push_back(run.seconds);
        trueSeconds.push_back(floor.seconds);
    }
    bench.counters["true_ratio"] = median(tableSeconds) / median(trueSeconds);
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

}  // namespace
}  // namespace mixchart::bench
