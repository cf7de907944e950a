/*
 * Spawns the mixchart executable as a child process, with its standard streams redirected, and
 * collects what it wrote, how it ended and its peak memory. The runners and the usage-error check
 * lead to runProgramWithOutput, which passes input, output and errors through temporary files, or
 * output through a pipe. A key-script run then has its output split into snapshots. Failures to
 * set up or start the child, and malformed snapshots, are thrown as std::runtime_error.
 */
#include "HeadlessRun.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace mixchart::testing {

namespace {

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// mkstemp overwrites the six X's in place and creates the file, which stays behind empty. The
// child can therefore open it without O_CREAT, and the caller has to remove it.
std::string temporaryPath(const char* stem) {
    std::string pattern = std::string(::testing::TempDir()) + stem + "XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    close(fd);
    return pattern;
}

}  // namespace

HeadlessRun runProgram(const std::vector<std::string>& arguments, const std::string& input) {
    return runProgramWithOutput(Output::file, arguments, input);
}

HeadlessRun runProgramWithOutput(Output output, const std::vector<std::string>& arguments, const std::string& input,
                                 std::size_t limitBytes) {
    const std::string inPath = temporaryPath("mixchart-in-");
    const std::string outPath = temporaryPath("mixchart-out-");
    const std::string errPath = temporaryPath("mixchart-err-");
    // The unnamed stream is closed at the end of this statement, so the bytes are in the file
    // before the child starts.
    std::ofstream(inPath, std::ios::binary) << input;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
    int pipeEnds[2] = {-1, -1};
    switch (output) {
    case Output::file:
    case Output::limitedFile:
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_TRUNC, 0);
        break;
    case Output::full: posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0); break;
    case Output::closed: posix_spawn_file_actions_addclose(&actions, 1); break;
    case Output::pipeWithoutReader:
        if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
        close(pipeEnds[0]);  // the reader is gone before the first write
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
        break;
    case Output::slowNonBlockingPipe:
        // O_CLOEXEC closes both original descriptors in the child at exec, while the duplicate
        // made as descriptor 1 does not inherit the flag and survives.
        if (pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        // The flag belongs to the open pipe end, so the child's descriptor 1 shares it; the read
        // end here still blocks.
        fcntl(pipeEnds[1], F_SETFL, fcntl(pipeEnds[1], F_GETFL) | O_NONBLOCK);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
        break;
    }
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_TRUNC, 0);

    std::vector<std::string> argv{MIXCHART_EXECUTABLE};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // These pointers refer to the strings in argv, which must not change until the spawn is done.
    std::vector<char*> argp;
    for (std::string& a : argv) argp.push_back(a.data());
    argp.push_back(nullptr);

    // The child takes the file size limit it starts with; this process has it only meanwhile.
    struct rlimit ownLimit {};
    getrlimit(RLIMIT_FSIZE, &ownLimit);
    if (output == Output::limitedFile) {
        struct rlimit limit = ownLimit;
        // Only the soft limit is lowered; with the hard limit untouched, the old value can be put
        // back without privileges.
        limit.rlim_cur = limitBytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), environ);
    // Restored before the result is checked, so a failed start does not leave the test process
    // limited.
    if (output == Output::limitedFile) setrlimit(RLIMIT_FSIZE, &ownLimit);
    if (spawned != 0) throw std::runtime_error("cannot start " MIXCHART_EXECUTABLE);
    posix_spawn_file_actions_destroy(&actions);
    // While this process held a write end, the read loop below would never see end of file.
    if (pipeEnds[1] >= 0) close(pipeEnds[1]);
    std::string piped;
    if (output == Output::slowNonBlockingPipe) {
        // A small read now and then, until the program has closed its end.
        char buffer[4096];
        for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) break;
            piped.append(buffer, static_cast<std::size_t>(got));
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        close(pipeEnds[0]);
    }
    int waitStatus = 0;
    struct rusage usage {};
    // Waiting comes after the pipe is drained, since a program with more output than the pipe
    // holds could not finish. wait4 reports the usage of this child alone, not of earlier runs.
    wait4(pid, &waitStatus, 0, &usage);

    HeadlessRun run;
    // A run ended by SIGABRT (6) gives 134, as a shell would report it.
    run.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
    run.peakMemoryKilobytes = usage.ru_maxrss;
    // With /dev/full, a closed output or a pipe without reader, nothing is written to outPath, so
    // output is empty.
    run.output = output == Output::slowNonBlockingPipe ? piped : readFile(outPath);
    run.errors = readFile(errPath);
    std::remove(inPath.c_str());
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return run;
}

HeadlessRun runHeadless(const std::string& keys, const std::vector<std::string>& arguments) {
    const std::string keysPath = temporaryPath("mixchart-keys-");
    std::ofstream(keysPath, std::ios::binary) << keys;
    std::vector<std::string> all{"--keys", keysPath};
    all.insert(all.end(), arguments.begin(), arguments.end());
    HeadlessRun run = runProgram(all);
    run.snapshots = parseSnapshots(run.output);
    std::remove(keysPath.c_str());
    return run;
}

void expectUsageError(const std::vector<std::string>& arguments, const std::string& error) {
    const HeadlessRun run = runProgram(arguments);
    EXPECT_EQ(run.status, 2) << error;
    EXPECT_EQ(run.errors, "mixchart: " + error + "\nTry 'mixchart --help'\n");
    EXPECT_EQ(run.output, "");
}

// A snapshot is a header and exactly 25 row lines: "--- 3 text key cursor 5,12" gives number 3,
// mode "text", event "key", row 5 and column 12. Rows are taken by count, so one that begins with
// "--- " is not mistaken for a header. Empty output gives no snapshots.
std::vector<Snapshot> parseSnapshots(const std::string& output) {
    std::vector<Snapshot> snapshots;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("--- ", 0) != 0) throw std::runtime_error("not a snapshot header: " + line);
        Snapshot s;
        std::istringstream header(line.substr(4));
        std::string word;
        header >> s.number >> s.mode >> s.event;
        // The exit event is two words, joined here as "exit 0", so that the next word read is
        // again "cursor".
        if (s.event == "exit") {
            header >> word;
            s.event += " " + word;
        }
        header >> word;  // "cursor"
        char comma = 0;
        header >> s.cursorRow >> comma >> s.cursorColumn;
        for (std::string& row : s.rows) {
            if (!std::getline(in, row)) throw std::runtime_error("snapshot cut short");
        }
        snapshots.push_back(s);
    }
    return snapshots;
}

// Rows not given stay empty, and any past the 25th are ignored.
std::array<std::string, 25> screenRowsOf(const std::vector<std::string>& leadingRows) {
    std::array<std::string, 25> rows;
    for (std::size_t i = 0; i < leadingRows.size() && i < rows.size(); ++i) rows[i] = leadingRows[i];
    return rows;
}

}  // namespace mixchart::testing
