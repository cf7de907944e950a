// The one conversion of the display to text, as the terminal and the key script's snapshots use it.
#include "platform/DisplayText.h"

#include <gtest/gtest.h>

namespace mixchart {
namespace {

TEST(DisplayText, CellsOfEachKind) {
    TextScreen text;
    Raster raster;
    text.set(1, 1, 'A');
    text.set(1, 2, 0xB3);               // a box-drawing line
    text.set(1, 3, 0x01);               // a PC graphic glyph below 0x20
    text.set(1, 4, 0xFF);               // the last code
    raster.setPixel(8 * 4, 0, 15);      // a lit pixel in the top-left dot block of cell (1, 5)
    raster.setPixel(8 * 5 + 7, 13, 7);  // ... in the bottom-right block of cell (1, 6)
    raster.setPixel(0, 0, 15);          // under the printed "A"
    const Display textMode{text, ScreenMode::text, raster, false};
    const Display graphicsMode{text, ScreenMode::graphics, raster, false};

    struct Case {
        const Display* display;
        int column;
        GraphicsCells cells;
        char32_t glyph;
    };
    const Case cases[] = {
        {&textMode, 1, GraphicsCells::braille, U'A'},
        {&textMode, 2, GraphicsCells::braille, U'\u2502'},
        {&textMode, 3, GraphicsCells::braille, U'\u263A'},
        {&textMode, 4, GraphicsCells::braille, U'\u00A0'},
        {&textMode, 5, GraphicsCells::braille, U' '},      // pixels do not show in text mode
        {&graphicsMode, 1, GraphicsCells::braille, U'A'},  // a printed character over pixels
        {&graphicsMode, 2, GraphicsCells::braille, U'\u2502'},
        {&graphicsMode, 5, GraphicsCells::braille, U'\u2801'},  // dot 1
        {&graphicsMode, 6, GraphicsCells::braille, U'\u2880'},  // dot 8
        {&graphicsMode, 7, GraphicsCells::braille, U' '},       // no dot lit
        {&graphicsMode, 5, GraphicsCells::printedOnly, U' '},
        {&graphicsMode, 1, GraphicsCells::printedOnly, U'A'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(displayGlyph(*c.display, 1, c.column, c.cells), c.glyph) << c.column;
    }

    EXPECT_EQ(displayRowUtf8(textMode, 1, GraphicsCells::braille), "A\u2502\u263A\u00A0");
    EXPECT_EQ(displayRowUtf8(graphicsMode, 1, GraphicsCells::printedOnly), "A\u2502\u263A\u00A0");
    EXPECT_EQ(displayRowUtf8(graphicsMode, 1, GraphicsCells::braille), "A\u2502\u263A\u00A0\u2801\u2880");
    EXPECT_EQ(displayRowUtf8(graphicsMode, 2, GraphicsCells::braille), "");
}

}  // namespace
}  // namespace mixchart
