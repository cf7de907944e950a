#include "output/FileWriter.h"

#include "model/MessageText.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>

namespace mixchart {

namespace {

// Holds back the signals that a write itself raises (SIGPIPE when a FIFO's reader has gone,
// SIGXFSZ past the file size limit), so that the write fails with EPIPE or EFBIG instead of the
// program dying. One that the writes raised meanwhile is taken back before they are let through.
class WriteSignalsHeld {
public:
    WriteSignalsHeld() {
        sigemptyset(&held_);
        sigaddset(&held_, SIGPIPE);
        sigaddset(&held_, SIGXFSZ);
        pthread_sigmask(SIG_BLOCK, &held_, &previous_);
        sigpending(&pendingBefore_);
    }
    ~WriteSignalsHeld() {
        const int savedErrno = errno;
        sigset_t pending;
        sigpending(&pending);
        for (const int signal : {SIGPIPE, SIGXFSZ}) {
            const bool raisedHere = sigismember(&pending, signal) == 1 && sigismember(&pendingBefore_, signal) != 1;
            if (!raisedHere || sigismember(&previous_, signal) == 1) continue;  // not ours to take back
            sigset_t one;
            sigemptyset(&one);
            sigaddset(&one, signal);
            const timespec now{};
            while (sigtimedwait(&one, nullptr, &now) < 0 && errno == EINTR) {}
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
        errno = savedErrno;
    }
    WriteSignalsHeld(const WriteSignalsHeld&) = delete;
    WriteSignalsHeld& operator=(const WriteSignalsHeld&) = delete;

private:
    sigset_t held_;
    sigset_t previous_;
    sigset_t pendingBefore_;
};

// All the bytes to the descriptor: 0, or the error that stopped it. A descriptor opened without
// blocking is waited on while it is full; a FIFO whose reader goes then fails with EPIPE.
int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd ready{fd, POLLOUT, 0};
            while (::poll(&ready, 1, -1) < 0) {
                if (errno != EINTR) return errno;
            }
            continue;
        }
        return written < 0 ? errno : EIO;
    }
    return 0;
}

// Closes the descriptor: 0, or the error that the close reports (a delayed write error).
int closeDescriptor(int fd) { return ::close(fd) == 0 || errno == EINTR ? 0 : errno; }

// Eight letters and digits that another writer in the same directory is unlikely to pick.
std::string randomSuffix() {
    static std::uint64_t calls = 0;
    std::uint64_t bits = 0;
    if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits)) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        bits = static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(getpid()) << 32);
    }
    bits += ++calls * 0x9E3779B97F4A7C15u;
    constexpr std::string_view alphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix;
    for (int i = 0; i < 8; ++i, bits /= alphabet.size()) suffix += alphabet[bits % alphabet.size()];
    return suffix;
}

// Makes the name's directory entry lasting; a file system that cannot is no failure.
void syncDirectory(const std::string& directory) {
    const int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The bytes to a new file beside `path`, flushed to disk and renamed over the name: 0, or the
// error, with the new file removed. The new file has the permissions of `old`, when given.
int replaceWhole(const std::string& path, std::string_view bytes, const struct stat* old) {
    const std::size_t slash = path.find_last_of('/');
    const std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty()) return path.empty() ? ENOENT : EISDIR;

    // Hidden, and short enough for any name that is itself allowed.
    const std::string stem = directory + "." + name.substr(0, 200) + ".";
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temporary = stem + randomSuffix();
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt == 100)) return errno;
    }
    if (old != nullptr) ::fchmod(fd, old->st_mode & 0777);

    int error = writeAll(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    const int closeError = closeDescriptor(fd);
    if (error == 0) error = closeError;
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return error;
    }
    syncDirectory(directory);
    return 0;
}

