#include "output/FileWriter.h"

#include "console/EndingSignals.h"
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
#include <optional>
#include <utility>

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

// Holds back the signals that end the program (but SIGXFSZ, which the writes' own hold takes)
// while a file of its own is on the disk unfinished: a temporary, or a name claimed and not yet
// written. One that arrives meanwhile ends the program once the file is complete or removed.
class EndingSignalsHeld {
public:
    EndingSignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : endingSignals) {
            if (signal != SIGXFSZ) sigaddset(&held, signal);
        }
        pthread_sigmask(SIG_BLOCK, &held, &previous_);
    }
    ~EndingSignalsHeld() {
        const int savedErrno = errno;
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
        errno = savedErrno;
    }
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t previous_;
};

}  // namespace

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

namespace {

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
    const EndingSignalsHeld ending;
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
// so that a FIFO without a reader fails at once (ENXIO) instead of waiting for one. A name that
// has become a regular file since it was looked at is replaced whole, unless `mayReplace` is
// false: then it is written over in place and cut to the bytes' length.
int writeInPlace(const std::string& path, std::string_view bytes, bool followLink, bool mayReplace = true) {
    const int flags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) return errno;
    struct stat opened {};
    const bool regular = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
    if (regular && mayReplace) {
        ::close(fd);
        return replaceWhole(path, bytes, &opened);
    }
    int error = writeAll(fd, bytes);
    if (error == 0 && regular && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) error = errno;
    const int closeError = closeDescriptor(fd);
    return error != 0 ? error : closeError;
}

// The path's directory part ("" for none) and its last name.
std::pair<std::string, std::string> splitPath(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return {std::string(), path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// The path with its directory resolved (links, ".", ".." taken), the last name as it is;
// nothing when the directory cannot be resolved.
std::optional<std::string> withResolvedDirectory(const std::string& path) {
    const auto [directory, name] = splitPath(path);
    char resolved[PATH_MAX];
    if (::realpath(directory.empty() ? "." : directory.c_str(), resolved) == nullptr) return std::nullopt;
    const std::string base(resolved);
    return (base == "/" ? base : base + "/") + name;
}

// This process as /proc names it ("/proc/1234"), which is its own pid only when /proc belongs to
// its pid namespace.
std::string ownProcDirectory() {
    char own[64];
    const ssize_t length = ::readlink("/proc/self", own, sizeof own - 1);
    if (length <= 0) return {};
    return "/proc/" + std::string(own, static_cast<std::size_t>(length));
}

// The descriptor that a resolved name stands for: /proc/PID/fd/N or /proc/PID/task/TID/fd/N of
// this process.
std::optional<int> descriptorOfResolved(std::string_view name, const std::string& own) {
    if (own.empty() || !name.starts_with(own + "/")) return std::nullopt;
    name.remove_prefix(own.size() + 1);
    if (name.starts_with("task/")) {
        const std::size_t slash = name.find('/', 5);
        if (slash == std::string_view::npos) return std::nullopt;
        name.remove_prefix(slash + 1);
    }
    if (!name.starts_with("fd/") || name.size() == 3 || name.size() > 12) return std::nullopt;
    name.remove_prefix(3);
    long number = 0;
    for (const char c : name) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + (c - '0');
    }
    return number <= INT_MAX ? std::optional<int>(static_cast<int>(number)) : std::nullopt;
}

// The open descriptor of this process that the name is, or is a link to, through links such as
// /dev/stdout, /dev/fd/N and /proc/self/fd/N; nothing for any other name.
std::optional<int> openDescriptorNamed(const std::string& path) {
    const std::string own = ownProcDirectory();
    std::string at = path;
    for (int links = 0; links < 40; ++links) {
        const std::optional<std::string> resolved = withResolvedDirectory(at);
        if (!resolved) return std::nullopt;
        if (const std::optional<int> descriptor = descriptorOfResolved(*resolved, own)) return descriptor;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(resolved->c_str(), target, sizeof target - 1);
        if (length <= 0) return std::nullopt;  // not a link
        const std::string next(target, static_cast<std::size_t>(length));
        at = next.starts_with('/') ? next : splitPath(*resolved).first + next;
    }
    return std::nullopt;
}

// The bytes written through an open descriptor of this process, where it stands: 0, or the
// error (EBADF when it is not open for writing).
int writeThroughDescriptor(int fd, std::string_view bytes) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) return errno;
    if ((flags & O_ACCMODE) == O_RDONLY) return EBADF;
    return writeAll(fd, bytes);
}

// Whether the name lies in a directory of the system's devices and processes (/dev, /proc,
// /sys), where nothing is created or renamed; /dev/shm holds ordinary files.
bool inSystemDirectory(const std::string& path) {
    const std::optional<std::string> resolved = withResolvedDirectory(path);
    if (!resolved) return false;
    const auto under = [&](std::string_view top) {
        return resolved->starts_with(top) && (resolved->size() == top.size() || (*resolved)[top.size()] == '/');
    };
    return (under("/dev") && !under("/dev/shm")) || under("/proc") || under("/sys");
}

int writeNamed(const std::string& path, std::string_view bytes) {
    if (const std::optional<int> descriptor = openDescriptorNamed(path)) {
        return writeThroughDescriptor(*descriptor, bytes);
    }
    // A name there is written in place or not at all (a missing one is not created).
    if (inSystemDirectory(path)) return writeInPlace(path, bytes, true, false);
    struct stat at {};
    if (::lstat(path.c_str(), &at) != 0) return errno == ENOENT ? replaceWhole(path, bytes, nullptr) : errno;
    if (S_ISREG(at.st_mode)) {
        // A file that may not be written stays as it is, as it would if it were overwritten.
        if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return errno;
        return replaceWhole(path, bytes, &at);
    }
    if (S_ISLNK(at.st_mode)) {
        // A link to a stream (/dev/null, a FIFO) is written through: no file's bytes are
        // overwritten there. Any other link is replaced.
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
    const EndingSignalsHeld ending;
    int fd = -1;
    for (;; ++number) {
        path = nameOf(number);
        if (inSystemDirectory(path)) {
            // No name is made among the system's devices and processes.
            reason = std::strerror(EPERM);
            return false;
        }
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

std::optional<WrittenFile> fileWrittenAt(const std::string& path, bool throughLinks) {
    const auto regularFile = [](const struct stat& file) -> std::optional<WrittenFile> {
        if (!S_ISREG(file.st_mode)) return std::nullopt;
        return std::pair{file.st_dev, file.st_ino};
    };
    struct stat file {};
    if (const std::optional<int> descriptor = openDescriptorNamed(path)) {
        return ::fstat(*descriptor, &file) == 0 ? regularFile(file) : std::nullopt;
    }
    struct stat name {};
    const bool named = ::lstat(path.c_str(), &name) == 0;
    const bool target = ::stat(path.c_str(), &file) == 0;
    if (named && S_ISLNK(name.st_mode) && target && (throughLinks || !S_ISREG(file.st_mode))) return regularFile(file);
    if (named && !S_ISLNK(name.st_mode)) return regularFile(name);
    // Made anew at the name: a missing one, or a link that is replaced.
    return withResolvedDirectory(path).value_or(path);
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
