/*
 * Finds the separate window executable from the location of the running one and replaces the
 * current process with it. The search yields an empty string on failure, which startWindowProgram
 * turns into a message, as it does a failed execv.
 */
#include "platform/WindowProgram.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace mixchart {

namespace {

// The directory of the running executable, from the kernel (not from argv[0] or PATH, which
// whoever starts the program chooses).
std::string ownDirectory() {
    std::vector<char> buffer(4096);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) return {};
    // readlink adds no terminating zero, so the length it returns sets the end of the path.
    const std::string path(buffer.data(), static_cast<std::size_t>(length));
    return path.substr(0, path.find_last_of('/'));
}

bool isExecutable(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

}  // namespace

std::string findWindowProgram() {
    const std::string directory = ownDirectory();
    if (directory.empty()) return {};
    std::string beside = directory;
    beside += '/';
    beside += windowProgramName;
    if (isExecutable(beside)) return beside;
    std::string installed = directory;
    // The macro must be a string literal, since it is joined to the slashes at compile time.
    installed += "/" MIXCHART_LIBEXEC_FROM_BIN "/";
    installed += windowProgramName;
    if (isExecutable(installed)) return installed;
    return {};
}

std::string startWindowProgram(char** argv) {
    const std::string path = findWindowProgram();
    std::string message = "cannot start the window: ";
    if (path.empty()) {
        message += windowProgramName;
        message += " is not installed beside mixchart";
        return message;
    }
    argv[0] = const_cast<char*>(path.c_str());
    // On success execv does not return, so the lines below run only after a failure, with the
    // reason in errno.
    execv(path.c_str(), argv);
    message += path;
    message += ": ";
    message += std::strerror(errno);
    return message;
}

}  // namespace mixchart
