// Keys from what a keyboard or a key script delivers: characters (a script's bytes, a terminal's
// characters) and a terminal's named function keys. One decoder serves every back end.
#pragma once

#include <optional>

#include "console/Device.h"

namespace mixchart {

// The function keys that a terminal names and the program uses.
enum class FunctionKey { keypadEnter, backspace, other };

class KeyDecoder {
public:
    // The key of a character: printable ASCII (0x20 to 0x7E) is itself; LF and CR are Enter, and
    // the LF of a CR LF pair is no key (nothing is returned), so the pair is one Enter; BS (0x08)
    // and DEL (0x7F) are Backspace; ETX (0x03, Ctrl+C) is the interrupt; ESC is Escape; anything
    // else, any character above 0x7E included, is a key with no use.
    std::optional<Key> character(char32_t code);

    Key functionKey(FunctionKey key);

private:
    bool afterCarriageReturn_ = false;
};

}  // namespace mixchart
