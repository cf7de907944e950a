// Files written by name: whole or not at all, links replaced and never written through, FIFOs and
// devices written in place without hanging, numbered names claimed without clobbering.
#include "output/FileWriter.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>

#include "../TempDirectory.h"

namespace mixchart {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so comparing with text that is not empty
// also shows that the file exists.
std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The soft file size limit lowered for a scope: a write past it fails (EFBIG, or SIGXFSZ for a
// program that does not hold it back).
class FileSizeLimit {
public:
    // Only the soft limit is lowered. A process without privileges may raise that again up to the
    // hard limit, but could not bring back a lowered hard limit, and the destructor could then not
    // restore it. The limit holds for the whole process, so the scope should cover the write under
    // test and little else.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit lowered = previous_;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &previous_); }

private:
    rlimit previous_{};
};

// Ends the test process if a write hangs, instead of the test waiting for ever.
class HangGuard {
public:
    // SIGALRM's default action ends the process after 20 seconds; alarm(0) in the destructor
    // cancels it, so later tests do not inherit the countdown.
    HangGuard() { alarm(20); }
    ~HangGuard() { alarm(0); }
};

class FileWriterTest : public testing::TempDirectoryTest {
protected:
    std::string at(const std::string& name) const { return (dir / name).string(); }

    // Every name in the directory: a temporary left behind shows here.
    std::set<std::string> names() const {
        // The iterator lists a link under its own name without following it and does not go into
        // subdirectories, which is why some tests check those separately.
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir)) found.insert(entry.path().filename().string());
        return found;
    }

    // symlink_status looks at the name itself; status would follow the link and describe its
    // target.
    bool isLink(const std::string& name) const { return fs::is_symlink(fs::symlink_status(dir / name)); }
};

// 5010 bytes, so a size limit of 1000 cuts the write off part way instead of refusing it from the
// start.
const std::string bytes = "new bytes\n" + std::string(5000, 'x');

