// Text from outside (a level cell, an option's value, a file name) as a message quotes it.
#pragma once

#include <string>
#include <string_view>

namespace mixchart {

// The text with its control characters (C0, DEL and C1), the bidirectional controls that reverse
// how the rest reads (U+202A to U+202E, U+2066 to U+2069) and every byte that is not part of
// valid UTF-8 written as \xHH, so that a message quoting it can neither be cut short by a NUL,
// nor send a control sequence to the terminal, nor read other than it is. Printable ASCII and
// other valid UTF-8 are kept as they are.
std::string messageText(std::string_view text);

}  // namespace mixchart
