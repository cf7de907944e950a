#include "console/TextLayout.h"

#include <stdexcept>

#include "console/NumberFormat.h"

namespace mixchart {

RenderedItem renderItem(const PrintItem& item, std::string_view mask) {
    return std::visit(
        [mask](const auto& value) -> RenderedItem {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::string_view>) {
                return {std::string(value), false};
            } else if (mask.empty()) {
                return {formatNumber(value), false};
            } else {
                return {formatUsing(mask, value), true};
            }
        },
        item);
}

bool startsNewLine(const RenderedItem& item, int used, int width) {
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
        const std::string_view part = text.substr(0, static_cast<std::size_t>(screenColumns + 1 - column));
        screen_.write(row, column, part);
        observer_.written(row, column, part);
        screen_.setCursor(row, column + static_cast<int>(part.size()));
        text.remove_prefix(part.size());
    }
}

void TextLayout::print(const PrintStatement& statement) {
    for (const PrintItem& item : statement.items) {
        const RenderedItem rendered = renderItem(item, statement.mask);
        if (startsNewLine(rendered, screen_.column() - 1, screenColumns)) lineBreak();
        write(rendered.text);
    }
    if (statement.ending == Ending::lineBreak) lineBreak();
}

}  // namespace mixchart
