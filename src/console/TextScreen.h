// The 80x25 character screen as plain data: cells holding code page 437 byte codes and the
// cursor. The rules for printing (wrap, scrolling, the fit rule) live in Console; this is only
// the model that the back ends show and the tests read. The print window's rows are a ring, so
// that a scroll moves no text: it only turns the ring and blanks the row that comes in.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace mixchart {

inline constexpr int screenRows = 25;
inline constexpr int screenColumns = 80;
inline constexpr int printWindowRows = 24;  // rows 1 to 24 scroll; row 25 lies outside

class TextScreen {
public:
    TextScreen() { clear(); }

    // Every cell blank, cursor at row 1, column 1.
    void clear();

    // Row 1..25, column 1..81 (81: one past the last column after a write in column 80).
    int row() const { return row_; }
    int column() const { return column_; }
    void setCursor(int row, int column);

    unsigned char at(int row, int column) const { return cells_[index(row, column)]; }
    void set(int row, int column, unsigned char code) { cells_[index(row, column)] = code; }
    // The bytes into consecutive cells of the row from the column on; they must fit in the row.
    void write(int row, int column, std::string_view bytes);

    // Rows 1 to 24 move up by one, row 24 becomes blank, row 25 is untouched.
    void scrollPrintWindow();

    // One row as its byte codes, trailing spaces removed.
    std::string rowText(int row) const;
    // The same without a copy; it shows the cells as they are, so it changes as they do.
    std::string_view rowView(int row) const;

    // Equal when every cell and the cursor are, wherever the ring stands.
    bool operator==(const TextScreen& other) const;

private:
    // Where a row's cells are kept: rows 1 to 24 from the ring's top, row 25 after them.
    int storedRow(int row) const {
        if (row > printWindowRows) return row - 1;
        const int stored = top_ + row - 1;
        return stored < printWindowRows ? stored : stored - printWindowRows;
    }
    int index(int row, int column) const { return storedRow(row) * screenColumns + (column - 1); }

    std::array<unsigned char, screenRows * screenColumns> cells_{};
    int top_ = 0;  // the stored row that shows as row 1
    int row_ = 1;
    int column_ = 1;
};

}  // namespace mixchart
