/*
 * Checks the reading of a whole file or open descriptor into a string under a byte limit. The
 * tests write known bytes, read them back through readInputFile or readInput, and compare the
 * result, the string and the InputError together. A failed read has to leave the string empty,
 * whatever it held before. Pipes and FIFOs are fed from a second thread, started before the read
 * and joined after it, because writer and reader wait on each other.
 */
#include "../TempDirectory.h"
#include "platform/InputFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace mixchart {
namespace {

namespace fs = std::filesystem;

// Bytes whose order shows: a read that drops, repeats or reorders a chunk does not give them back.
std::string patterned(std::size_t size) {
    std::string bytes(size, '\0');
    // 7 and 251 share no factor, so the values repeat only every 251 bytes, a period that no
    // power-of-two chunk size is a multiple of. Index 35 gives 245 and index 36 gives 252 % 251 =
    // 1.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 % 251);
    return bytes;
}

// Writes all of bytes to the descriptor and closes it.
void writeAll(int descriptor, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = write(descriptor, bytes.data() + done, bytes.size() - done);
        // A signal came before anything was written, so the same bytes are tried again from the
        // same offset.
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) break;
        done += static_cast<std::size_t>(wrote);
    }
    // Also reached after a failed write. The reader of a pipe sees the end of the data only once
    // the write end is closed.
    close(descriptor);
}

class InputFileTest : public testing::TempDirectoryTest {
protected:
    // Inside the fixture's tests this name hides the POSIX write; writeAll stands outside the
    // class and still reaches the POSIX call.
    std::string write(const std::string& name, const std::string& bytes) const { return writeFile(name, bytes); }
};

TEST_F(InputFileTest, ReadsAFileUpToTheLimitAndRefusesALargerOne) {
    constexpr std::size_t limit = 200000;  // more than one read's worth
    const struct {
        std::size_t size;
        bool whole;
    } cases[] = {
        {0, true}, {1, true}, {limit - 1, true}, {limit, true}, {limit + 1, false}, {3 * limit, false},
    };
    for (const auto& [size, whole] : cases) {
        const std::string content = patterned(size);
        const std::string path = write("input", content);
        // Old content shows whether a read replaces the string or appends to it, and whether a
        // refused read clears it.
        std::string bytes = "left from before";
        InputError error;
        EXPECT_EQ(readInputFile(path, limit, bytes, error), whole) << size;
        if (whole) {
            EXPECT_EQ(bytes, content) << size;
            EXPECT_EQ(error.kind, InputError::Kind::none) << size;
        } else {
            EXPECT_EQ(bytes, "") << size;
            EXPECT_EQ(error.kind, InputError::Kind::tooLarge) << size;
            EXPECT_EQ(error.reason(), "larger than 200000 bytes") << size;
        }
    }
}

TEST_F(InputFileTest, SaysWhyAFileCannotBeHad) {
    // A directory can be opened for reading and fails only at the read itself, hence cannotRead
    // with EISDIR where the missing paths give cannotOpen.
    const struct {
        std::string path;
        InputError::Kind kind;
        int errorNumber;
        std::string reason;
    } cases[] = {
        {(dir / "missing").string(), InputError::Kind::cannotOpen, ENOENT, "No such file or directory"},
        {(dir / "missing" / "below").string(), InputError::Kind::cannotOpen, ENOENT, "No such file or directory"},
        {dir.string(), InputError::Kind::cannotRead, EISDIR, "Is a directory"},
    };
    for (const auto& [path, kind, errorNumber, reason] : cases) {
        std::string bytes = "left from before";
        InputError error;
        EXPECT_FALSE(readInputFile(path, 1000, bytes, error)) << path;
        EXPECT_EQ(error.kind, kind) << path;
        EXPECT_EQ(error.errorNumber, errorNumber) << path;
        EXPECT_EQ(error.reason(), reason) << path;
        EXPECT_EQ(bytes, "") << path;
    }
}

