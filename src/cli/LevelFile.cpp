#include "cli/LevelFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "model/Levels.h"

namespace mixchart {

namespace {

// A level file is never larger than this.
constexpr std::size_t maxLevelFileBytes = 1u << 20;

bool readFile(const std::string& path, std::string& text, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    char buffer[65536];
    std::size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0 && text.size() <= maxLevelFileBytes) {
        text.append(buffer, count);
    }
    const bool failed = std::ferror(file) != 0;
    const int readErrno = errno;
    std::fclose(file);
    if (failed) error = std::strerror(readErrno);
    if (!failed && text.size() > maxLevelFileBytes) error = "larger than 1 MiB";
    return error.empty();
}

}  // namespace

bool loadLevels(const LevelOptions& options, ProgramState& state, std::string& error) {
    std::string text, reason;
    if (!readFile(options.path, text, reason)) {
        error = options.path + ": " + reason;
        return false;
    }
    const auto parsed = parseLevelTable(text);
    if (const auto* bad = std::get_if<LevelError>(&parsed)) {
        error =
            options.path + ":" + std::to_string(bad->line) + ":" + std::to_string(bad->column) + ": " + bad->problem;
        return false;
    }
    state.hasLevels = true;
    state.levelCells = std::get<LevelTable>(parsed).cells;
    state.levelsAt = options.levelsAt;
    state.inputLevel = options.inputLevel;
    state.levelFloor = options.floor;
    return true;
}

}  // namespace mixchart
