#include "console/Console.h"

#include <stdexcept>

#include "console/NumberEntry.h"
#include "console/NumberFormat.h"
#include "console/ProgramTermination.h"

namespace mixchart {

namespace {

struct RenderedItem {
    std::string text;
    bool masked;  // masked numbers are written without the fit check
};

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

// Fit rule: an item longer than the room left on a line that already holds characters starts a
// new line.
bool startsNewLine(const RenderedItem& item, int used, int width) {
    return !item.masked && used > 0 && static_cast<int>(item.text.size()) > width - used;
}

}  // namespace

void Console::clearScreen() {
    screen_.clear();
    if (mode_ == ScreenMode::graphics) raster_.clear();
}

void Console::locate(std::int16_t row, std::int16_t column) {
    if (row < 1 || row > screenRows || column < 1 || column > screenColumns) {
        throw std::logic_error("locate outside the screen");
    }
    screen_.setCursor(row, column);
}

Display Console::display() const { return Display{screen_, mode_, raster_, entryActive_}; }

void Console::enterGraphicsMode() {
    mode_ = ScreenMode::graphics;
    raster_.clear();
    graphics_.clearWindow();
    screen_.clear();
}

void Console::enterTextMode() {
    mode_ = ScreenMode::text;
    raster_.clear();
    graphics_.clearWindow();
    screen_.clear();
}

// Column 1 of the next row; on the last row of the print window the window scrolls. Row 25 lies
// outside the window: a line break there only returns to column 1.
void Console::lineBreak() {
    int row = screen_.row();
    if (row < printWindowRows) {
        ++row;
    } else if (row == printWindowRows) {
        screen_.scrollPrintWindow();
        if (mode_ == ScreenMode::graphics) raster_.scrollTextWindow();
    }
    screen_.setCursor(row, 1);
}

// Deferred wrap: a character after column 80 first moves to the next row. The text goes in one
// piece per row.
void Console::writeText(std::string_view text) {
    while (!text.empty()) {
        if (screen_.column() > screenColumns) lineBreak();
        const int row = screen_.row();
        const int column = screen_.column();
        const std::string_view part = text.substr(0, static_cast<std::size_t>(screenColumns + 1 - column));
        screen_.write(row, column, part);
        if (mode_ == ScreenMode::graphics) {
            for (std::size_t i = 0; i < part.size(); ++i) {
                const auto code = static_cast<unsigned char>(part[i]);
                raster_.stampCell(row, column + static_cast<int>(i), font_.glyphs[code]);
            }
        }
        screen_.setCursor(row, column + static_cast<int>(part.size()));
        text.remove_prefix(part.size());
    }
}

void Console::print(const PrintStatement& statement) {
    if (statement.destination == Destination::printer) {
        printToPrinter(statement);
        return;
    }
    for (const PrintItem& item : statement.items) {
        const RenderedItem rendered = renderItem(item, statement.mask);
        if (startsNewLine(rendered, screen_.column() - 1, screenColumns)) lineBreak();
        writeText(rendered.text);
    }
    if (statement.ending == Ending::lineBreak) lineBreak();
}

void Console::printToPrinter(const PrintStatement& statement) {
    const int line = printer_.line();
    for (const PrintItem& item : statement.items) {
        const RenderedItem rendered = renderItem(item, statement.mask);
        if (startsNewLine(rendered, printer_.column(), Printer::width)) {
            if (auto fault = printer_.lineBreak()) printerFault(*fault, line);
        }
        if (auto fault = printer_.write(rendered.text)) printerFault(*fault, line);
    }
    if (statement.ending == Ending::lineBreak) {
        if (auto fault = printer_.lineBreak()) printerFault(*fault, line);
    }
}

// The fault and where it happened on a new line, then the way out: one key ends the program.
void Console::printerFault(std::string_view fault, int line) {
    if (screen_.column() > 1) lineBreak();
    writeText(fault);
    writeText(" in printer line " + std::to_string(line));
    lineBreak();
    writeText("Hit any key to return to system");
    device_.pause(500);
    device_.discardTypeahead();
    waitForKey();
    throw ProgramTermination{exitStatus::printerFault};
}

void Console::printLine(std::string_view text) { print({.items = {text}}); }

float Console::inputNumber(std::string_view prompt, QuestionMark questionMark) {
    for (;;) {
        writeText(prompt);
        if (questionMark == QuestionMark::yes) writeText("? ");
        const std::string entry = readEntryLine();
        lineBreak();
        const EntryValue parsed = parseEntry(entry);
        if (parsed.status == EntryValue::Status::number) return parsed.value;
        lineBreak();
        if (parsed.status == EntryValue::Status::overflow) {
            writeText("Overflow");
            lineBreak();
        }
        writeText("Redo from start");
        lineBreak();
    }
}

// The typed characters stand in consecutive cells, so the one before the cursor is the last.
void Console::eraseLastEntryCharacter(std::string& entry) {
    int row = screen_.row();
    int column = screen_.column() - 1;
    if (column < 1) {
        --row;
        column = screenColumns;
    }
    screen_.set(row, column, ' ');
    screen_.setCursor(row, column);
    entry.pop_back();
}

// Echoes and edits one entry line until Enter. Ctrl+C ends the program with "*Break*".
std::string Console::readEntryLine() {
    entryActive_ = true;
    device_.waitBegins(WaitKind::entry, display());
    std::string entry;
    for (;;) {
        const Key key = device_.readKey(display());
        switch (key.kind) {
        case Key::Kind::character:
            if (entry.size() < maxEntryLength) {
                entry += key.character;
                writeText(std::string_view(&key.character, 1));
            } else {
                device_.beep();
            }
            break;
        case Key::Kind::backspace:
            if (!entry.empty()) eraseLastEntryCharacter(entry);
            break;
        case Key::Kind::escape:
            while (!entry.empty()) eraseLastEntryCharacter(entry);
            break;
        case Key::Kind::enter: entryActive_ = false; return entry;
        case Key::Kind::interrupt:
            entryActive_ = false;
            writeText("*Break*");
            throw ProgramTermination{exitStatus::interrupted};
        case Key::Kind::other: device_.beep(); break;
        }
    }
}

void Console::waitForKey() {
    device_.waitBegins(WaitKind::key, display());
    device_.readKey(display());
}

}  // namespace mixchart
