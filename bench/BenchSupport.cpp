/*
 * Builds the workloads the benchmarks time and measures other programs from outside. States come
 * from the program's own dialogs fed with scripted keys, and scan plans from exact forms turned
 * into doubles once. Child processes all go through runProcess, which sets up their streams,
 * drains the output pipe and then waits; peakKibOf adds a second pipe on which a launcher reports.
 * A workload that cannot be built ends the whole program, while a child that fails is only
 * reported in the result.
 */
#include "BenchSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "app/MainLoop.h"
#include "console/Console.h"
#include "console/ProgramTermination.h"
#include "model/ExactForms.h"
#include "platform/HeadlessDevice.h"
#include "platform/PrinterDevice.h"
#include "platform/PsfFont.h"

// POSIX leaves this declaration to the program; posix_spawn gets it so that the child inherits the
// environment.
extern char** environ;

namespace mixchart::bench {

// The script has to end where the program waits for another key: running out of keys is the one
// accepted ending, and any other status means the dialogs took a different path from the one
// intended.
ProgramState stateAfterKeys(std::string_view keys) {
    std::FILE* discard = std::fopen("/dev/null", "w");
    if (discard == nullptr) setupFailed("cannot open /dev/null");
    HeadlessDevice device{std::string(keys), discard, discard};
    PrinterDevice printer("/dev/null");
    Console console{device, printer};
    ProgramState state;
    const int status = runProgram(state, console, device);
    std::fclose(discard);
    if (status != exitStatus::keysExhausted) setupFailed("the key script did not stop at a prompt");
    return state;
}

const Font8x14& chartFont() {
    // Loaded on the first call and kept until exit, so the reference stays valid and later calls
    // cost no file access.
    static const Font8x14 font = [] {
        FontResult loaded = loadChartFont(std::nullopt);
        if (!loaded.font) setupFailed(loaded.error);
        return *loaded.font;
    }();
    return font;
}

namespace {

std::filesystem::path directoryFor(Storage storage) {
    std::error_code ignored;
    // With the error_code overload a failing lookup counts as "no such directory" instead of
    // throwing, and the temporary directory is used.
    if (storage == Storage::memory && std::filesystem::is_directory("/dev/shm", ignored)) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

}  // namespace

// Only composes the path and creates nothing. The process id keeps two runs at the same time
// apart: process 4321 and "chart.png" give mixchart-bench-4321-chart.png. Within one process,
// equal names in the same storage share a file.
TempFile::TempFile(std::string_view name, Storage storage)
    : path_(
          (directoryFor(storage) / ("mixchart-bench-" + std::to_string(getpid()) + "-" + std::string(name))).string()) {
}

TempFile::TempFile(std::string_view name, std::string_view contents) : TempFile(name) {
    std::ofstream file(path_, std::ios::binary | std::ios::trunc);
    file.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    if (!file) setupFailed("cannot write " + path_);
}

TempFile::~TempFile() {
    // A destructor must not throw, and the file may not exist if nothing was written.
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

void setupFailed(const std::string& message) {
    std::fprintf(stderr, "mixchart_bench: %s\n", message.c_str());
    // Differs from the 1 of a failed benchmark. std::exit still destroys static objects, such as a
    // static TempFile, but not the locals of the callers.
    std::exit(2);
}

ProcessRun runProcess(std::string program, const std::vector<std::string>& arguments, bool outputToPipe, int report) {
    std::vector<char*> argv;
    argv.push_back(program.data());
    std::vector<std::string> args = arguments;
    // posix_spawn takes pointers to non-const characters, hence the copies. `args` must not change
    // from here on, or the pointers in argv would dangle.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t streams;
    posix_spawn_file_actions_init(&streams);
    posix_spawn_file_actions_addopen(&streams, 0, "/dev/null", O_RDONLY, 0);
    int output[2] = {-1, -1};
    // Close-on-exec keeps both pipe ends out of the child; the copy made on descriptor 1 does not
    // inherit the flag and stays open. If no pipe can be made, the output goes to /dev/null and
    // outputBytes stays 0.
    if (outputToPipe && pipe2(output, O_CLOEXEC) == 0) {
        posix_spawn_file_actions_adddup2(&streams, output[1], 1);
    } else {
        posix_spawn_file_actions_addopen(&streams, 1, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&streams, 2, "/dev/null", O_WRONLY, 0);
    if (report >= 0) posix_spawn_file_actions_adddup2(&streams, report, 3);

    ProcessRun run;
    // Started before the spawn and read after the wait, so the time covers starting the process,
    // its work and its end.
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &streams, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&streams);
    if (output[1] >= 0) {
        // The parent's write end has to go before the loop, or read would wait forever for an end
        // of file.
        close(output[1]);
        static char buffer[65536];
        // Drained before waitpid, because a child that fills the pipe blocks until someone reads.
        // The bytes are counted and dropped.
        for (ssize_t got; spawned == 0 && (got = read(output[0], buffer, sizeof buffer)) > 0;) {
            run.outputBytes += static_cast<std::size_t>(got);
        }
        close(output[0]);
    }
    if (spawned != 0) return run;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A child ended by a signal has no exit status and does not count as succeeded.
    run.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

double solvePlanTimed(benchmark::State& bench, const MixerDescription& mixer, const PlanInputs& inputs) {
    std::size_t zones = 0, pieces = 0;
    // One clock around the whole loop, divided by the iterations, gives the mean time; the
    // counters hold the sizes of the last solution.
    const auto start = std::chrono::steady_clock::now();
    std::int64_t iterations = 0;
    for (auto _ : bench) {
        const Plan solved = solvePlan(mixer, inputs);
        zones = solved.zones.size();
        pieces = solved.margin.size();
        benchmark::DoNotOptimize(solved.zones.data());
        ++iterations;
    }
    bench.counters["zones"] = static_cast<double>(zones);
    bench.counters["pieces"] = static_cast<double>(pieces);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
           static_cast<double>(iterations);
}

// In each pair, index 0 is the factor of F and index 1 that of P. The products keep the order in
// which they are visited.
ScanPlan ScanPlan::of(const MixerDescription& mixer, const PlanInputs& plan) {
    ScanPlan scan;
    const exact::WantedPlan<Rational> wanted = exact::WantedPlan<Rational>::of(mixer);
    const auto in = wanted.input(), lo = wanted.lo(), out = wanted.output();
    exact::forEachCountedProduct(mixer, exact::wholeOrdersOf(plan.minOrder, plan.maxOrder), [&](SpurProduct p) {
        if (isBirdie(mixer.side, p)) {
            const double m = std::abs(p.m);
            // With Flo = F + P, Fout = P and M = -2, this gives hF = 2*1 - 0 = 2 and hP = 2*1 - 1
            // = 1.
            scan.products.push_back(
                {p, true, 0, 0, m * lo[0].get_d() - out[0].get_d(), m * lo[1].get_d() - out[1].get_d()});
            return;
        }
        const auto fx = wanted.spur(p);
        scan.products.push_back({p, false, fx[0].get_d(), fx[1].get_d(), 0, 0});
    });
    for (const auto& [a, b] : plan.sweeps) scan.sweeps.emplace_back(a.get_d(), b.get_d());
    scan.guard = plan.guard.get_d();
    scan.wanted = {std::pair{in[0].get_d(), in[1].get_d()}, std::pair{lo[0].get_d(), lo[1].get_d()},
                   std::pair{out[0].get_d(), out[1].get_d()}};
    return scan;
}

// Each frequency is linear in F, so being positive at both ends means being positive in between.
// For -F + P and a sweep from 50 to 150, P = 100 gives 50 and then -50, so it is no plan. Zero is
// refused too.
bool ScanPlan::isPlan(double p) const {
    for (const auto& [a, b] : sweeps) {
        for (const auto& [f, q] : wanted) {
            if (!(f * a + q * p > 0) || !(f * b + q * p > 0)) return false;
        }
    }
    return true;
}

long peakKibOf(const std::vector<std::string>& arguments, bool outputToPipe) {
    std::vector<std::string> launched{MIXCHART_PROGRAM};
    launched.insert(launched.end(), arguments.begin(), arguments.end());
    int report[2] = {-1, -1};
    if (pipe2(report, O_CLOEXEC) != 0) return 0;
    const ProcessRun run = runProcess(MIXCHART_PEAK_LAUNCHER, launched, outputToPipe, report[1]);
    // Without this, the read below would block if the launcher had written nothing. The launcher
    // has already ended, so its report is waiting in the pipe.
    close(report[1]);
    char text[32] = {};
    // One byte is left over, so the zeroed array stays terminated for atol.
    const ssize_t length = read(report[0], text, sizeof text - 1);
    close(report[0]);
    return run.succeeded && length > 0 ? std::atol(text) : 0;
}

}  // namespace mixchart::bench
