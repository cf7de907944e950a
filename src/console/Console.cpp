/*
 * Sends print statements to the screen or the printer and reads typed numbers back over the same
 * text cells. Screen text goes through the layout, which reports to written and scrolled; these
 * keep the raster in step in graphics mode. The device is handed the screen at each wait and key
 * read. A printer fault and Ctrl+C during an entry both leave by throwing ProgramTermination.
 */
#include "console/Console.h"

#include "console/NumberEntry.h"
#include "console/ProgramTermination.h"

namespace mixchart {

void Console::clearScreen() {
    // The mode and any window in force stay as they are, unlike on entering a mode.
    screen_.clear();
    if (mode_ == ScreenMode::graphics) raster_.clear();
}

void Console::locate(std::int16_t row, std::int16_t column) { layout_.locate(row, column); }

// Refers to the live screen and raster but copies the mode and the cursor flag, so it is built
// afresh for each call to the device.
Display Console::display() const { return Display{screen_, mode_, raster_, entryActive_}; }

void Console::enterGraphicsMode() {
    // Asked before anything else changes: if font() throws, the mode and screen are untouched. The
    // pointer is then cleared, so later entries reuse font_.
    if (fontSource_ != nullptr) {
        font_ = fontSource_->font();
        fontSource_ = nullptr;
    }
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

// In graphics mode the printed characters replace their cells' pixels, and the pixels scroll
// with the text.
void Console::written(int row, int column, std::string_view bytes) {
    if (mode_ == ScreenMode::graphics) raster_.stampText(row, column, bytes, font_);
}

void Console::scrolled(std::string_view lost) {
    if (mode_ == ScreenMode::graphics) {
        raster_.scrollTextWindow();
    } else {
        // Only text mode hands the lost row on; in graphics mode it goes with its pixels.
        device_.lineScrolledOff(lost);
    }
}

// Writes to the raster and cells directly, not through the layout, so rows that a drawing scrolls
// off are not reported to the device.
void Console::draw(const DrawingList& drawing) { replayDrawing(drawing, graphics_, raster_, screen_, font_); }

void Console::chartFinished(const DrawingList& drawing) { device_.chartFinished(drawing, display()); }

void Console::print(const PrintStatement& statement) {
    if (statement.destination == Destination::printer) {
        printToPrinter(statement);
        return;
    }
    layout_.print(statement);
}

void Console::printToPrinter(const PrintStatement& statement) {
    // Read before anything is written, so a fault after a break within the statement still names
    // the line it began on.
    const int line = printer_.line();
    std::string number;
    for (const PrintItem& item : statement.items) {
        const RenderedItem rendered = renderItem(item, statement.mask, number);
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
    // With the cursor already at column 1, a break would only leave an empty row.
    if (screen_.column() > 1) lineBreak();
    writeText(fault);
    writeText(" in printer line " + std::to_string(line));
    lineBreak();
    writeText("Hit any key to return to system");
    // The half second comes before the discard, so that keys struck before or during it are not
    // taken as the answer.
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
        // The entry's row has already ended, so this leaves an empty row above the message; the
        // whole prompt then follows again.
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
    // The entry must not be empty, which both callers check. An entry may wrap: with the cursor at
    // row 5, column 1, the last character is at row 4, column 80.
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
    // Set before the device is told of the wait, so that the display it gets has the cursor
    // visible; each way out below clears it.
    entryActive_ = true;
    device_.waitBegins(WaitKind::entry, display());
    std::string entry;
    for (;;) {
        const Key key = device_.readKey(display());
        switch (key.kind) {
        case Key::Kind::character:
            // A character beyond the 255th is neither stored nor echoed, which keeps the entry and
            // its cells equal in number for erasing.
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
    // The key's kind is not looked at, so Ctrl+C counts here as any other key.
    device_.readKey(display());
}

}  // namespace mixchart
