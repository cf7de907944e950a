// A mixer's spur levels: the table of levels in dBc relative to the wanted output, by |N| and
// |M|, read from its text, and the level of a product, scaled for the drive.
//
// The text: '#' as a line's first non-blank character starts a comment; empty lines are ignored;
// CR LF line ends and a leading UTF-8 BOM are accepted. The first line is the header: the corner
// cell N\M, then |M| = 0, 1, 2, ... in order. Each row then starts with |N| (0, 1, 2, ... in order;
// later rows may be left out) and has one cell per header column. Cells are trimmed of spaces
// and tabs; a level is a decimal number from -300 to +300, and an empty cell or NA is unspecified.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/Products.h"

namespace mixchart {

struct LevelTable {
    // cells[|N|][|M|]; nothing where unspecified.
    std::vector<std::vector<std::optional<float>>> cells;
};

// What is wrong with a level text, and where: line and 1-based byte column of the cell.
struct LevelError {
    int line = 0;
    int column = 0;
    std::string problem;
};

std::variant<LevelTable, LevelError> parseLevelTable(std::string_view text);

// The levels as a run uses them: the table, the drive they were measured at and the drive in use
// (both or neither), and the floor below which a product is left out.
struct SpurLevels {
    LevelTable table;
    std::optional<float> levelsAt = std::nullopt;    // dBm the table was measured at
    std::optional<float> inputLevel = std::nullopt;  // dBm of the drive in use
    std::optional<float> floor = std::nullopt;       // dBc
};

// The level of a product: the cell (|N|, |M|), plus (|N| - 1) dB for each dB the drive is above
// the table's, computed in double and stored as single; nothing outside the table or in an
// unspecified cell.
std::optional<float> levelOf(const SpurLevels& levels, SpurProduct product);

// Whether a product is left out: its level is below the floor. A product without a level never is.
bool belowFloor(const SpurLevels& levels, SpurProduct product);

}  // namespace mixchart
