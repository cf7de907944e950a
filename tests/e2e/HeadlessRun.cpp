#include "HeadlessRun.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace mixchart::testing {

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string temporaryPath(const char* stem) {
    std::string pattern = std::string(::testing::TempDir()) + stem + "XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    close(fd);
    return pattern;
}

}  // namespace

HeadlessRun runProgram(const std::vector<std::string>& arguments, const std::string& input) {
    const std::string inPath = temporaryPath("mixchart-in-");
    const std::string outPath = temporaryPath("mixchart-out-");
    const std::string errPath = temporaryPath("mixchart-err-");
    std::ofstream(inPath, std::ios::binary) << input;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_TRUNC, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_TRUNC, 0);

    std::vector<std::string> argv{MIXCHART_EXECUTABLE};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> argp;
    for (std::string& a : argv) argp.push_back(a.data());
    argp.push_back(nullptr);

    pid_t pid = 0;
    if (posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), environ) != 0) {
        throw std::runtime_error("cannot start " MIXCHART_EXECUTABLE);
    }
    posix_spawn_file_actions_destroy(&actions);
    int waitStatus = 0;
    waitpid(pid, &waitStatus, 0);

    HeadlessRun run;
    run.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
    run.output = readFile(outPath);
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

std::array<std::string, 25> screenRowsOf(const std::vector<std::string>& leadingRows) {
    std::array<std::string, 25> rows;
    for (std::size_t i = 0; i < leadingRows.size() && i < rows.size(); ++i) rows[i] = leadingRows[i];
    return rows;
}

}  // namespace mixchart::testing
