// Ten thousand rounds through every path back to the conversion-type menu, headless: every round
// shows the same screens (from the second on: the first chart of a run shows the second filter's
// bandwidth as 0, since none was entered yet), and the program's peak memory does not grow.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The information pages; the analysis on the screen with a re-run, then on the printer back to
// the print/plot data menu; the chart with both re-plots; back at the conversion-type menu.
const std::string round =
    "7\n\n\n\n"
    "1\n2\n100\n2\n4\n"
    "2\n130\n50\n1\n1\n"
    "130\n50\n2\n4\n"
    "1\n50\n150\n50\n1\n100\n20\n\nx"
    "2\n2\n100\n20\n30\n\nx"
    "3\n50\n250\n100\n0\n\nx1\n";

// Peak resident memory of a running process, in KiB.
long peakMemoryKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

TEST(Soak, TenThousandRoundsShowTheSameScreensInBoundedMemory) {
    constexpr int rounds = 10000;
    const std::string keysPath = std::string(::testing::TempDir()) + "mixchart-soak-" + std::to_string(getpid());
    {
        std::ofstream keys(keysPath, std::ios::binary);
        for (int i = 0; i < rounds; ++i) keys << round;
        keys << "6\n";
    }

    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<std::string> argv{MIXCHART_EXECUTABLE, "--keys", keysPath, "--printer", "/dev/null"};
    std::vector<char*> argp;
    for (std::string& a : argv) argp.push_back(a.data());
    argp.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);

    // Each snapshot without its number; a round ends when the conversion-type menu follows the
    // plot menu.
    std::FILE* out = fdopen(pipeFds[0], "r");
    std::vector<std::size_t> secondRound;
    std::vector<std::size_t> thisRound;
    int completedRounds = 0;
    int differingRounds = 0;
    long peakAfter100 = -1;
    std::string snapshot;
    bool afterPlotMenu = false;
    char* line = nullptr;
    std::size_t capacity = 0;
    const auto finishSnapshot = [&] {
        if (snapshot.empty()) return;
        thisRound.push_back(std::hash<std::string>{}(snapshot));
        const bool menu = snapshot.find("TYPE YOUR SELECTION AND PRESS RETURN\n") != std::string::npos;
        const bool roundEnds = menu && afterPlotMenu;
        afterPlotMenu = snapshot.find("    YOUR CHOICE=?") != std::string::npos;
        if (roundEnds) {
            if (completedRounds == 1) {
                secondRound = thisRound;
            } else if (completedRounds > 1 && thisRound != secondRound) {
                ++differingRounds;
            }
            ++completedRounds;
            if (completedRounds == 100) peakAfter100 = peakMemoryKiB(pid);
            thisRound.assign(1, thisRound.back());  // the menu starts the next round
        }
        snapshot.clear();
    };
    ssize_t length;
    while ((length = getline(&line, &capacity, out)) > 0) {
        std::string text(line, static_cast<std::size_t>(length));
        if (text.rfind("--- ", 0) == 0) {
            finishSnapshot();
            text = text.substr(text.find(' ', 4));  // drop the snapshot number
        }
        snapshot += text;
    }
    finishSnapshot();
    std::free(line);
    std::fclose(out);

    int waitStatus = 0;
    rusage usage{};
    wait4(pid, &waitStatus, 0, &usage);
    std::remove(keysPath.c_str());

    ASSERT_TRUE(WIFEXITED(waitStatus));
    EXPECT_EQ(WEXITSTATUS(waitStatus), 0);
    EXPECT_EQ(completedRounds, rounds);
    EXPECT_EQ(differingRounds, 0);
    EXPECT_GT(secondRound.size(), 40u);
#ifdef __SANITIZE_ADDRESS__
    // AddressSanitizer holds freed memory in quarantine (up to 256 MB), so the bound on peak
    // memory is checked in the plain build; a leak is LeakSanitizer's to report at exit.
    GTEST_SKIP() << "peak memory is not meaningful under AddressSanitizer";
#endif
    ASSERT_GT(peakAfter100, 0);
    const long peakAtEnd = usage.ru_maxrss;  // KiB
    EXPECT_LE(peakAtEnd - peakAfter100, 1024)
        << "after 100 rounds " << peakAfter100 << " KiB, at the end " << peakAtEnd << " KiB";
}

}  // namespace
