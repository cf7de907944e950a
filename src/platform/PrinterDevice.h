// The printer device or report file: opened on first use for appending and kept open until the
// program ends; bytes go out raw. A failed open or write is the printer fault it stands for.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/ByteSink.h"

namespace mixchart {

class PrinterDevice final : public ByteSink {
public:
    explicit PrinterDevice(std::string path) : path_(std::move(path)) {}
    ~PrinterDevice() override;
    PrinterDevice(const PrinterDevice&) = delete;
    PrinterDevice& operator=(const PrinterDevice&) = delete;

    std::optional<std::string_view> write(std::string_view bytes) override;

private:
    std::string path_;
    int fd_ = -1;
    bool failed_ = false;
};

// Whether a missing file at the path is created: everywhere but under /dev, where a missing file
// is a device that is not there; /dev/shm holds files, not devices.
bool createsMissingFile(std::string_view path);

// The printer fault that a failed write's errno stands for.
std::string_view printerFaultForError(int error);

}  // namespace mixchart
