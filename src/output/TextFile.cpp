/*
 * Writes a string to disk byte for byte, replacing what the path held, and compares path endings
 * without regard to ASCII case.
 */
#include "output/TextFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace mixchart {

bool writeTextFile(const std::string& path, const std::string& text, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
    // Saved before fclose, which may change errno; the file is closed even after a failed write,
    // and the first failure is the one reported.
    const int writeErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        error = std::strerror(written ? errno : writeErrno);
        return false;
    }
    return true;
}

bool hasExtension(std::string_view path, std::string_view extension) {
    // A bare ".svg" is refused, since a name must precede the extension.
    if (path.size() <= extension.size()) return false;
    const std::string_view end = path.substr(path.size() - extension.size());
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < end.size(); ++i) {
        if (lower(end[i]) != lower(extension[i])) return false;
    }
    return true;
}

}  // namespace mixchart
