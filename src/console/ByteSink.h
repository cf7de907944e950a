// Where a report's bytes go: the printer device, or any other writer of bytes.
#pragma once

#include <optional>
#include <string_view>

namespace mixchart {

class ByteSink {
public:
    virtual ~ByteSink() = default;

    // Writes all the bytes, or returns the printer fault that stopped it ("Device unavailable",
    // "Device timeout", "Device fault", "Out of paper", "Device I/O error").
    virtual std::optional<std::string_view> write(std::string_view bytes) = 0;
};

}  // namespace mixchart
