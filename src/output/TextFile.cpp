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
    const int writeErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        error = std::strerror(written ? errno : writeErrno);
        return false;
    }
    return true;
}

bool isSvgPath(const std::string& path) { return path.size() > 4 && path.ends_with(".svg"); }

}  // namespace mixchart
