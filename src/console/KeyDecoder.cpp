/*
 * Turns characters and function keys into Key values, keeping one flag between calls, so both
 * kinds of input must arrive in the order typed.
 */
#include "console/KeyDecoder.h"

namespace mixchart {

std::optional<Key> KeyDecoder::character(char32_t code) {
    // Read before the next line overwrites the flag: CR LF LF gives Enter, nothing, Enter.
    const bool pairedLineFeed = afterCarriageReturn_ && code == '\n';
    afterCarriageReturn_ = code == '\r';
    if (pairedLineFeed) return std::nullopt;
    if (code >= 0x20 && code <= 0x7E) return Key{Key::Kind::character, static_cast<char>(code)};
    switch (code) {
    case '\n':
    case '\r': return Key{Key::Kind::enter};
    case 0x08:
    case 0x7F: return Key{Key::Kind::backspace};
    case 0x03: return Key{Key::Kind::interrupt};
    case 0x1B: return Key{Key::Kind::escape};
    default: return Key{Key::Kind::other};
    }
}

Key KeyDecoder::functionKey(FunctionKey key) {
    // A function key between CR and LF splits the pair, so that LF counts as Enter.
    afterCarriageReturn_ = false;
    switch (key) {
    case FunctionKey::keypadEnter: return Key{Key::Kind::enter};
    case FunctionKey::backspace: return Key{Key::Kind::backspace};
    case FunctionKey::other: break;
    }
    return Key{Key::Kind::other};
}

}  // namespace mixchart
