// The files the program writes by name (--output, --save-chart, --export), through the real
// program: written whole or not at all, links replaced and never written through, FIFOs and
// devices written in place without hanging or dying, numbered names never clobbering.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "../TempDirectory.h"

namespace mixchart {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Outcome {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    bool timedOut = false;
    std::string errors;
};

// mixchart with the arguments and nothing on standard input, its standard output discarded and
// its standard error read through a pipe (which no file size limit cuts short); killed when it
// has not ended after 20 seconds. `fileSizeLimit` (bytes) lowers its RLIMIT_FSIZE.
Outcome runGuarded(const std::vector<std::string>& arguments, rlim_t fileSizeLimit = RLIM_INFINITY) {
    std::vector<std::string> argv{MIXCHART_EXECUTABLE};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> argp;
    for (std::string& a : argv) argp.push_back(a.data());
    argp.push_back(nullptr);
    int errors[2];
    if (pipe2(errors, O_CLOEXEC) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        const int none = open("/dev/null", O_RDWR);
        dup2(none, 0);
        dup2(none, 1);
        dup2(errors[1], 2);
        const rlimit limit{fileSizeLimit, RLIM_INFINITY};
        if (fileSizeLimit != RLIM_INFINITY) setrlimit(RLIMIT_FSIZE, &limit);
        execv(argp[0], argp.data());
        _exit(127);
    }
    close(errors[1]);
    Outcome run;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    pollfd readable{errors[0], POLLIN, 0};
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || poll(&readable, 1, static_cast<int>(left)) <= 0) {
            run.timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        char buffer[4096];
        const ssize_t got = read(errors[0], buffer, sizeof buffer);
        if (got <= 0) break;
        run.errors.append(buffer, static_cast<std::size_t>(got));
    }
    close(errors[0]);
    int waitStatus = 0;
    waitpid(pid, &waitStatus, 0);
    run.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
    return run;
}

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::vector<std::string> chartCommand = {"chart",    "--type",  "1",          "--fixed",    "lo=100",
                                               "--orders", "2:4",     "--products", "difference", "--sweep",
                                               "50:150",   "--delta", "50"};
const std::vector<std::string> planCommand = {"plan", "--type",  "1",      "--fixed", "lo=90:110", "--orders",
                                              "2:4",  "--sweep", "50:150", "--guard", "1"};
// The menus: one chart, then the end.
const std::string oneChart = "1\n2\n100\n2\n4\n1\n50\n150\n50\n1\n100\n20\n\nx1\n6\n";
// Two charts (the second re-plotted without filters), then the end.
const std::string twoCharts = "1\n2\n100\n2\n4\n1\n50\n150\n50\n1\n100\n20\n\nx2\n0\n\nx1\n6\n";
// A table, then the end.
const std::string oneTable = "1\n2\n100\n2\n4\n2\n130\n50\n1\n3\n6\n";
// A table, its chart and a re-plot: three exports.
const std::string tableAndCharts = "1\n2\n100\n2\n4\n2\n130\n50\n1\n2\n50\n150\n50\n1\n100\n20\n\nx2\n0\n\nx1\n6\n";

// How a file is asked for: a command's --output, or the menus' --save-chart or --export.
struct Writer {
    const char* what;
    std::vector<std::string> command;  // empty: the menus with `keys`
    std::string keys;
    const char* option;
    const char* extension;
    std::string_view starts;  // how the file that it writes starts
};

const Writer writers[] = {
    {"chart --output", chartCommand, "", "--output", ".svg", "<svg"},
    {"plan --output", planCommand, "", "--output", ".svg", "<svg"},
    {"--save-chart", {}, oneChart, "--save-chart", ".png", "\x89PNG"},
    {"--export", {}, oneTable, "--export", ".csv", "n,m,offset"},
};

class FilesTest : public testing::TempDirectoryTest {
protected:
    // The writer's run with `path` as its file.
    Outcome run(const Writer& writer, const std::string& path, rlim_t fileSizeLimit = RLIM_INFINITY) const {
        std::vector<std::string> arguments = writer.command;
        if (arguments.empty()) {
            std::ofstream(dir / "keys", std::ios::binary) << writer.keys;
            arguments = {"--keys", (dir / "keys").string()};
        }
        arguments.insert(arguments.end(), {writer.option, path});
        return runGuarded(arguments, fileSizeLimit);
    }

    // Every name in the directory but the key script: a temporary left behind shows here.
    std::set<std::string> names() const {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir)) found.insert(entry.path().filename().string());
        found.erase("keys");
        return found;
    }

    bool isLink(const std::string& name) const { return fs::is_symlink(fs::symlink_status(dir / name)); }
};

