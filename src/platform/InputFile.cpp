/*
 * Reads an input whole into memory under a size limit. readInputFile opens the path and hands the
 * descriptor to readInput, which does the reading; failures of both go through fail, which fills
 * in the InputError that reason later turns into text.
 */
#include "platform/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace mixchart {

namespace {

constexpr std::size_t readChunk = 64 * 1024;
constexpr std::size_t mebibyte = std::size_t{1} << 20;

// Returns false so that a caller can fail in one statement, and empties bytes so that a partial
// read does not get out.
bool fail(InputError& error, InputError::Kind kind, int errorNumber, std::size_t maxBytes, std::string& bytes) {
    error = InputError{kind, errorNumber, maxBytes};
    bytes.clear();
    return false;
}

}  // namespace

std::string InputError::reason() const {
    if (kind == Kind::tooLarge) return "larger than " + sizeLimitText(maxBytes);
    return std::strerror(errorNumber);
}

std::string sizeLimitText(std::size_t bytes) {
    // Zero is also a multiple of a mebibyte, so it is excluded here to read "0 bytes".
    if (bytes != 0 && bytes % mebibyte == 0) return std::to_string(bytes / mebibyte) + " MiB";
    return std::to_string(bytes) + " bytes";
}

bool readInput(int descriptor, std::size_t maxBytes, std::string& bytes, InputError& error) {
    bytes.clear();
    // A regular file's size says how much room it needs; a stream grows chunk by chunk.
    struct stat status {};
    if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        bytes.reserve(std::min(static_cast<std::size_t>(status.st_size), maxBytes) + 1);
    }
    // One byte past the limit tells a file of exactly maxBytes from a larger one.
    while (bytes.size() <= maxBytes) {
        const std::size_t used = bytes.size();
        // With maxBytes 10 and 10 bytes read, wanted is 1: getting that byte makes the input too
        // large, getting none means it ended exactly at the limit.
        const std::size_t wanted = std::min(readChunk, maxBytes + 1 - used);
        bytes.resize(used + wanted);
        const ssize_t got = read(descriptor, bytes.data() + used, wanted);
        if (got < 0) {
            // Saved at once, before another call can change errno.
            const int readErrno = errno;
            bytes.resize(used);
            if (readErrno == EINTR) continue;
            return fail(error, InputError::Kind::cannotRead, readErrno, maxBytes, bytes);
        }
        bytes.resize(used + static_cast<std::size_t>(got));
        if (got == 0) {
            error = InputError{};
            return true;
        }
    }
    return fail(error, InputError::Kind::tooLarge, 0, maxBytes, bytes);
}

bool readInputFile(const std::string& path, std::size_t maxBytes, std::string& bytes, InputError& error) {
    int descriptor;
    do {
        descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) return fail(error, InputError::Kind::cannotOpen, errno, maxBytes, bytes);
    const bool ok = readInput(descriptor, maxBytes, bytes, error);
    close(descriptor);
    return ok;
}

}  // namespace mixchart
