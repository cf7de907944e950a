// The inputs read whole (the key script, a level file, a font): a file or an open stream, read up
// to a size limit, with what went wrong when it could not be had.
#pragma once

#include <cstddef>
#include <string>

namespace mixchart {

struct InputError {
    enum class Kind { none, cannotOpen, cannotRead, tooLarge };
    Kind kind = Kind::none;
    int errorNumber = 0;       // errno of the failed open or read
    std::size_t maxBytes = 0;  // the limit, when the input is larger

    // The strerror text ("No such file or directory", "Is a directory"), or "larger than 1 MiB".
    std::string reason() const;
};

// Reads the whole of the named file (regular, FIFO or device) into bytes. False, with bytes
// empty, when it cannot be opened or read, or holds more than maxBytes; no more than maxBytes + 1
// bytes are read, so an endless device or stream ends the read too.
bool readInputFile(const std::string& path, std::size_t maxBytes, std::string& bytes, InputError& error);

// The same for an open descriptor (standard input), which is left open.
bool readInput(int descriptor, std::size_t maxBytes, std::string& bytes, InputError& error);

// A limit as a message shows it: "16 MiB", or "1000 bytes" when it is not whole MiB.
std::string sizeLimitText(std::size_t bytes);

}  // namespace mixchart
