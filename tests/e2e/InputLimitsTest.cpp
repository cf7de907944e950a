// The inputs read whole at start-up, over their size limits or unreadable: the program stops
// before its first screen and says which input and why.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "HeadlessRun.h"

// Each test gives mixchart an input it has to refuse or wait for and checks how the process ends.
// The refusals go through runProgram, which returns once the run is over, and compare the exit
// status and the exact error text. The FIFO test spawns the program itself, because it has to
// signal a process that is still waiting. Scratch files carry the test process's id in their
// names, and each test removes its own.
extern char** environ;

namespace mixchart::testing {
namespace {

namespace fs = std::filesystem;

std::string temporaryPath(const std::string& name) {
    return (fs::path(::testing::TempDir()) / ("mixchart-limits-" + std::to_string(getpid()) + "-" + name)).string();
}

// The unnamed stream is destroyed at the end of its statement, which flushes and closes the file
// before the path is handed to a child process.
std::string writeFile(const std::string& name, const std::string& bytes) {
    const std::string path = temporaryPath(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

TEST(InputLimits, InputsOverTheirLimitOrUnreadableStopBeforeAnyScreen) {
    // 16 << 20 is 16777216 bytes, so this is one byte over the limit, the smallest input that has
    // to be refused.
    const std::string keys((std::size_t{16} << 20) + 1, '\n');
    const std::string keysFile = writeFile("keys", keys);
    // The two table rows take 14 bytes and the newlines exactly 1 MiB, so the file is over its
    // limit by those 14 bytes.
    const std::string levelsFile = writeFile("levels.csv", "N\\M,0,1\n0,1,2\n" + std::string(1u << 20, '\n'));
    const std::string directory = ::testing::TempDir();
    const struct {
        std::vector<std::string> arguments;
        std::string input;
        std::string error;
    } cases[] = {
        {{"--keys", keysFile}, "", "mixchart: cannot read key script " + keysFile + ": larger than 16 MiB\n"},
        {{"--keys", "-"}, keys, "mixchart: cannot read key script -: larger than 16 MiB\n"},
        {{"--keys", directory}, "", "mixchart: cannot read key script " + directory + ": Is a directory\n"},
        {{"--keys", "-", "--levels", levelsFile}, "6\n", "mixchart: " + levelsFile + ": larger than 1 MiB\n"},
        {{"--keys", "-", "--levels", directory}, "6\n", "mixchart: " + directory + ": Is a directory\n"},
    };
    // The levels cases get a short key script on standard input, so the key script's own limit
    // cannot be what stops them.
    for (const auto& [arguments, input, error] : cases) {
        const HeadlessRun run = runProgram(arguments, input);
        EXPECT_EQ(run.status, 2) << arguments[1];
        EXPECT_EQ(run.errors, error);
        EXPECT_EQ(run.output, "");
    }
    std::remove(keysFile.c_str());
    std::remove(levelsFile.c_str());
}

TEST(InputLimits, EndlessDevicesStopAtTheLimitQuicklyAndInLittleMemory) {
    const std::vector<std::string> table = {"table", "--type", "1",       "--fixed", "lo=100",   "--orders", "2:4",
                                            "--at",  "1",      "--delta", "1",       "--levels", "/dev/zero"};
    // /dev/zero has no end and reports no useful size, so only counting the bytes as they are read
    // can stop these runs.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--keys", "/dev/zero"}, "mixchart: cannot read key script /dev/zero: larger than 16 MiB\n"},
        {{"--keys", "-", "--levels", "/dev/zero"}, "mixchart: /dev/zero: larger than 1 MiB\n"},
        {table, "mixchart: /dev/zero: larger than 1 MiB\n"},
    };
    // The program's own peak on a small input, which sanitizers raise several times over.
    const long baseline = runProgram({"--keys", "-"}, "6\n").peakMemoryKilobytes;
    for (const auto& [arguments, error] : cases) {
        const auto start = std::chrono::steady_clock::now();
        const HeadlessRun run = runProgram(arguments, "6\n");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << error;
        EXPECT_EQ(run.status, 2) << error;
        EXPECT_EQ(run.errors, error);
        // The program itself and a few times the largest limit (the bytes read, their copy, a
        // sanitizer's redzones): the input is not read on past its limit, which took gigabytes.
        EXPECT_LT(run.peakMemoryKilobytes, baseline + 128 * 1024) << error;
    }
}

// An input that is a FIFO nobody writes to: the program waits for it, and a SIGTERM or Ctrl+C
// ends it at once.
TEST(InputLimits, AFifoThatNeverComesDoesNotHoldOffTermination) {
    const std::string fifo = temporaryPath("fifo");
    // mkfifo fails if the path exists, so a leftover from an earlier run goes first.
    std::remove(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const int signal : {SIGTERM, SIGINT}) {
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"--keys", fifo}, {"--keys", "-", "--levels", fifo}}) {
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            // With /dev/null as standard input, a key script of "-" ends at once, which leaves the
            // FIFO as the only input to wait for.
            for (const int descriptor : {0, 1, 2}) {
                posix_spawn_file_actions_addopen(&actions, descriptor, "/dev/null",
                                                 descriptor == 0 ? O_RDONLY : O_WRONLY, 0);
            }
            // The signals as a shell starts a program: default dispositions, none blocked.
            posix_spawnattr_t attributes;
            posix_spawnattr_init(&attributes);
            sigset_t none, defaults;
            sigemptyset(&none);
            sigemptyset(&defaults);
            // An ignored signal stays ignored across exec, so without this reset a test run
            // started with SIGINT ignored would pass that on to the child.
            sigaddset(&defaults, signal);
            posix_spawnattr_setsigmask(&attributes, &none);
            posix_spawnattr_setsigdefault(&attributes, &defaults);
            // The mask and the default set take effect only with these flags.
            posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
            std::vector<std::string> argv{MIXCHART_EXECUTABLE};
            argv.insert(argv.end(), arguments.begin(), arguments.end());
            std::vector<char*> argp;
            // The pointers refer to the strings in argv, which must stay unchanged until the
            // spawn.
            for (std::string& a : argv) argp.push_back(a.data());
            argp.push_back(nullptr);
            pid_t pid = 0;
            ASSERT_EQ(posix_spawn(&pid, argp[0], &actions, &attributes, argp.data(), environ), 0);
            posix_spawn_file_actions_destroy(&actions);
            posix_spawnattr_destroy(&attributes);

            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            int waitStatus = 0;
            // A result of 0 means the child is still running, so the signal arrives during the
            // wait and not after an early exit.
            EXPECT_EQ(waitpid(pid, &waitStatus, WNOHANG), 0) << "ended before the signal: " << arguments.back();
            kill(pid, signal);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            pid_t ended = 0;
            // Polling keeps a child that ignores the signal from hanging the test.
            while ((ended = waitpid(pid, &waitStatus, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (ended == 0) {
                kill(pid, SIGKILL);
                // This reaps the killed child; its status now tells of SIGKILL, so the check below
                // is skipped.
                waitpid(pid, &waitStatus, 0);
                ADD_FAILURE() << arguments.back() << ": still waiting 5 s after signal " << signal;
                continue;
            }
            // The signal itself must end the process: an ordinary exit with status 143 after
            // SIGTERM (128 + 15) would fail here.
            EXPECT_TRUE(WIFSIGNALED(waitStatus) && WTERMSIG(waitStatus) == signal)
                << arguments.back() << ": " << waitStatus;
        }
    }
    std::remove(fifo.c_str());
}

// The work one command line can ask for is bounded: at most 100 sweeps for a plan and a million
// frequencies for a table, a usage error naming the option beyond.
TEST(InputLimits, TheWorkOfACommandLineIsBounded) {
    std::vector<std::string> plan = {"plan",     "--type", "1",       "--fixed", "out=10:2000",
                                     "--orders", "2:4",    "--guard", "1"};
    for (int sweep = 0; sweep < 100; ++sweep) plan.insert(plan.end(), {"--sweep", "1000:1005"});
    EXPECT_EQ(runProgram(plan).status, 0);
    plan.insert(plan.end(), {"--sweep", "1000:1005"});
    expectUsageError(plan, "--sweep: at most 100 sweeps, not 101");

    std::string lines;
    for (int line = 0; line < 1000001; ++line) lines += "1\n";
    const std::string frequencies = writeFile("at.txt", lines);
    expectUsageError(
        {"table", "--type", "1", "--fixed", "lo=100", "--orders", "2:4", "--delta", "1", "--at", "@" + frequencies},
        "--at: " + frequencies + ": more than 1000000 frequencies");
    std::remove(frequencies.c_str());
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// A run whose memory runs out (its address space limited) says so and ends with status 2,
// whether the program's own allocation or one of the exact numbers' (GMP's) fails: the plan
// under several limits meets both (GMP's own end is an abort, status 134), its guard of twenty
// decimals beyond what the fast numbers hold, the menus reading a large key script the program's
// own.
TEST(InputLimits, MemoryRunningOutIsSaidAndStatus2) {
    std::vector<std::string> plan = {
        "plan",       "--type",  "1", "--fixed", "out=10:2000", "--orders", "2:20", "--guard", "0.01500000000000000001",
        "--passband", "990:2230"};
    for (int sweep = 0; sweep < 100; ++sweep) {
        const std::string low = std::to_string(1010 + 10 * sweep);
        plan.insert(plan.end(), {"--sweep", low + ".125:" + low + "5.375"});
    }
    const std::string keys = writeFile("keys", std::string(std::size_t{15} << 20, ' ') + "6\n");
    const std::vector<std::string> menus = {"--keys", keys};
    int ranOut = 0;
    for (const auto& [arguments, limit] :
         {std::pair{plan, 64}, {plan, 88}, {plan, 112}, {plan, 136}, {plan, 160}, {plan, 184}, {menus, 24}}) {
        SCOPED_TRACE(arguments.front() + " in " + std::to_string(limit) + " MiB");
        int errors[2];
        ASSERT_EQ(pipe(errors), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            const int none = open("/dev/null", O_RDWR);
            dup2(none, 0);
            dup2(none, 1);
            dup2(errors[1], 2);
            const rlimit bytes{rlim_t(limit) << 20, rlim_t(limit) << 20};
            setrlimit(RLIMIT_AS, &bytes);
            std::vector<std::string> argv{MIXCHART_EXECUTABLE};
            argv.insert(argv.end(), arguments.begin(), arguments.end());
            std::vector<char*> argp;
            for (std::string& a : argv) argp.push_back(a.data());
            argp.push_back(nullptr);
            execv(argp[0], argp.data());
            _exit(127);
        }
        close(errors[1]);
        std::string said;
        char buffer[512];
        for (ssize_t got; (got = read(errors[0], buffer, sizeof buffer)) > 0;) said.append(buffer, std::size_t(got));
        close(errors[0]);
        int waitStatus = 0;
        waitpid(pid, &waitStatus, 0);
        if (WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == 0 && said.empty()) continue;  // it fitted
        ++ranOut;
        EXPECT_TRUE(WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == 2) << waitStatus;
        EXPECT_EQ(said, "mixchart: out of memory\n");
    }
    EXPECT_GE(ranOut, 4);
    std::remove(keys.c_str());
}
#endif

}  // namespace
}  // namespace mixchart::testing
