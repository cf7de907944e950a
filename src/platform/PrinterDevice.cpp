#include "platform/PrinterDevice.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace mixchart {

std::string_view printerFaultForError(int error) {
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

bool createsMissingFile(std::string_view path) { return !path.starts_with("/dev/") || path.starts_with("/dev/shm/"); }

PrinterDevice::~PrinterDevice() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<std::string_view> PrinterDevice::write(std::string_view bytes) {
    if (failed_) return "Device unavailable";
    if (fd_ < 0) {
        // Non-blocking only while opening, so that a FIFO without a reader fails at once
        // instead of hanging; writes then block as a printer's do.
        const int create = createsMissingFile(path_) ? O_CREAT : 0;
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
            return printerFaultForError(written < 0 ? errno : EIO);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return std::nullopt;
}

}  // namespace mixchart
