// Runs the mixchart executable headless on a key script and reads back its snapshots.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace mixchart::testing {

struct Snapshot {
    int number = 0;
    std::string mode;   // "text" or "graphics"
    std::string event;  // "entry", "key" or "exit <status>"
    int cursorRow = 0;
    int cursorColumn = 0;
    std::array<std::string, 25> rows;  // rows[0] is screen row 1
};

struct HeadlessRun {
    int status = -1;     // the exit status, or 128 + the signal that ended the run
    std::string output;  // standard output, byte for byte
    std::string errors;  // standard error
    std::vector<Snapshot> snapshots;
    long peakMemoryKilobytes = 0;  // the largest resident set the run had
};

// Where a run's standard output goes: a file that is read back (or one that the run may write
// only so many bytes of), /dev/full, nowhere (closed), a pipe whose reader has already gone, or
// a pipe without blocking whose reader takes its time (so that it is often full).
enum class Output { file, limitedFile, full, closed, pipeWithoutReader, slowNonBlockingPipe };

// Starts mixchart with `--keys FILE` (FILE holding `keys`) and any further arguments.
HeadlessRun runHeadless(const std::string& keys, const std::vector<std::string>& arguments = {});

// Runs mixchart with the given arguments only (no key script).
HeadlessRun runProgram(const std::vector<std::string>& arguments, const std::string& input = {});

// The same with standard output where `output` says; `limitBytes` is the size limit of a
// limitedFile (RLIMIT_FSIZE).
HeadlessRun runProgramWithOutput(Output output, const std::vector<std::string>& arguments,
                                 const std::string& input = {}, std::size_t limitBytes = 0);

// Runs mixchart with the arguments and expects the usage error `error` (without its "mixchart: "):
// status 2, that line and the hint on standard error, nothing on standard output.
void expectUsageError(const std::vector<std::string>& arguments, const std::string& error);

std::vector<Snapshot> parseSnapshots(const std::string& output);

// The 25 rows of a screen given as its non-empty leading rows.
std::array<std::string, 25> screenRowsOf(const std::vector<std::string>& leadingRows);

}  // namespace mixchart::testing
