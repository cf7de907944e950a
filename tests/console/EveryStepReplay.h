// The reference for a drawing's replay: every step carried out as it stands, each text run
// stamped whole in its turn, through the screens' own operations; and a font in which every
// character looks different, so that a cell stamped with the wrong one shows in the pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <variant>

#include "console/DrawingList.h"

namespace mixchart::testing {

struct Screens {
    Raster raster;
    TextScreen text;
};

// Screens that already show something: every pixel and cell set, the cursor away from its home.
inline Screens usedScreens() {
    Screens screens;
    for (int y = 0; y < rasterHeight; ++y) {
        for (int x = 0; x < rasterWidth; ++x)
            screens.raster.setPixel(x, y, static_cast<std::uint8_t>((x * 7 + y) % 16));
    }
    for (int row = 1; row <= screenRows; ++row) {
        for (int column = 1; column <= screenColumns; ++column) {
            screens.text.set(row, column, static_cast<unsigned char>('!' + (row * 3 + column) % 90));
        }
    }
    screens.text.setCursor(12, 40);
    return screens;
}

inline void replayEveryStep(const DrawingList& list, Screens& screens, const Font8x14& font) {
    GraphicsScreen graphics(screens.raster);
    for (const DrawingStep& step : list.steps) {
        std::visit(Overloaded{
                       [&](const WindowStep& w) { graphics.setWindow(w.x1, w.y1, w.x2, w.y2); },
                       [&](const LineStep& l) { graphics.drawLine(l.ax, l.ay, l.bx, l.by, l.pattern); },
                       [&](const BoxStep& b) { graphics.drawBox(b.ax, b.ay, b.bx, b.by, b.pattern); },
                       [&](const FillStep& f) { graphics.fillRegion(f.points, f.ringStarts, f.shade); },
                       [&](const TextStep& t) {
                           screens.text.write(t.row, t.column, t.bytes);
                           screens.raster.stampText(t.row, t.column, t.bytes, font);
                       },
                       [&](const ScrollStep&) {
                           screens.text.scrollPrintWindow();
                           screens.raster.scrollTextWindow();
                       },
                   },
                   step);
    }
    screens.text.setCursor(list.cursorRow, list.cursorColumn);
}

// The replay of the list from used screens gives what every step gives: the same pixels, cells
// and cursor.
inline void expectReplayAsEveryStep(const DrawingList& list, const Font8x14& font) {
    Screens everyStep = usedScreens();
    replayEveryStep(list, everyStep, font);
    Screens replayed = usedScreens();
    GraphicsScreen graphics(replayed.raster);
    replayDrawing(list, graphics, replayed.raster, replayed.text, font);
    EXPECT_TRUE(replayed.raster == everyStep.raster);
    EXPECT_TRUE(replayed.text == everyStep.text);  // the cells and the cursor
}

// Glyph rows from the code and the row, so that no two glyphs are alike and none is blank.
inline Font8x14 distinctFont() {
    Font8x14 font;
    for (int code = 0; code < 256; ++code) {
        for (int row = 0; row < cellHeight; ++row) {
            font.glyphs[static_cast<std::size_t>(code)].rows[static_cast<std::size_t>(row)] =
                static_cast<std::uint8_t>(row % 2 == 0 ? code : (code * 37 + row * 11 + 1) | 0x81);
        }
    }
    return font;
}

}  // namespace mixchart::testing
