// The one way the program writes a file that it was given the name of: whole or not at all.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace mixchart {

// All the bytes to the descriptor, the one write loop of the program's outputs: 0, or the error
// that stopped it. A descriptor without blocking (a FIFO opened so, a non-blocking pipe given as
// standard output) is waited on while it is full; a pipe whose reader goes then fails with EPIPE.
int writeAll(int fd, std::string_view bytes);

// Writes the bytes as the file `path`. A regular file is written to a new file beside it,
// flushed to disk and renamed over the name only when complete, so that a failure leaves the
// old file as it was and no partial file; a symbolic link at the name is replaced by the file,
// never written through. A name that is a FIFO or a device (or a link to a FIFO or character
// device) is written in place, opened without blocking, so that a FIFO without a reader fails at
// once. A name that is an open descriptor of the program's, or a link to one (/dev/stdout,
// /dev/fd/N, /proc/self/fd/N), is written through that descriptor, where it stands. In /dev
// (but /dev/shm), /proc and /sys nothing is created or renamed: a name there is written in place
// or not at all. An existing file that may not be written is refused, as it would be if it were
// overwritten; the file that replaces it keeps its permissions. False with the reason
// ("Permission denied", "Broken pipe", ...) when the bytes were not all written.
bool writeFile(const std::string& path, std::string_view bytes, std::string& reason);

// Writes the bytes as a new file, the first of nameOf(number), nameOf(number + 1), ... that does
// not exist yet (a symbolic link, even a dangling one, exists): the name is claimed by creating
// it exclusively, then written as writeFile writes a regular file. None is claimed in the
// system's directories (see writeFile). `number` and `path` are left
// at the name used or the one that failed; a failure leaves no file of its own.
bool writeNewNumberedFile(const std::function<std::string(int)>& nameOf, int& number, std::string_view bytes,
                          std::string& path, std::string& reason);

// The regular file that a write to a name changes: its device and inode where it exists, or the
// name with its directory resolved where it is made anew (a missing name, or a link that
// writeFile replaces).
using WrittenFile = std::variant<std::pair<dev_t, ino_t>, std::string>;

// The file that writeFile(path) changes, or with `throughLinks` an open for appending (which
// follows links, as the printer's does); nothing for a device, a FIFO or a descriptor that is
// not a regular file, which are written in place and never replaced.
std::optional<WrittenFile> fileWrittenAt(const std::string& path, bool throughLinks);

// The file of the n-th of a series of files named `path`: the path itself, then "-2", "-3", ...
// before the extension.
std::string numberedChartPath(const std::string& path, int number);

// Files written one after another under one name: the first is the name itself, each later one
// the next number after the last one used whose file does not exist yet.
class FileSeries {
public:
    explicit FileSeries(std::string path) : path_(std::move(path)) {}

    // The bytes as the next file of the series; `path` is its name.
    bool write(std::string_view bytes, std::string& path, std::string& reason);

    const std::string& name() const { return path_; }

private:
    std::string path_;
    int next_ = 1;
};

// What the program says about a file it could not write, "cannot write FILE: REASON" with the
// name's control bytes as \xHH; on standard error "mixchart: " before it and a new line after.
std::string cannotWriteText(const std::string& path, const std::string& reason);
std::string cannotWriteMessage(const std::string& path, const std::string& reason);

// Whether a path's name ends in the extension (".svg", ".json", ".png"), in any case, with
// something before it.
bool hasExtension(std::string_view path, std::string_view extension);

inline bool isSvgPath(std::string_view path) { return hasExtension(path, ".svg"); }

}  // namespace mixchart
