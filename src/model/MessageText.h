// Text from outside (a level cell, an option's value, a file name) as a message quotes it.
#pragma once

#include <string>
#include <string_view>

namespace mixchart {

// The text with its control characters (C0, DEL and C1) and every byte that is not part of valid
// UTF-8 written as \xHH, so that a message quoting it can neither be cut short by a NUL nor send a
// control sequence to the terminal. Printable ASCII and valid UTF-8 are kept as they are.
std::string messageText(std::string_view text);

}  // namespace mixchart
