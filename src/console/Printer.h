// The printer's line discipline over a byte sink: lines of at most 80 characters, a line that is
// full continuing on the next, CR LF line ends, and the count of lines printed.
#pragma once

#include <optional>
#include <string_view>

#include "console/ByteSink.h"

namespace mixchart {

class Printer {
public:
    static constexpr int width = 80;

    explicit Printer(ByteSink& sink) : sink_(sink) {}

    // Characters already on the current line.
    int column() const { return column_; }
    // The line being printed, counted from 1 since the program started.
    int line() const { return line_; }

    // Each returns the sink's fault when it fails; after a fault nothing more is sent.
    std::optional<std::string_view> write(std::string_view bytes);
    std::optional<std::string_view> lineBreak();

private:
    std::optional<std::string_view> send(std::string_view bytes);

    ByteSink& sink_;
    std::optional<std::string_view> fault_;
    int column_ = 0;
    int line_ = 1;
};

}  // namespace mixchart
