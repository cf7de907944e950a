/*
 * Fills the level part of the program state in three steps: the file is read whole under a size
 * cap, parsed, and only then copied into the state with the settings that came with it. A file
 * that cannot be read or parsed gives false and a one-line message, and leaves the level fields as
 * they were.
 */
#include "cli/LevelFile.h"

#include <cstddef>

#include "model/Levels.h"
#include "model/MessageText.h"
#include "model/Mixer.h"
#include "platform/InputFile.h"

namespace mixchart {

namespace {

// A level file is never larger than this.
constexpr std::size_t maxLevelFileBytes = 1u << 20;

bool readFile(const std::string& path, std::string& text, std::string& error) {
    InputError failure;
    if (readInputFile(path, maxLevelFileBytes, text, failure)) return true;
    error = failure.reason();
    return false;
}

}  // namespace

bool loadLevels(const LevelOptions& options, ProgramState& state, std::string& error) {
    std::string text, reason;
    const std::string path = messageText(options.path);  // as the messages quote it
    if (!readFile(options.path, text, reason)) {
        error = path + ": " + reason;
        return false;
    }
    const auto parsed = parseLevelTable(text);
    if (const auto* bad = std::get_if<LevelError>(&parsed)) {
        error = path + ":" + std::to_string(bad->line) + ":" + std::to_string(bad->column) + ": " + bad->problem;
        return false;
    }
    state.hasLevels = true;
    state.levelCells = std::get<LevelTable>(parsed).cells;
    state.levelsAt = options.levelsAt;
    state.inputLevel = options.inputLevel;
    state.levelFloor = options.floor;
    state.levelFile = options.path;
    return true;
}

bool chooseProducts(ProgramState& state, bool allProducts, const std::optional<ProductBox>& box,
                    const std::optional<LevelOptions>& levels, std::string& error) {
    // The product set is applied first and stays applied when the level file then fails. Without
    // level options there is nothing to load, and the result is true.
    chooseProductSet(state, allProducts, box);
    return !levels || loadLevels(*levels, state, error);
}

}  // namespace mixchart
