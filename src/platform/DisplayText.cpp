/*
 * Turns display cells into Unicode, a glyph or a row at a time. Rows that cannot hold braille are
 * converted whole from their code page bytes; the others are built cell by cell through
 * displayGlyph.
 */
#include "platform/DisplayText.h"

#include "console/Cp437.h"
#include "platform/Braille.h"

namespace mixchart {

namespace {

constexpr char32_t blankBraille = 0x2800;

}  // namespace

char32_t displayGlyph(const Display& display, int row, int column, GraphicsCells cells) {
    const unsigned char code = display.text.at(row, column);
    if (display.mode == ScreenMode::graphics && code == ' ' && cells == GraphicsCells::braille) {
        const char32_t dots = brailleForCell(display.raster, row, column);
        // The empty pattern becomes a plain space, so that displayRowUtf8 can trim it at the end
        // of a row.
        return dots == blankBraille ? U' ' : dots;
    }
    return cp437ToUnicode(code);
}

std::string displayRowUtf8(const Display& display, int row, GraphicsCells cells) {
    if (display.mode == ScreenMode::text || cells == GraphicsCells::printedOnly) {
        return cp437ToUtf8(display.text.rowText(row));
    }
    std::string text;
    std::size_t shown = 0;  // the length up to the last character that is not a space
    for (int column = 1; column <= screenColumns; ++column) {
        const char32_t glyph = displayGlyph(display, row, column, cells);
        appendUtf8(text, glyph);
        if (glyph != U' ') shown = text.size();
    }
    text.resize(shown);
    return text;
}

}  // namespace mixchart