// The bytes written into an existing FIFO or device: 0, or the error. Opened without blocking,
// so that a FIFO without a reader fails at once (ENXIO) instead of waiting for one.
int writeInPlace(const std::string& path, std::string_view bytes, bool followLink) {
    const int flags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) return errno;
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)) {
        // The name became a regular file since it was looked at: that one is replaced whole.
        ::close(fd);
        return replaceWhole(path, bytes, &opened);
    }
    const int error = writeAll(fd, bytes);
    const int closeError = closeDescriptor(fd);
    return error != 0 ? error : closeError;
}

int writeNamed(const std::string& path, std::string_view bytes) {
    struct stat at {};
    if (::lstat(path.c_str(), &at) != 0) return errno == ENOENT ? replaceWhole(path, bytes, nullptr) : errno;
    if (S_ISREG(at.st_mode)) {
        // A file that may not be written stays as it is, as it would if it were overwritten.
        if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return errno;
        return replaceWhole(path, bytes, &at);
    }
    if (S_ISLNK(at.st_mode)) {
        // A link to a stream (/dev/stdout to a pipe, /dev/null) is written through: no file's
        // bytes are overwritten there. Any other link is replaced.
        struct stat target {};
        const bool stream = ::stat(path.c_str(), &target) == 0 && (S_ISFIFO(target.st_mode) || S_ISCHR(target.st_mode));
        return stream ? writeInPlace(path, bytes, true) : replaceWhole(path, bytes, nullptr);
    }
    return writeInPlace(path, bytes, false);
}

}  // namespace

bool writeFile(const std::string& path, std::string_view bytes, std::string& reason) {
    const WriteSignalsHeld held;
    const int error = writeNamed(path, bytes);
    if (error != 0) reason = std::strerror(error);
    return error == 0;
}

bool writeNewNumberedFile(const std::function<std::string(int)>& nameOf, int& number, std::string_view bytes,
                          std::string& path, std::string& reason) {
    const WriteSignalsHeld held;
    int fd = -1;
    for (;; ++number) {
        path = nameOf(number);
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd >= 0) break;
        if (errno != EEXIST || number == INT_MAX) {
            reason = std::strerror(errno);
            return false;
        }
    }
    struct stat claimed {};
    ::fstat(fd, &claimed);
    ::close(fd);
    const int error = replaceWhole(path, bytes, nullptr);
    if (error == 0) return true;
    // The claimed empty file goes too, unless something else has taken the name meanwhile.
    struct stat now {};
    if (::lstat(path.c_str(), &now) == 0 && now.st_dev == claimed.st_dev && now.st_ino == claimed.st_ino) {
        ::unlink(path.c_str());
    }
    reason = std::strerror(error);
    return false;
}

std::string numberedChartPath(const std::string& path, int number) {
    if (number <= 1) return path;
    const std::size_t slash = path.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || dot <= nameStart) dot = path.size();  // no extension
    return path.substr(0, dot) + "-" + std::to_string(number) + path.substr(dot);
}

bool FileSeries::write(std::string_view bytes, std::string& path, std::string& reason) {
    if (next_ == 1) {
        ++next_;
        path = path_;
        return writeFile(path_, bytes, reason);
    }
    int number = next_;
    const bool written =
        writeNewNumberedFile([this](int n) { return numberedChartPath(path_, n); }, number, bytes, path, reason);
    next_ = number < INT_MAX ? number + 1 : number;
    return written;
}

std::string cannotWriteText(const std::string& path, const std::string& reason) {
    return "cannot write " + messageText(path) + ": " + reason;
}

std::string cannotWriteMessage(const std::string& path, const std::string& reason) {
    return "mixchart: " + cannotWriteText(path, reason) + "\n";
}

bool hasExtension(std::string_view path, std::string_view extension) {
    if (path.size() <= extension.size()) return false;
    const std::string_view end = path.substr(path.size() - extension.size());
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < end.size(); ++i) {
        if (lower(end[i]) != lower(extension[i])) return false;
    }
    return true;
}

}  // namespace mixchart