TEST_F(FilesTest, AFifoWithoutAReaderIsStatus4AtOnce) {
    for (const Writer& writer : writers) {
        SCOPED_TRACE(writer.what);
        const std::string name = std::string("fifo") + writer.extension;
        ASSERT_EQ(mkfifo((dir / name).c_str(), 0600), 0);
        const Outcome result = run(writer, (dir / name).string());
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.status, 4);
        EXPECT_EQ(result.errors, "mixchart: cannot write " + (dir / name).string() + ": No such device or address\n");
        EXPECT_TRUE(fs::is_fifo(fs::symlink_status(dir / name)));
        EXPECT_EQ(names(), std::set<std::string>{name});
        fs::remove(dir / name);
    }
}

TEST_F(FilesTest, AFifoWhoseReaderGoesIsStatus4NotDeathBySignal) {
    // Every product of orders 1 to 20 over 0 to 1000 within 5000: an SVG of about 90 kB, more
    // than the pipe holds.
    std::vector<std::string> heavy = chartCommand;
    heavy[6] = "1:20";
    heavy[8] = "all";
    heavy[10] = "0:1000";
    heavy[12] = "5000";
    const Writer writer{"chart --output", heavy, "", "--output", ".svg", "<svg"};
    ASSERT_EQ(run(writer, (dir / "whole.svg").string()).status, 0);
    const std::uintmax_t size = fs::file_size(dir / "whole.svg");
    fs::remove(dir / "whole.svg");
    const std::string fifo = (dir / "fifo.svg").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Close-on-exec: the program must not hold a reader of its own.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ASSERT_GT(size, static_cast<std::uintmax_t>(fcntl(reader, F_GETPIPE_SZ)) + 16);
    std::string received;
    std::thread reading([&] {
        // The first bytes, then the reader goes.
        pollfd ready{reader, POLLIN, 0};
        char buffer[16];
        if (poll(&ready, 1, 20000) > 0) {
            const ssize_t got = read(reader, buffer, sizeof buffer);
            if (got > 0) received.assign(buffer, static_cast<std::size_t>(got));
        }
        close(reader);
    });
    const Outcome result = run(writer, fifo);
    reading.join();
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 4);
    EXPECT_EQ(result.errors, "mixchart: cannot write " + fifo + ": Broken pipe\n");
    EXPECT_EQ(received.rfind("<svg", 0), 0u) << received;
    EXPECT_EQ(names(), std::set<std::string>{"fifo.svg"});
}

TEST_F(FilesTest, AFullDeviceIsStatus4) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "this machine has no writable /dev/full";
    for (const Writer& writer : writers) {
        SCOPED_TRACE(writer.what);
        // A name with the extension that the option asks for, linked to the device.
        const std::string name = std::string("full") + writer.extension;
        fs::create_symlink("/dev/full", dir / name);
        const Outcome result = run(writer, (dir / name).string());
        EXPECT_EQ(result.status, 4);
        EXPECT_EQ(result.errors, "mixchart: cannot write " + (dir / name).string() + ": No space left on device\n");
        EXPECT_TRUE(isLink(name));
        EXPECT_EQ(names(), std::set<std::string>{name});
        fs::remove(dir / name);
    }
}

TEST_F(FilesTest, AFailedWriteLeavesTheOldFileWholeAndNoTemporary) {
    // The file size limit cuts every one of these files off after 100 bytes.
    for (const Writer& writer : writers) {
        SCOPED_TRACE(writer.what);
        const std::string name = std::string("old") + writer.extension;
        TempDirectoryTest::writeFile(name, "the old file\n");
        const Outcome result = run(writer, (dir / name).string(), 100);
        EXPECT_EQ(result.status, 4);
        EXPECT_EQ(result.errors, "mixchart: cannot write " + (dir / name).string() + ": File too large\n");
        EXPECT_EQ(contents(dir / name), "the old file\n");
        EXPECT_EQ(names(), std::set<std::string>{name});
        fs::remove(dir / name);
    }
}

TEST_F(FilesTest, ASymbolicLinkIsReplacedByTheFileItsTargetUntouched) {
    TempDirectoryTest::writeFile("victim", "precious\n");
    for (const Writer& writer : writers) {
        SCOPED_TRACE(writer.what);
        const std::string name = std::string("link") + writer.extension;
        fs::create_symlink(dir / "victim", dir / name);
        const Outcome result = run(writer, (dir / name).string());
        EXPECT_EQ(result.status, 0) << result.errors;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / name)));
        const std::string written = contents(dir / name);
        EXPECT_TRUE(written.starts_with(writer.starts)) << written.substr(0, 40);
        EXPECT_EQ(contents(dir / "victim"), "precious\n");
        for (const std::string& left : names()) {
            if (left != "victim") fs::remove(dir / left);
        }
    }
}

