// Print statements laid out on the 80x25 text screen: items side by side, the fit rule, deferred
// wrap after column 80, and line breaks that scroll the print window (rows 1 to 24). The console
// prints through it, and so does a drawing that records its text for later.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

#include "console/TextScreen.h"

namespace mixchart {

// A text, a single-precision number or a 16-bit integer.
using PrintItem = std::variant<std::string_view, float, std::int16_t>;

enum class Ending { lineBreak, none };

enum class Destination { screen, printer };

// One output statement: items written in order without separators, numbers in free format or,
// with a mask, in the mask format; then the ending. A statement is written where it is made,
// `console.print({.items = {...}})`, so its items need no storage of their own.
struct PrintStatement {
    std::initializer_list<PrintItem> items;
    Destination destination = Destination::screen;
    std::string_view mask = {};
    Ending ending = Ending::lineBreak;
};

struct RenderedItem {
    std::string_view text;
    bool masked;  // masked numbers are written without the fit check
};

// A text item is its own rendering; a number is written into `number`, which the result then
// shows until its next use.
RenderedItem renderItem(const PrintItem& item, std::string_view mask, std::string& number);
// The item's rendering appended to `out`; true when it is a masked number.
bool appendItem(std::string& out, const PrintItem& item, std::string_view mask);

// Fit rule: an item longer than the room left on a line that already holds characters starts a
// new line.
bool startsNewLine(const RenderedItem& item, int used, int width);

class TextLayout {
public:
    // Told what the layout does to the screen, to keep another surface in step with it (the
    // raster under the text, a drawing's record of its text).
    class Observer {
    public:
        // Bytes written into consecutive cells of one row.
        virtual void written(int row, int column, std::string_view bytes) = 0;
        // The print window scrolls up by one row; `lost` is the row that goes off its top, valid
        // only during the call (the text scrolls right after it).
        virtual void scrolled(std::string_view lost) = 0;

    protected:
        ~Observer() = default;
    };

    TextLayout(TextScreen& screen, Observer& observer) : screen_(screen), observer_(observer) {}

    // Row 1..25, column 1..80; anything else is a programming error.
    void locate(std::int16_t row, std::int16_t column);
    // A statement for the screen (its destination is not looked at).
    void print(const PrintStatement& statement);
    // Text at the cursor, in one piece per row; a character after column 80 first moves to the
    // next row.
    void write(std::string_view text);
    // Column 1 of the next row; on the last row of the print window the window scrolls. Row 25
    // lies outside the window: a line break there only returns to column 1.
    void lineBreak();

private:
    TextScreen& screen_;
    Observer& observer_;
    std::string text_;  // the statement being printed, kept to reuse its room
};

}  // namespace mixchart
