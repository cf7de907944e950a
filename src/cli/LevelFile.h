// A spur-level file given on the command line, read into the program state before anything is
// shown, with the product set asked for.
#pragma once

#include <optional>
#include <string>

#include "model/Products.h"
#include "state/ProgramState.h"

namespace mixchart {

struct LevelOptions {
    std::string path;                                // --levels FILE
    std::optional<float> levelsAt = std::nullopt;    // --levels-at DBM
    std::optional<float> inputLevel = std::nullopt;  // --input-level DBM
    std::optional<float> floor = std::nullopt;       // --floor DBC
};

// Reads and checks the file and puts its levels into the state. False with the message
// ("FILE: REASON" when it cannot be read, "FILE:LINE:COLUMN: what is wrong" for bad content).
bool loadLevels(const LevelOptions& options, ProgramState& state, std::string& error);

// What the command line says of the products, for the menus and the commands alike: the product
// set (chooseProductSet, the model's) and the level table, if any, read as loadLevels reads it.
bool chooseProducts(ProgramState& state, bool allProducts, const std::optional<ProductBox>& box,
                    const std::optional<LevelOptions>& levels, std::string& error);

}  // namespace mixchart
