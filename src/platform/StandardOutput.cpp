#include "platform/StandardOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/ProgramTermination.h"
#include "output/FileWriter.h"

namespace mixchart {

namespace {

int failed(int errorNumber, std::FILE* err) {
    if (errorNumber == EPIPE) return exitStatus::pipeClosed;
    std::fprintf(err, "mixchart: cannot write standard output: %s\n",
                 std::strerror(errorNumber != 0 ? errorNumber : EIO));
    return exitStatus::notWritten;
}

}  // namespace

int writeStandardOutput(std::FILE* out, std::string_view bytes, std::FILE* err) {
    // stdio drops its buffer after a failed write and then flushes "successfully": its error flag
    // is checked too, and the bytes themselves are written past it, each write checked.
    errno = 0;
    if (std::fflush(out) != 0 || std::ferror(out)) return failed(errno, err);
    const int descriptor = fileno(out);
    if (descriptor < 0) return failed(EBADF, err);
    if (const int error = writeAll(descriptor, bytes); error != 0) return failed(error, err);
    return exitStatus::normal;
}

void holdLargeParts(std::FILE* out, std::size_t bytes) {
    const int descriptor = fileno(out);
    struct stat status {};
    if (descriptor < 0 || fstat(descriptor, &status) != 0 || !S_ISFIFO(status.st_mode)) return;
    const int held = fcntl(descriptor, F_GETPIPE_SZ);
    if (held < 0 || static_cast<std::size_t>(held) >= bytes) return;
    (void)fcntl(descriptor, F_SETPIPE_SZ, static_cast<int>(bytes));  // a refusal leaves it as it was
}

}  // namespace mixchart
