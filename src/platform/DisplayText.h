// The display as text, for every back end that shows it as characters: each cell's code page 437
// glyph, and in graphics mode, where nothing was printed, either nothing or the cell's pixels as
// a braille character.
#pragma once

#include <string>

#include "console/Device.h"

namespace mixchart {

enum class GraphicsCells {
    printedOnly,  // a cell without a printed character is a space (the key script's snapshots)
    braille,      // ... its pixels as braille dots, a space when none is lit (the terminal)
};

// The character that stands for the cell at row 1..25, column 1..80.
char32_t displayGlyph(const Display& display, int row, int column, GraphicsCells cells);

// A row as UTF-8, trailing spaces removed.
std::string displayRowUtf8(const Display& display, int row, GraphicsCells cells);

}  // namespace mixchart
