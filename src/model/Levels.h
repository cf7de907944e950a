// A mixer's spur levels: the table of levels in dBc relative to the wanted output, by |N| and
// |M|, read from its text, and the level of a product, scaled for the drive.
//
// The text: '#' as a line's first non-blank character starts a comment; empty lines are ignored;
// CR LF line ends and a leading UTF-8 BOM are accepted. The first line is the header: the corner
// cell, N\M (rows are |N|, columns |M|) or M\N (rows are |M|, columns |N|, as many datasheets
// print them), then the columns' whole numbers, ascending, any left out. Each row starts with its
// whole number, rows ascending, any left out, and has one cell per header column. A left-out row
// or column is unspecified. Cells are separated by commas, semicolons or tabs: the first of them
// in the header line is the file's separator, except that a tab there before a comma or semicolon
// is only a blank (tab-separated, that header could not be read; comma-separated files aligned
// with tabs read as they always have). Cells are trimmed of spaces, and of tabs unless the tab is
// the separator; a level is a decimal number from -300 to +300, and an empty cell or NA is
// unspecified.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/Products.h"

namespace mixchart {

// The highest |N| or |M| a table keeps: no product's is above the highest spur order, 20. Cells
// beyond it are read and checked like any other, and kept nowhere.
inline constexpr std::size_t highestLevelIndex = 20;

struct LevelTable {
    // cells[|N|][|M|], every row as long, up to the highest |N| and |M| of the header and the rows
    // (none when either has none); nothing where unspecified or left out.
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
    std::string file = {};                           // the file as it was given, for the answers' context
};

// The level of a product: the cell (|N|, |M|), plus (|N| - 1) dB for each dB the drive is above
// the table's, computed in double and stored as single; nothing outside the table or in an
// unspecified cell.
std::optional<float> levelOf(const SpurLevels& levels, SpurProduct product);

// Whether a product is left out: its level is below the floor. A product without a level never is.
bool belowFloor(const SpurLevels& levels, SpurProduct product);

}  // namespace mixchart