TEST_F(FileWriterTest, WritesTheWholeFileInPlaceOfWhateverIsAtTheName) {
    // This two-argument writeFile is the fixture's helper for files under dir; the function under
    // test is called with its namespace, mixchart::writeFile, and a reason.
    writeFile("victim", "precious\n");
    fs::create_directory(dir / "subdir");
    const struct {
        const char* what;
        // A plain function pointer takes only lambdas without captures, so the directory is passed
        // as an argument.
        void (*make)(const fs::path& name, const fs::path& dir);
        unsigned mode;  // the new file's permissions, when they are the old file's
    } cases[] = {
        {"nothing", [](const fs::path&, const fs::path&) {}, 0},
        {"a file",
         [](const fs::path& name, const fs::path&) {
             std::ofstream(name) << "old";
             fs::permissions(name, fs::perms(0640));
         },
         0640},
        {"a link to a file", [](const fs::path& name, const fs::path& d) { fs::create_symlink(d / "victim", name); },
         0},
        {"a dangling link", [](const fs::path& name, const fs::path& d) { fs::create_symlink(d / "absent", name); }, 0},
        {"a link to a directory",
         [](const fs::path& name, const fs::path& d) { fs::create_symlink(d / "subdir", name); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left. remove deletes a link and not its target, and a name
        // that does not exist is no error for it.
        fs::remove(dir / "out.png");
        c.make(dir / "out.png", dir);
        std::string reason;
        ASSERT_TRUE(mixchart::writeFile(at("out.png"), bytes, reason)) << reason;
        // Had a link been written through, the name would still be a link here; a regular file
        // shows that the link itself was replaced.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "out.png")));
        EXPECT_EQ(contents(dir / "out.png"), bytes);
        if (c.mode != 0) {
            EXPECT_EQ(static_cast<unsigned>(fs::status(dir / "out.png").permissions()), c.mode);
        }
        EXPECT_EQ(contents(dir / "victim"), "precious\n");
        // Following the dangling link would have made "absent", and a leftover temporary would be
        // one more name. For the link to a directory, a stray file would turn up inside subdir,
        // which the next check covers.
        EXPECT_EQ(names(), (std::set<std::string>{"out.png", "subdir", "victim"}));
        EXPECT_TRUE(fs::is_empty(dir / "subdir"));
    }
}

TEST_F(FileWriterTest, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    writeFile("old.png", "old bytes\n");
    writeFile("plain", "a file\n");
    fs::create_directory(dir / "taken.png");
    const struct {
        std::string path;
        rlim_t sizeLimit;  // 0: none
        // The reasons are the system's own error texts. The trailing slash in the last path must
        // not be dropped: it asks for a directory, so old.png may not be written under that name.
        const char* reason;
    } cases[] = {
        {at("old.png"), 1000, "File too large"},  // cut off part way
        {at("taken.png"), 0, "Is a directory"},      {at("missing/old.png"), 0, "No such file or directory"},
        {at("plain/old.png"), 0, "Not a directory"}, {at("old.png") + "/", 0, "Not a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string reason;
        {
            // The inner braces lift the limit before the checks run. Reaching those checks at all
            // shows that SIGXFSZ, which ends a process by default, was held back during the write.
            const FileSizeLimit limit(c.sizeLimit != 0 ? c.sizeLimit : RLIM_INFINITY);
            EXPECT_FALSE(mixchart::writeFile(c.path, bytes, reason));
        }
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(contents(dir / "old.png"), "old bytes\n");
        EXPECT_EQ(names(), (std::set<std::string>{"old.png", "plain", "taken.png"}));
        EXPECT_TRUE(fs::is_empty(dir / "taken.png"));
    }
}

TEST_F(FileWriterTest, AFileOrDirectoryThatMayNotBeWrittenIsLeftAsItIs) {
    // Root passes the permission checks this test relies on, so the writes would succeed.
    if (geteuid() == 0) GTEST_SKIP() << "running as root, for whom read-only files and directories are writable";
    writeFile("readonly.png", "old bytes\n");
    // Putting a new file in place of this one needs write permission on the directory only, which
    // is granted here. The refusal therefore has to come from the old file's own permissions.
    fs::permissions(dir / "readonly.png", fs::perms(0444));
    fs::create_directory(dir / "locked");
    writeFile("locked/old.png", "old bytes\n");
    // Set after old.png is in place, since no name can be added or removed from here on. The old
    // file itself stays writable, yet the write must fail and not fall back to changing it in
    // place.
    fs::permissions(dir / "locked", fs::perms(0555));
    for (const std::string name : {"readonly.png", "locked/old.png", "locked/new.png"}) {
        SCOPED_TRACE(name);
        std::string reason;
        EXPECT_FALSE(mixchart::writeFile(at(name), bytes, reason));
        EXPECT_EQ(reason, "Permission denied");
    }
    // Write permission is given back so that the directory's contents can be deleted afterwards.
    fs::permissions(dir / "locked", fs::perms(0755));
    EXPECT_EQ(contents(dir / "readonly.png"), "old bytes\n");
    EXPECT_EQ(contents(dir / "locked/old.png"), "old bytes\n");
    EXPECT_EQ(names(), (std::set<std::string>{"locked", "readonly.png"}));
    // One entry means old.png alone: neither new.png nor a temporary was made.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "locked"), fs::directory_iterator()), 1);
}

TEST_F(FileWriterTest, AFifoWithoutAReaderFailsAtOnce) {
    ASSERT_EQ(mkfifo(at("fifo.png").c_str(), 0600), 0);
    // Opening a FIFO for writing normally waits until a reader comes, so a blocking open would
    // hang here. A non-blocking one fails at once with ENXIO, whose text is the reason expected
    // below.
    const HangGuard guard;
    std::string reason;
    EXPECT_FALSE(mixchart::writeFile(at("fifo.png"), bytes, reason));
    EXPECT_EQ(reason, "No such device or address");
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(dir / "fifo.png")));
    EXPECT_EQ(names(), std::set<std::string>{"fifo.png"});
}

TEST_F(FileWriterTest, AFifoIsWrittenInPlaceToTheEndOrUntilItsReaderGoes) {
    ASSERT_EQ(mkfifo(at("fifo.png").c_str(), 0600), 0);
    fs::create_symlink(dir / "fifo.png", dir / "link.png");
    const std::string large(200000, 'y');  // more than a pipe holds
    const HangGuard guard;
    for (const bool readerGoes : {false, true}) {
        for (const std::string name : {"fifo.png", "link.png"}) {
            SCOPED_TRACE(name + (readerGoes ? ", reader goes" : ", reader reads all"));
            // Opened before the write starts, so the writer finds a reader. O_NONBLOCK lets this
            // open return although nobody has the FIFO open for writing yet.
            const int reader = open(at("fifo.png").c_str(), O_RDONLY | O_NONBLOCK);
            ASSERT_GE(reader, 0);
            std::string received;
            std::thread reading([&] {
                pollfd ready{reader, POLLIN, 0};
                char buffer[4096];
                // Reading before a writer has come would return 0 and look like the end, so poll
                // waits first. It also returns when the writer closes; read then gives 0 and the
                // loop ends.
                while (poll(&ready, 1, 10000) > 0) {
                    // The reader that goes takes 10 bytes and stops. The FIFO cannot hold the
                    // remaining 199990, so the writer is still busy when its reader disappears.
                    const ssize_t got = read(reader, buffer, readerGoes ? 10 : sizeof buffer);
                    if (got <= 0) break;
                    received.append(buffer, static_cast<std::size_t>(got));
                    if (readerGoes) break;
                }
                // Closed inside the thread, while the write may still be waiting for room: closing
                // only after the write returned would leave the writer waiting for ever.
                close(reader);
            });
            std::string reason;
            const bool written = mixchart::writeFile(at(name), large, reason);
            // The join must come before received is looked at, since the thread appends to it
            // until then.
            reading.join();
            if (readerGoes) {
                EXPECT_FALSE(written);
                EXPECT_EQ(reason, "Broken pipe");
                EXPECT_EQ(received, large.substr(0, 10));
            } else {
                EXPECT_TRUE(written) << reason;
                EXPECT_EQ(received.size(), large.size());
            }
            // The signal the write raised was taken back, and the program's mask is as it was.
            sigset_t pending, mask;
            sigpending(&pending);
            // With a null new set this changes nothing and only reads the thread's current mask.
            pthread_sigmask(SIG_BLOCK, nullptr, &mask);
            EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
            EXPECT_EQ(sigismember(&mask, SIGPIPE), 0);
            EXPECT_TRUE(fs::is_fifo(fs::symlink_status(dir / "fifo.png")));
            EXPECT_TRUE(isLink("link.png"));
        }
    }
    EXPECT_EQ(names(), (std::set<std::string>{"fifo.png", "link.png"}));
}

TEST_F(FileWriterTest, DevicesAreWrittenInPlaceAlsoThroughALink) {
    if (access("/dev/full", W_OK) != 0 || access("/dev/null", W_OK) != 0) {
        GTEST_SKIP() << "this machine has no writable /dev/full and /dev/null";
    }
    fs::create_symlink("/dev/full", dir / "full.png");
    fs::create_symlink("/dev/null", dir / "null.png");
    // The second value is the reason expected, and an empty one means that the write succeeds and
    // leaves the reason empty.
    const std::pair<std::string, const char*> cases[] = {
        {"/dev/full", "No space left on device"},
        {at("full.png"), "No space left on device"},
        {"/dev/null", ""},
        {at("null.png"), ""},
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path);
        std::string reason;
        EXPECT_EQ(mixchart::writeFile(path, bytes, reason), *expected == '\0');
        EXPECT_EQ(reason, expected);
    }
    // Where the process may write in /dev, replacing the name would turn the device into a regular
    // file, so both are checked to be devices still.
    EXPECT_TRUE(fs::is_character_file(fs::symlink_status("/dev/null")));
    EXPECT_TRUE(fs::is_character_file(fs::symlink_status("/dev/full")));
    EXPECT_TRUE(isLink("full.png") && isLink("null.png"));
    EXPECT_EQ(names(), (std::set<std::string>{"full.png", "null.png"}));
}