TEST_F(FilesTest, NumberedNamesTakenByPlantedLinksAreSkipped) {
    TempDirectoryTest::writeFile("victim", "precious\n");
    const struct {
        Writer writer;
        std::vector<std::string> written;  // the files of the run, in order
    } cases[] = {
        {{"--save-chart", {}, twoCharts, "--save-chart", ".png", "\x89PNG"}, {"c.png", "c-4.png"}},
        {{"--export", {}, tableAndCharts, "--export", ".csv", "n,m,offset"}, {"c.csv", "c-4.csv", "c-5.csv"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.writer.what);
        const std::string extension = c.writer.extension;
        // A link to a file, and a dangling one after it.
        fs::create_symlink(dir / "victim", dir / ("c-2" + extension));
        fs::create_symlink(dir / "absent", dir / ("c-3" + extension));
        const Outcome result = run(c.writer, (dir / c.written[0]).string());
        EXPECT_EQ(result.status, 0) << result.errors;
        std::set<std::string> expected(c.written.begin(), c.written.end());
        expected.insert({"victim", "c-2" + extension, "c-3" + extension});
        EXPECT_EQ(names(), expected);
        for (const std::string& name : c.written) {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / name))) << name;
            EXPECT_GT(fs::file_size(dir / name), 100u) << name;
        }
        EXPECT_EQ(contents(dir / "victim"), "precious\n");
        EXPECT_TRUE(isLink("c-2" + extension) && isLink("c-3" + extension));
        for (const std::string& left : names()) {
            if (left != "victim") fs::remove(dir / left);
        }
    }
}

// A file system of 64 kB of its own, mounted over a directory in a mount namespace of this test
// process's own, so that nobody else sees it.
class FullFileSystemTest : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        if (geteuid() != 0) GTEST_SKIP() << "not root: no file system of the test's own can be mounted";
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            GTEST_SKIP() << "no mount namespace of the test's own: " << std::strerror(errno);
        }
        small = dir / "small";
        fs::create_directory(small);
        if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0) {
            GTEST_SKIP() << "no small file system can be mounted: " << std::strerror(errno);
        }
        mounted = true;
    }
    void TearDown() override {
        if (mounted) umount(small.c_str());
        FilesTest::TearDown();
    }

    fs::path small;
    bool mounted = false;
};

TEST_F(FullFileSystemTest, AFullDiskLeavesTheOldFileWholeAndNoTemporary) {
    for (const Writer& writer : writers) {
        SCOPED_TRACE(writer.what);
        const std::string name = std::string("old") + writer.extension;
        std::ofstream(small / name) << "the old file\n";
        // Every page of it taken.
        std::ofstream(small / "filler") << std::string(15 * 4096, 'f');
        const Outcome result = run(writer, (small / name).string());
        EXPECT_EQ(result.status, 4);
        EXPECT_EQ(result.errors, "mixchart: cannot write " + (small / name).string() + ": No space left on device\n");
        EXPECT_EQ(contents(small / name), "the old file\n");
        std::set<std::string> left;
        for (const auto& entry : fs::directory_iterator(small)) left.insert(entry.path().filename().string());
        EXPECT_EQ(left, (std::set<std::string>{"filler", name}));
        fs::remove(small / name);
        fs::remove(small / "filler");
    }
}

// Two outputs on one file, by its name, another name of it (a hard link) or a link the printer
// writes through, are a usage error naming both, before anything is written; a link that a
// file written whole replaces is another file, and devices are written in place by both.
TEST_F(FilesTest, TwoOutputsOnOneFileAreAUsageError) {
    std::ofstream(dir / "report.txt") << "earlier reports\n";
    fs::create_hard_link(dir / "report.txt", dir / "same.csv");
    fs::create_symlink(dir / "report.txt", dir / "link.txt");
    std::ofstream(dir / "keys") << oneTable;
    const std::string keys = (dir / "keys").string();
    const auto at = [&](const char* name) { return (dir / name).string(); };
    const struct {
        std::vector<std::string> arguments;
        const char* error;
    } cases[] = {
        {{"--printer", at("report.txt"), "--export", at("same.csv")}, "--export: names the same file as --printer"},
        {{"--printer", at("link.txt"), "--save-chart", at("report.txt")},
         "--save-chart: names the same file as --printer"},
        {{"--save-chart", at("new.png"), "--printer", at("new.png")}, "--save-chart: names the same file as --printer"},
        {{"--printer", at("report.txt"), "--export", at("link.txt")}, nullptr},
        {{"--printer", "/dev/null", "--export", "/dev/null"}, nullptr},
    };
    for (const auto& [arguments, error] : cases) {
        SCOPED_TRACE(arguments[1] + " " + arguments[3]);
        std::vector<std::string> run = arguments;
        run.insert(run.end(), {"--keys", keys});
        const Outcome outcome = runGuarded(run);
        if (error != nullptr) {
            EXPECT_EQ(outcome.status, 2);
            EXPECT_EQ(outcome.errors, "mixchart: " + std::string(error) + "\nTry 'mixchart --help'\n");
        } else {
            EXPECT_EQ(outcome.status, 0) << outcome.errors;
        }
    }
    EXPECT_EQ(contents(dir / "report.txt"), "earlier reports\n");
    EXPECT_FALSE(fs::exists(dir / "new.png"));
}

