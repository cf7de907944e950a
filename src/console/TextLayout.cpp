/*
 * Turns print statements into runs of cells on the screen and tells the observer of each run and
 * each scroll. print() renders items into one buffer, tracking the column the cursor will reach,
 * and breaks the line where the fit rule asks. write() then cuts the text at row ends. The cursor
 * may rest at column 81, so a full row causes no scroll until more text or a line break comes.
 */
#include "console/TextLayout.h"

#include <algorithm>
#include <stdexcept>

#include "console/NumberFormat.h"

namespace mixchart {

bool appendItem(std::string& out, const PrintItem& item, std::string_view mask) {
    return std::visit(
        [mask, &out](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::string_view>) {
                out += value;
                return false;
            } else if (mask.empty()) {
                appendFormatted(out, value);
                return false;
            } else {
                appendUsing(out, mask, value);
                return true;
            }
        },
        item);
}

RenderedItem renderItem(const PrintItem& item, std::string_view mask, std::string& number) {
    // A text item's view is passed through, so `number` is left untouched.
    if (const auto* text = std::get_if<std::string_view>(&item)) return {*text, false};
    number.clear();
    const bool masked = appendItem(number, item, mask);
    return {number, masked};
}

bool startsNewLine(const RenderedItem& item, int used, int width) {
    // With 75 columns used, 5 characters still fit and 6 start a new line. On an empty line even
    // an item longer than the width stays, and write() wraps it.
    return !item.masked && used > 0 && static_cast<int>(item.text.size()) > width - used;
}

void TextLayout::locate(std::int16_t row, std::int16_t column) {
    if (row < 1 || row > screenRows || column < 1 || column > screenColumns) {
        throw std::logic_error("locate outside the screen");
    }
    screen_.setCursor(row, column);
}

void TextLayout::lineBreak() {
    int row = screen_.row();
    if (row < printWindowRows) {
        ++row;
    } else if (row == printWindowRows) {
        // The observer comes first because the view shows the live cells, which the scroll blanks.
        observer_.scrolled(screen_.rowView(1));
        screen_.scrollPrintWindow();
    }
    screen_.setCursor(row, 1);
}

void TextLayout::write(std::string_view text) {
    while (!text.empty()) {
        if (screen_.column() > screenColumns) lineBreak();
        const int row = screen_.row();
        const int column = screen_.column();
        // From column 78 there is room for 3 characters; at column 80 for 1.
        const std::string_view part = text.substr(0, static_cast<std::size_t>(screenColumns + 1 - column));
        screen_.write(row, column, part);
        observer_.written(row, column, part);
        screen_.setCursor(row, column + static_cast<int>(part.size()));
        text.remove_prefix(part.size());
    }
}

namespace {

// The column after `length` characters written from `column` as write() writes them: past
// column 80 the next character starts the next row.
int columnAfter(int column, int length) {
    while (length > 0) {
        // From column 78, 5 characters fill 3 cells to column 81, then 2 more from column 1,
        // giving 3. A text that ends in column 80 gives 81, as the cursor would stand.
        if (column > screenColumns) column = 1;
        const int part = std::min(length, screenColumns + 1 - column);
        column += part;
        length -= part;
    }
    return column;
}

}  // namespace

// The statement's items are gathered and written in one piece; where the fit rule breaks the
// line, what came before is written first.
void TextLayout::print(const PrintStatement& statement) {
    // A lone text, as most statements are, is written as it is.
    if (statement.items.size() == 1) {
        if (const auto* text = std::get_if<std::string_view>(statement.items.begin())) {
            if (startsNewLine({*text, false}, screen_.column() - 1, screenColumns)) lineBreak();
            write(*text);
            if (statement.ending == Ending::lineBreak) lineBreak();
            return;
        }
    }
    text_.clear();
    // The cursor does not move while items are gathered, so this copy stands in for it in the fit
    // rule.
    int column = screen_.column();
    for (const PrintItem& item : statement.items) {
        const std::size_t start = text_.size();
        const bool masked = appendItem(text_, item, statement.mask);
        const int length = static_cast<int>(text_.size() - start);
        if (startsNewLine({std::string_view(text_).substr(start), masked}, column - 1, screenColumns)) {
            // The earlier items belong on the line being left, so they go out before the break.
            // The buffer then holds just the current item, which starts at column 1.
            write(std::string_view(text_).substr(0, start));
            text_.erase(0, start);
            lineBreak();
            column = 1;
        }
        column = columnAfter(column, length);
    }
    write(text_);
    if (statement.ending == Ending::lineBreak) lineBreak();
}

}  // namespace mixchart