// /proc/self/fd/N, /dev/fd/N and a link to one are the program's own descriptor N: written
// through it where it stands, the file it is open on never replaced, nothing made beside it.
TEST_F(FileWriterTest, ANameOfAnOpenDescriptorIsWrittenThroughIt) {
    writeFile("out", "before\n");
    // O_APPEND puts each write after the last, so the text grows by one line per path. Opening the
    // file anew and truncating it would lose "before".
    const int fd = ::open(at("out").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const int readOnly = ::open(at("out").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(readOnly, 0);
    struct stat before {};
    ASSERT_EQ(::stat(at("out").c_str(), &before), 0);
    const std::string number = std::to_string(fd);
    fs::create_symlink("/proc/self/fd/" + number, dir / "link.csv");
    std::string expected = "before\n";
    // Each write's text is its own path, so the final contents show which writes arrived and in
    // what order.
    for (const std::string& path : {"/proc/self/fd/" + number, "/dev/fd/" + number, at("link.csv")}) {
        SCOPED_TRACE(path);
        std::string reason;
        EXPECT_TRUE(mixchart::writeFile(path, path + "\n", reason)) << reason;
        expected += path + "\n";
    }
    std::string reason;
    // The file may be written by its name, so opening it afresh would succeed. The failure shows
    // that this descriptor itself was used, which is open for reading only.
    EXPECT_FALSE(mixchart::writeFile("/proc/self/fd/" + std::to_string(readOnly), "lost\n", reason));
    EXPECT_EQ(reason, "Bad file descriptor");
    ::close(fd);
    ::close(readOnly);
    EXPECT_EQ(contents(dir / "out"), expected);
    struct stat now {};
    ASSERT_EQ(::stat(at("out").c_str(), &now), 0);
    // The same inode as before: the file was written where it stands, not replaced by a new one
    // under its name.
    EXPECT_EQ(now.st_ino, before.st_ino);
    EXPECT_TRUE(isLink("link.csv"));
    EXPECT_EQ(names(), (std::set<std::string>{"out", "link.csv"}));
}

// In /dev nothing is made: a missing name there fails, and so does a numbered one.
TEST_F(FileWriterTest, NoNameIsMadeInDev) {
    // The process id keeps runs at the same time from sharing a name.
    const std::string absent = "/dev/mixchart-test-" + std::to_string(getpid());
    std::string reason;
    EXPECT_FALSE(mixchart::writeFile(absent, bytes, reason));
    EXPECT_EQ(reason, "No such file or directory");
    int number = 2;
    std::string path;
    EXPECT_FALSE(mixchart::writeNewNumberedFile([&](int n) { return absent + "-" + std::to_string(n); }, number, bytes,
                                                path, reason));
    EXPECT_FALSE(fs::exists(fs::symlink_status(absent)));
    EXPECT_FALSE(fs::exists(fs::symlink_status(absent + "-2")));
    // Removes what a failed check would have left behind in /dev; when the test passes there is
    // nothing there, which remove accepts.
    fs::remove(absent);
    fs::remove(absent + "-2");
}

TEST_F(FileWriterTest, ANumberedNameIsTheFirstThatDoesNotExist) {
    writeFile("victim", "precious\n");
    writeFile("c-2.png", "an earlier chart\n");
    fs::create_symlink(dir / "victim", dir / "c-3.png");
    // A test of existence that follows links would call this name free. It counts as taken, so the
    // search passes 2, 3 and 4 and ends at 5.
    fs::create_symlink(dir / "absent", dir / "c-4.png");
    const auto nameOf = [this](int n) { return at("c-" + std::to_string(n) + ".png"); };

    int number = 2;
    std::string path;
    std::string reason;
    ASSERT_TRUE(writeNewNumberedFile(nameOf, number, bytes, path, reason)) << reason;
    // number comes back as the one used, not the one after it, and a later call starting from it
    // would find it taken and move on.
    EXPECT_EQ(number, 5);
    EXPECT_EQ(path, at("c-5.png"));
    EXPECT_EQ(contents(dir / "c-5.png"), bytes);
    EXPECT_EQ(contents(dir / "c-2.png"), "an earlier chart\n");
    EXPECT_EQ(contents(dir / "victim"), "precious\n");
    EXPECT_TRUE(isLink("c-3.png") && isLink("c-4.png"));

    // A write that fails after the name was claimed leaves no file of its own.
    number = 2;
    {
        // Starting again from 2, the search passes the new c-5.png and claims c-6.png, then the
        // write fails at 1000 bytes. path still names c-6.png for the message, but the file is
        // gone from the directory.
        const FileSizeLimit limit(1000);
        EXPECT_FALSE(writeNewNumberedFile(nameOf, number, bytes, path, reason));
    }
    EXPECT_EQ(reason, "File too large");
    EXPECT_EQ(path, at("c-6.png"));
    EXPECT_EQ(names(), (std::set<std::string>{"c-2.png", "c-3.png", "c-4.png", "c-5.png", "victim"}));

    // Any other failure than a name taken is the answer.
    number = 1;
    // Only a taken name moves the search on. If a missing directory did too, no number would ever
    // succeed and the loop would not end, so number stays at 1.
    EXPECT_FALSE(writeNewNumberedFile([this](int n) { return at("missing/" + std::to_string(n)); }, number, bytes, path,
                                      reason));
    EXPECT_EQ(reason, "No such file or directory");
    EXPECT_EQ(number, 1);
    EXPECT_EQ(path, at("missing/1"));
}

TEST_F(FileWriterTest, ASeriesIsTheNameThenTheNextFreeNumbers) {
    writeFile("c.png", "overwritten\n");
    writeFile("victim", "precious\n");
    fs::create_symlink(dir / "victim", dir / "c-2.png");
    // The first write takes the plain name and replaces the file there. Later ones claim only free
    // names: c-2.png is a link, so they become 3 and 4.
    FileSeries series(at("c.png"));
    for (const char* expected : {"c.png", "c-3.png", "c-4.png"}) {
        std::string path;
        std::string reason;
        // Each file's content is its own expected name, so a write that landed in an earlier file
        // of the series would show.
        ASSERT_TRUE(series.write(expected, path, reason)) << reason;
        EXPECT_EQ(path, at(expected));
        EXPECT_EQ(contents(path), expected);
    }
    EXPECT_EQ(contents(dir / "victim"), "precious\n");
    EXPECT_EQ(names(), (std::set<std::string>{"c-2.png", "c-3.png", "c-4.png", "c.png", "victim"}));
}

TEST(FileNames, LaterFilesOfASeriesAreNumberedBeforeTheExtension) {
    const struct {
        const char* path;
        int number;
        const char* expected;
    } cases[] = {
        {"chart.png", 1, "chart.png"},
        {"chart.png", 2, "chart-2.png"},
        {"out/chart.v1.png", 3, "out/chart.v1-3.png"},
        {"chart", 2, "chart-2"},
        {"dir.d/chart", 2, "dir.d/chart-2"},  // a point in a directory name is no extension
        {".png", 2, ".png-2"},
    };
    for (const auto& c : cases) EXPECT_EQ(numberedChartPath(c.path, c.number), c.expected) << c.path;
}

TEST(FileNames, TheMessageOfAFileNotWritten) {
    // The message is a complete line, with the program's name in front and the newline at the end,
    // ready to be printed as it is.
    EXPECT_EQ(cannotWriteMessage("out/c.png", "Broken pipe"), "mixchart: cannot write out/c.png: Broken pipe\n");
}

}  // namespace
}  // namespace mixchart
