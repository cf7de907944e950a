/*
 * Stores the screen as one flat array in which rows 1 to 24 form a ring starting at top_. Reads
 * and writes go through index(), so callers see screen rows wherever the ring stands. Each row
 * stays contiguous, which lets rowView() return a single view.
 */
#include "console/TextScreen.h"

#include <algorithm>
#include <cstring>

namespace mixchart {

void TextScreen::clear() {
    cells_.fill(' ');
    top_ = 0;
    row_ = 1;
    column_ = 1;
}

void TextScreen::setCursor(int row, int column) {
    row_ = row;
    column_ = column;
}

void TextScreen::write(int row, int column, std::string_view bytes) {
    std::memcpy(&cells_[index(row, column)], bytes.data(), bytes.size());
}

void TextScreen::scrollPrintWindow() {
    // The old row 1 becomes the new row 24.
    std::fill_n(&cells_[index(1, 1)], screenColumns, ' ');
    // From top_ 0 the ring turns to 1, and row 24 is then found at stored row 0, just blanked;
    // from 23 it returns to 0.
    top_ = top_ + 1 < printWindowRows ? top_ + 1 : 0;
}

bool TextScreen::operator==(const TextScreen& other) const {
    if (row_ != other.row_ || column_ != other.column_) return false;
    for (int row = 1; row <= screenRows; ++row) {
        // Each side uses its own index(), since equal screens may have scrolled a different number
        // of times.
        if (std::memcmp(&cells_[index(row, 1)], &other.cells_[other.index(row, 1)], screenColumns) != 0) return false;
    }
    return true;
}

std::string TextScreen::rowText(int row) const { return std::string(rowView(row)); }

std::string_view TextScreen::rowView(int row) const {
    const unsigned char* begin = &cells_[index(row, 1)];
    int length = screenColumns;
    // Eight blanks at a time, then one at a time.
    constexpr char blanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    while (length >= 8 && std::memcmp(begin + length - 8, blanks, 8) == 0) length -= 8;
    while (length > 0 && begin[length - 1] == ' ') --length;
    return {reinterpret_cast<const char*>(begin), static_cast<std::size_t>(length)};
}

}  // namespace mixchart
