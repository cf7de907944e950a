// A raster cell as one Unicode braille character, for showing the graphics surface in a terminal.
#pragma once

#include "console/Raster.h"

namespace mixchart {

// The braille character U+2800 + dots for the 8x14 cell at text row 1..25, column 1..80. The
// cell is split into 2 columns of 4 pixels and 4 rows of 4, 3, 4 and 3 pixels (top to bottom);
// a dot is raised when any pixel of its block has a non-zero colour. Dots 1, 2, 3 (bits 0 to 2)
// are the left column's first three rows, dots 4, 5, 6 (bits 3 to 5) the right column's, dot 7
// (bit 6) the left column's last row, dot 8 (bit 7) the right column's.
char32_t brailleForCell(const Raster& raster, int row, int column);

}  // namespace mixchart
