#include "model/MessageText.h"

#include <cstddef>

namespace mixchart {

namespace {

void appendEscaped(std::string& out, unsigned char byte) {
    constexpr char digits[] = "0123456789ABCDEF";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 0xF];
}

bool continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence of two or more bytes at the start of `text`, or 0: no
// overlong form, no surrogate, nothing above U+10FFFF.
std::size_t sequenceLength(std::string_view text) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = at(0);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < length || at(1) < low || at(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!continuation(at(i))) return 0;
    }
    return length;
}

// Whether the three bytes at the start of `text` are a bidirectional control that changes the
// order in which what follows is shown: U+202A to U+202E (E2 80 AA to AE), U+2066 to U+2069
// (E2 81 A6 to A9).
bool bidirectionalControl(std::string_view text) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    if (at(0) != 0xE2) return false;
    return (at(1) == 0x80 && at(2) >= 0xAA && at(2) <= 0xAE) || (at(1) == 0x81 && at(2) >= 0xA6 && at(2) <= 0xA9);
}

}  // namespace

std::string messageText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text.front());
        if (byte >= 0x20 && byte < 0x7F) {
            out += static_cast<char>(byte);
            text.remove_prefix(1);
            continue;
        }
        const std::size_t length = byte < 0x80 ? 0 : sequenceLength(text);
        // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F.
        const bool c1 = length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[1]) <= 0x9F;
        const bool bidi = length == 3 && bidirectionalControl(text);
        if (length == 0 || c1 || bidi) {
            const std::size_t bytes = c1 ? 2 : bidi ? 3 : 1;
            for (std::size_t i = 0; i < bytes; ++i) appendEscaped(out, static_cast<unsigned char>(text[i]));
            text.remove_prefix(bytes);
            continue;
        }
        out.append(text.substr(0, length));
        text.remove_prefix(length);
    }
    return out;
}

}  // namespace mixchart
