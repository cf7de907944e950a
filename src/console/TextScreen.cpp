#include "console/TextScreen.h"

#include <algorithm>
#include <cstring>

namespace mixchart {

void TextScreen::clear() {
    cells_.fill(' ');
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
    unsigned char* first = cells_.data();
    std::memmove(first, first + screenColumns, (printWindowRows - 1) * screenColumns);
    std::fill_n(first + (printWindowRows - 1) * screenColumns, screenColumns, ' ');
}

std::string TextScreen::rowText(int row) const { return std::string(rowView(row)); }

std::string_view TextScreen::rowView(int row) const {
    const unsigned char* begin = &cells_[index(row, 1)];
    int length = screenColumns;
    while (length > 0 && begin[length - 1] == ' ') --length;
    return {reinterpret_cast<const char*>(begin), static_cast<std::size_t>(length)};
}

}  // namespace mixchart
