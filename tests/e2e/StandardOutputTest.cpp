// Standard output, written with every write checked: a run whose output cannot be written ends
// with status 4 and the reason, one whose pipe has lost its reader ends quietly with 141, for
// every kind of output the program writes there.
#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "HeadlessRun.h"

namespace mixchart::testing {
namespace {

// A command's result (31 KB of JSON, more than stdio's buffer), headless snapshots (the key
// script on standard input: a choice the menu has not, asked again, then EXIT PROGRAM), the help,
// the version, and a command's tables at many frequencies (330 KB, written in parts).
const std::vector<std::vector<std::string>> writers = {
    {"table", "--type", "1", "--fixed", "lo=100", "--orders", "2:20", "--at", "130", "--delta", "5000", "--format",
     "json"},
    {"--keys", "-"},
    {"--help"},
    {"table", "--help"},
    {"--version"},
    {"table", "--type", "1", "--fixed", "lo=100", "--orders", "2:20", "--at", "130,131,132,133,134,135,136,137,138,139",
     "--delta", "5000", "--format", "json"},
};
const std::string keys = "9\n6\n";

TEST(StandardOutput, AFailedWriteEndsTheRunWithStatus4AndItsReason) {
    const std::pair<Output, std::string> outputs[] = {{Output::full, "No space left on device"},
                                                      {Output::closed, "Bad file descriptor"}};
    for (const std::vector<std::string>& arguments : writers) {
        for (const auto& [output, reason] : outputs) {
            const HeadlessRun run = runProgramWithOutput(output, arguments, keys);
            EXPECT_EQ(run.status, 4) << arguments[0] << ", " << reason;
            // Said once: the run ends at the write that failed, headless too.
            EXPECT_EQ(run.errors, "mixchart: cannot write standard output: " + reason + "\n") << arguments[0];
        }
    }
    // Written whole, the same runs end well.
    for (const std::vector<std::string>& arguments : writers) {
        const HeadlessRun run = runProgram(arguments, keys);
        EXPECT_EQ(run.status, 0) << arguments[0] << run.errors;
        EXPECT_FALSE(run.output.empty());
    }
}

// Standard output a pipe without blocking that is often full: every writer waits for room and
// writes all of it, as to a file; so do the tables at 3,000 frequencies (5 MB, in parts).
TEST(StandardOutput, AFullPipeWithoutBlockingIsWaitedOn) {
    std::string at = "130";
    for (int i = 1; i < 3000; ++i) at += "," + std::to_string(130 + i % 50);
    std::vector<std::vector<std::string>> all = writers;
    all.push_back({"table", "--type", "1", "--fixed", "lo=100", "--orders", "2:6", "--at", at, "--delta", "5000",
                   "--format", "csv"});
    for (const std::vector<std::string>& arguments : all) {
        const HeadlessRun expected = runProgram(arguments, keys);
        const HeadlessRun run = runProgramWithOutput(Output::slowNonBlockingPipe, arguments, keys);
        EXPECT_EQ(run.status, expected.status) << arguments[0] << " " << arguments.size();
        EXPECT_EQ(run.errors, expected.errors);
        EXPECT_EQ(run.output.size(), expected.output.size());
        EXPECT_TRUE(run.output == expected.output);
    }
}

TEST(StandardOutput, TheLastSnapshotFailingEndsTheRunWith4) {
    // The output may hold the first two snapshots and a little of the last, "exit 0".
    const std::string whole = runProgram(writers[1], keys).output;
    const std::size_t last = whole.find("--- 3 text exit 0");
    ASSERT_NE(last, std::string::npos) << whole;
    const HeadlessRun run = runProgramWithOutput(Output::limitedFile, writers[1], keys, last + 10);
    EXPECT_EQ(run.status, 4);
    EXPECT_EQ(run.errors, "mixchart: cannot write standard output: File too large\n");
    EXPECT_EQ(run.output, whole.substr(0, last + 10));
}

// SIGPIPE ignored while it lives, so that the programs started meanwhile begin with it ignored
// and see EPIPE from their writes instead of the signal.
class SigpipeIgnored {
public:
    SigpipeIgnored() : previous_(std::signal(SIGPIPE, SIG_IGN)) {}
    ~SigpipeIgnored() { std::signal(SIGPIPE, previous_); }
    SigpipeIgnored(const SigpipeIgnored&) = delete;
    SigpipeIgnored& operator=(const SigpipeIgnored&) = delete;

private:
    void (*previous_)(int);
};

TEST(StandardOutput, APipeWhoseReaderHasGoneEndsTheRunQuietlyWith141) {
    for (const bool ignored : {false, true}) {
        std::optional<SigpipeIgnored> sigpipe;
        if (ignored) sigpipe.emplace();
        for (const std::vector<std::string>& arguments : writers) {
            const HeadlessRun run = runProgramWithOutput(Output::pipeWithoutReader, arguments, keys);
            EXPECT_EQ(run.status, 141) << arguments[0] << (ignored ? ", SIGPIPE ignored" : "");
            EXPECT_EQ(run.errors, "") << arguments[0];
        }
    }
}

}  // namespace
}  // namespace mixchart::testing