TEST_F(InputFileTest, LimitsAsMessagesShowThem) {
    // 1 << 20 is 1048576 bytes, exactly 1 MiB. One byte more is no whole number of MiB, so the
    // text falls back to the exact byte count instead of rounding.
    const std::pair<std::size_t, std::string> cases[] = {
        {std::size_t{1} << 20, "1 MiB"},
        {std::size_t{4} << 20, "4 MiB"},
        {std::size_t{16} << 20, "16 MiB"},
        {(std::size_t{1} << 20) + 1, "1048577 bytes"},
        {1000, "1000 bytes"},
    };
    for (const auto& [limit, text] : cases) {
        EXPECT_EQ(sizeLimitText(limit), text);
        EXPECT_EQ((InputError{InputError::Kind::tooLarge, 0, limit}.reason()), "larger than " + text);
    }
}

TEST_F(InputFileTest, DevicesAreReadAndAnEndlessOneStopsAtTheLimit) {
    if (!fs::exists("/dev/zero") || !fs::exists("/dev/null")) GTEST_SKIP() << "no /dev/zero or /dev/null";
    std::string bytes;
    InputError error;
    EXPECT_TRUE(readInputFile("/dev/null", 1000, bytes, error));
    EXPECT_EQ(bytes, "");
    // /dev/zero never reports an end, so this call can return only because the limit stops it.
    EXPECT_FALSE(readInputFile("/dev/zero", std::size_t{1} << 20, bytes, error));
    EXPECT_EQ(error.reason(), "larger than 1 MiB");
    EXPECT_EQ(bytes, "");
}

TEST_F(InputFileTest, StreamsAreReadWholeUpToTheLimit) {
    constexpr std::size_t limit = 300000;  // more than a pipe holds, so the writer waits on the reader
    for (const std::size_t size : {std::size_t{0}, limit, limit + 1}) {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        const std::string content = patterned(size);
        // The thread takes over ends[1], and writeAll closes it. Writing from this thread would
        // block for good once the pipe is full, as nobody would be reading yet.
        std::thread writer(writeAll, ends[1], content);
        std::string bytes;
        InputError error;
        const bool ok = readInput(ends[0], limit, bytes, error);
        // Joined before ends[0] is closed: a writer still busy when the read end goes away would
        // get SIGPIPE, which by default ends the process.
        writer.join();
        EXPECT_EQ(ok, size <= limit) << size;
        EXPECT_EQ(bytes, ok ? content : "") << size;
        EXPECT_EQ(error.kind, ok ? InputError::Kind::none : InputError::Kind::tooLarge) << size;
        // fcntl fails on a closed descriptor, so this shows that readInput leaves closing to its
        // caller.
        EXPECT_NE(fcntl(ends[0], F_GETFD), -1) << "the descriptor is left open";
        close(ends[0]);
    }

    // A named FIFO, read by its path.
    const std::string fifo = (dir / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string content = patterned(limit);
    // Opening a FIFO for writing blocks until someone opens it for reading, so the two opens have
    // to be on different threads.
    std::thread writer([&] { writeAll(open(fifo.c_str(), O_WRONLY), content); });
    std::string bytes;
    InputError error;
    EXPECT_TRUE(readInputFile(fifo, limit, bytes, error)) << error.reason();
    writer.join();
    EXPECT_EQ(bytes, content);
}

TEST_F(InputFileTest, ADescriptorThatCannotBeReadIsReported) {
    const std::string path = write("input", "text");
    // The descriptor is valid but write-only, and reading from such a one gives EBADF.
    const int descriptor = open(path.c_str(), O_WRONLY);
    ASSERT_GE(descriptor, 0);
    std::string bytes;
    InputError error;
    EXPECT_FALSE(readInput(descriptor, 1000, bytes, error));
    EXPECT_EQ(error.kind, InputError::Kind::cannotRead);
    EXPECT_EQ(error.errorNumber, EBADF);
    close(descriptor);
}

}  // namespace
}  // namespace mixchart
