// The inputs read whole at start-up, over their size limits or unreadable: the program stops
// before its first screen and says which input and why.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HeadlessRun.h"

namespace mixchart::testing {
namespace {

namespace fs = std::filesystem;

std::string temporaryPath(const std::string& name) {
    return (fs::path(::testing::TempDir()) / ("mixchart-limits-" + std::to_string(getpid()) + "-" + name)).string();
}

std::string writeFile(const std::string& name, const std::string& bytes) {
    const std::string path = temporaryPath(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

TEST(InputLimits, InputsOverTheirLimitOrUnreadableStopBeforeAnyScreen) {
    const std::string keys((std::size_t{16} << 20) + 1, '\n');
    const std::string keysFile = writeFile("keys", keys);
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
    for (const auto& [arguments, input, error] : cases) {
        const HeadlessRun run = runProgram(arguments, input);
        EXPECT_EQ(run.status, 2) << arguments[1];
        EXPECT_EQ(run.errors, error);
        EXPECT_EQ(run.output, "");
    }
    std::remove(keysFile.c_str());
    std::remove(levelsFile.c_str());
}

}  // namespace
}  // namespace mixchart::testing
