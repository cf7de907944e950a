/*
 * Splits text into pieces that fit the line and sends them to the sink, moving the column and line
 * counts only after a send succeeds and returning the first fault from every later send.
 */
#include "console/Printer.h"

namespace mixchart {

std::optional<std::string_view> Printer::send(std::string_view bytes) {
    if (!fault_) fault_ = sink_.write(bytes);
    return fault_;
}

std::optional<std::string_view> Printer::write(std::string_view bytes) {
    // Like the screen, a line that is full continues on the next one.
    while (!bytes.empty()) {
        // 85 bytes on an empty line go out as 80, a break, then 5.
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
