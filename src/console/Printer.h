// The printer: a device or file opened on first use for appending and kept open until the
// program ends. Bytes go out raw, line breaks as CR LF; it keeps its own column count.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mixchart {

class Printer {
public:
    static constexpr int width = 80;

    explicit Printer(std::string path) : path_(std::move(path)) {}
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // Characters already on the current line.
    int column() const { return column_; }
    // The line being printed, counted from 1 since the program started.
    int line() const { return line_; }

    // Each returns the fault's text when the device fails ("Device unavailable", "Device
    // timeout", "Device fault", "Out of paper", "Device I/O error"); after a fault nothing more
    // is sent.
    std::optional<std::string_view> write(std::string_view bytes);
    std::optional<std::string_view> lineBreak();

private:
    std::optional<std::string_view> send(std::string_view bytes);

    std::string path_;
    int fd_ = -1;
    bool failed_ = false;
    int column_ = 0;
    int line_ = 1;
};

}  // namespace mixchart