// mixchart started with the arguments, nothing on standard input, its output discarded and no
// core dump at the signals whose default leaves one; its process id.
pid_t startQuietly(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{MIXCHART_EXECUTABLE};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> argp;
    for (std::string& a : argv) argp.push_back(a.data());
    argp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int none = open("/dev/null", O_RDWR);
        dup2(none, 0);
        dup2(none, 1);
        dup2(none, 2);
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        execv(argp[0], argp.data());
        _exit(127);
    }
    return pid;
}

// The signals that end the program, but SIGXFSZ, which it ignores.
constexpr int endingSignals[] = {SIGTERM, SIGHUP,  SIGINT,    SIGQUIT, SIGUSR1, SIGUSR2,
                                 SIGALRM, SIGPROF, SIGVTALRM, SIGXCPU, SIGPWR};

// A signal at a random moment of a run writing files, then what the directory holds: every file
// whole, no temporary and no empty claimed name; the end the signal's (or the run's own, when it
// was over first).
class SignalsDuringWritesTest : public FilesTest {
protected:
    // `rounds` runs in fresh directories, each stopped after up to `longest` microseconds.
    void expectCleanEnds(const std::function<std::vector<std::string>(const fs::path&)>& argumentsIn, int rounds,
                         int longest, const std::function<void(const fs::path&)>& prepare = {}) {
        std::random_device seeds;
        const unsigned seed = seeds();
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        int stoppedWithFiles = 0;
        for (int round = 0; round < rounds; ++round) {
            const fs::path at = dir / std::to_string(round);
            fs::create_directory(at);
            if (prepare) prepare(at);
            const int signal = endingSignals[random() % std::size(endingSignals)];
            const pid_t pid = startQuietly(argumentsIn(at));
            std::this_thread::sleep_for(std::chrono::microseconds(random() % longest));
            kill(pid, signal);
            int waitStatus = 0;
            waitpid(pid, &waitStatus, 0);
            SCOPED_TRACE("round " + std::to_string(round) + ", signal " + std::to_string(signal));
            if (WIFSIGNALED(waitStatus)) {
                EXPECT_EQ(WTERMSIG(waitStatus), signal);
            } else {
                EXPECT_TRUE(WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == 0) << waitStatus;
            }
            int files = 0;
            for (const auto& entry : fs::directory_iterator(at)) {
                const std::string name = entry.path().filename().string();
                if (name == "keys") continue;
                ++files;
                EXPECT_NE(name[0], '.') << "a temporary left: " << name;
                EXPECT_GT(fs::file_size(entry.path()), 0u) << "an empty name left: " << name;
            }
            if (WIFSIGNALED(waitStatus) && files > 0) ++stoppedWithFiles;
        }
        // The signals fell while files were being written, not only before or after.
        EXPECT_GT(stoppedWithFiles, 0);
    }
};

TEST_F(SignalsDuringWritesTest, MenusWritingChartsAndExports) {
    std::string keys = "1\n2\n100\n2\n4\n1\n50\n150\n50\n1\n100\n20\n\nx";
    for (int chart = 0; chart < 400; ++chart) keys += "2\n2\n100\n20\n30\n\nx";
    keys += "3\n6\n";
    std::ofstream(dir / "keys", std::ios::binary) << keys;
    const std::string keysPath = (dir / "keys").string();
    expectCleanEnds(
        [&](const fs::path& at) {
            return std::vector<std::string>{
                "--keys", keysPath, "--save-chart", (at / "c.png").string(), "--export", (at / "e.json").string()};
        },
        40, 300000);
}

TEST_F(SignalsDuringWritesTest, ACommandReplacingAnOldFile) {
    expectCleanEnds(
        [](const fs::path& at) {
            std::vector<std::string> arguments = chartCommand;
            arguments.insert(arguments.end(), {"--output", (at / "old.svg").string()});
            return arguments;
        },
        100, 20000, [](const fs::path& at) { std::ofstream(at / "old.svg") << "the old file\n"; });
}

}  // namespace
}  // namespace mixchart
