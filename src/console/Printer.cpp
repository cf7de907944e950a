#include "console/Printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace mixchart {

namespace {

// The device's report of a failed write, as the printer fault it stands for.
std::string_view faultForError(int error) {
    switch (error) {
    case ENOSPC: return "Out of paper";  // also what a parallel port reports for paper out
    case EAGAIN:
    case ETIMEDOUT: return "Device timeout";
    case EPIPE: return "Device fault";
    case ENXIO:
    case ENODEV: return "Device unavailable";
    default: return "Device I/O error";
    }
}

}  // namespace

Printer::~Printer() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<std::string_view> Printer::send(std::string_view bytes) {
    if (failed_) return "Device unavailable";
    if (fd_ < 0) {
        // Non-blocking only while opening, so that a FIFO without a reader fails at once
        // instead of hanging; writes then block as a printer's do.
        // A report file that does not exist yet is created; a device that is not there is not
        // replaced by a file of its name.
        const int create = path_.starts_with("/dev/") ? 0 : O_CREAT;
        fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | create | O_NOCTTY | O_CLOEXEC | O_NONBLOCK, 0666);
        if (fd_ < 0 || ::fcntl(fd_, F_SETFL, O_APPEND) < 0) {
            failed_ = true;
            return "Device unavailable";
        }
    }
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            failed_ = true;
            return faultForError(written < 0 ? errno : EIO);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return std::nullopt;
}

std::optional<std::string_view> Printer::write(std::string_view bytes) {
    // Like the screen, a line that is full continues on the next one.
    while (!bytes.empty()) {
        if (column_ >= width) {
            if (auto fault = lineBreak()) return fault;
        }
        const std::size_t room = static_cast<std::size_t>(width - column_);
        const std::string_view part = bytes.substr(0, room);
        if (auto fault = send(part)) return fault;
        column_ += static_cast<int>(part.size());
        bytes.remove_prefix(part.size());
    }
    return std::nullopt;
}

std::optional<std::string_view> Printer::lineBreak() {
    if (auto fault = send("\r\n")) return fault;
    column_ = 0;
    ++line_;
    return std::nullopt;
}

}  // namespace mixchart
