// What a window shows of the display: the 640x350 picture as colour numbers (in text mode the
// cells drawn with the 8x14 font, light grey on black; in graphics mode the raster), the cursor
// as an underline in its cell, and the picture scaled without smoothing into the largest 4:3 area
// of the window, centred, the rest black.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "console/Device.h"
#include "console/Raster.h"

namespace mixchart {

inline constexpr int initialWindowWidth = 960;
inline constexpr int initialWindowHeight = 720;
inline constexpr std::uint8_t textModeColour = 7;  // light grey

// The picture of a display without the cursor: rasterWidth x rasterHeight colour numbers, row by row.
using Picture = std::vector<std::uint8_t>;
void composePicture(const Display& display, const Font8x14& font, Picture& picture);

// Cells first..last of a row (1..25, columns 1..80) of a text picture in reverse video: the
// text's colour and the background swapped.
void invertCells(Picture& picture, int row, int firstColumn, int lastColumn);

// The cell the cursor is shown in: the display's, column 81 (after a write in column 80) on 80.
struct CursorCell {
    int row;
    int column;
};
CursorCell cursorCellOf(const Display& display);

// Draws the cursor's underline (the cell's two lowest pixel rows) over the picture, or, unlit,
// puts back the cell's rows from `bare`, the picture without it. The colour is the text's.
void showCursor(Picture& picture, const Picture& bare, CursorCell cell, ScreenMode mode, bool lit);

// The picture's place in a window: the largest area of aspect 4:3 that fits, centred.
struct PictureArea {
    int x, y, width, height;
};
PictureArea letterbox(int windowWidth, int windowHeight);

// The raster pixel shown at a window pixel (the one under the window pixel's centre); nothing
// outside the area.
struct RasterPoint {
    int x, y;
};
std::optional<RasterPoint> rasterPointAt(const PictureArea& area, int windowX, int windowY);

// A window's pixels: 32 bits each (0xRRGGBB, the top byte ignored), `pitch` bytes per row.
struct WindowPixels {
    std::uint8_t* data;
    int width, height, pitch;
};

// The window rows that show picture rows [firstRow, endRow): [first, end).
struct WindowRows {
    int first, end;
};

// Scales picture rows [firstRow, endRow) into the area; returns the window rows written.
WindowRows scalePicture(const Picture& picture, const PictureArea& area, int firstRow, int endRow,
                        const WindowPixels& pixels);

// The whole window: the picture in its area, the margins black.
void paintWindow(const Picture& picture, const PictureArea& area, const WindowPixels& pixels);

}  // namespace mixchart
