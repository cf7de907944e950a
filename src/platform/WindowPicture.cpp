/*
 * Turns the display into one colour number per byte, then into 32-bit window pixels.
 * composePicture fills the buffer at raster size; invertCells and showCursor alter it in place, so
 * they belong after composing and before scaling. The area from letterbox goes to scalePicture,
 * paintWindow and rasterPointAt, which share one pixel mapping, so the point reported under the
 * pointer is the one drawn there. Nothing is kept between calls.
 */
#include "platform/WindowPicture.h"

#include <algorithm>
#include <cstring>

namespace mixchart {

namespace {

constexpr int aspectWidth = 4;
constexpr int aspectHeight = 3;
constexpr int cursorPixelRows = 2;  // the underline: the two lowest pixel rows of the cell

// The EGA palette of the 16 colour numbers.
constexpr std::uint32_t palette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                       0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

std::uint8_t* pictureRow(Picture& picture, int y) { return picture.data() + static_cast<std::size_t>(y) * rasterWidth; }

// The picture row and column shown on the window row or column `offset` pixels into the area:
// the one under that pixel's centre.
int sourceRow(const PictureArea& area, int offset) {
    // With a height of 720, offset 1 gives 3 * 350 / 1440 = 0, offset 2 gives 1 and offset 719
    // gives 349, so offsets inside the area stay within the raster. The height must not be zero.
    return static_cast<int>((2LL * offset + 1) * rasterHeight / (2LL * area.height));
}
int sourceColumn(const PictureArea& area, int offset) {
    return static_cast<int>((2LL * offset + 1) * rasterWidth / (2LL * area.width));
}

}  // namespace

void composePicture(const Display& display, const Font8x14& font, Picture& picture) {
    picture.resize(static_cast<std::size_t>(rasterWidth) * rasterHeight);
    if (display.mode == ScreenMode::graphics) {
        std::memcpy(picture.data(), display.raster.data(), picture.size());
        return;
    }
    for (int row = 1; row <= screenRows; ++row) {
        for (int column = 1; column <= screenColumns; ++column) {
            const Glyph& glyph = font.glyphs[display.text.at(row, column)];
            for (int line = 0; line < cellHeight; ++line) {
                std::uint8_t* out = pictureRow(picture, (row - 1) * cellHeight + line) + (column - 1) * cellWidth;
                const unsigned bits = glyph.rows[static_cast<std::size_t>(line)];
                for (int bit = 0; bit < cellWidth; ++bit) {
                    // The highest bit of a glyph row is its leftmost pixel.
                    out[bit] = (bits & (0x80u >> bit)) != 0 ? textModeColour : backgroundColour;
                }
            }
        }
    }
}

void invertCells(Picture& picture, int row, int firstColumn, int lastColumn) {
    for (int line = 0; line < cellHeight; ++line) {
        std::uint8_t* out = pictureRow(picture, (row - 1) * cellHeight + line);
        for (int x = (firstColumn - 1) * cellWidth; x < lastColumn * cellWidth; ++x) {
            // Any colour but the background becomes background, so a second call restores the
            // picture only if it held just these two colours, as composed text does.
            out[x] = out[x] == backgroundColour ? textModeColour : backgroundColour;
        }
    }
}

CursorCell cursorCellOf(const Display& display) {
    return {std::clamp(display.text.row(), 1, screenRows), std::clamp(display.text.column(), 1, screenColumns)};
}

void showCursor(Picture& picture, const Picture& bare, CursorCell cell, ScreenMode mode, bool lit) {
    const std::uint8_t colour = mode == ScreenMode::text ? textModeColour : foregroundColour;
    const int left = (cell.column - 1) * cellWidth;
    for (int line = cellHeight - cursorPixelRows; line < cellHeight; ++line) {
        const int y = (cell.row - 1) * cellHeight + line;
        std::uint8_t* out = pictureRow(picture, y) + left;
        if (lit) {
            std::memset(out, colour, cellWidth);
        } else {
            // Copying from bare, rather than clearing, keeps glyph pixels that reach into the
            // underline's rows.
            std::memcpy(out, bare.data() + static_cast<std::size_t>(y) * rasterWidth + left, cellWidth);
        }
    }
}

PictureArea letterbox(int windowWidth, int windowHeight) {
    int width = windowWidth;
    int height = windowWidth * aspectHeight / aspectWidth;
    // Full width is tried first: a 1000x720 window would need a height of 750, so the area becomes
    // 960x720 with x at 20.
    if (height > windowHeight) {
        height = windowHeight;
        width = windowHeight * aspectWidth / aspectHeight;
    }
    return {(windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
}

std::optional<RasterPoint> rasterPointAt(const PictureArea& area, int windowX, int windowY) {
    const int dx = windowX - area.x;
    const int dy = windowY - area.y;
    // An area of zero width or height also ends here, before the mapping would divide by zero.
    if (dx < 0 || dy < 0 || dx >= area.width || dy >= area.height) return std::nullopt;
    return RasterPoint{sourceColumn(area, dx), sourceRow(area, dy)};
}

WindowRows scalePicture(const Picture& picture, const PictureArea& area, int firstRow, int endRow,
                        const WindowPixels& pixels) {
    // Clips an area that reaches past the surface. The mapping below still uses the area's full
    // size, so the picture is cut off, not squeezed.
    const int width = std::min(area.width, pixels.width - area.x);
    const int height = std::min(area.height, pixels.height - area.y);
    if (width <= 0 || height <= 0 || firstRow >= endRow) return {0, 0};

    std::vector<int> column(static_cast<std::size_t>(width));
    for (int dx = 0; dx < width; ++dx) {
        column[static_cast<std::size_t>(dx)] = sourceColumn(area, dx);
    }
    WindowRows written{0, 0};
    const std::uint32_t* previous = nullptr;
    int previousSource = -1;
    for (int dy = 0; dy < height; ++dy) {
        const int source = sourceRow(area, dy);
        // Source rows never decrease as dy grows, which allows the break below. At height 720,
        // picture rows 14 to 27, the second text row, fall on offsets 29 to 57.
        if (source < firstRow) continue;
        if (source >= endRow) break;
        const int y = area.y + dy;
        auto* out =
            reinterpret_cast<std::uint32_t*>(pixels.data + static_cast<std::ptrdiff_t>(y) * pixels.pitch) + area.x;
        // When enlarging, neighbouring window rows often share a source row, and copying the
        // finished one saves the palette lookups.
        if (source == previousSource) {
            std::memcpy(out, previous, static_cast<std::size_t>(width) * sizeof(std::uint32_t));
        } else {
            const std::uint8_t* in = picture.data() + static_cast<std::size_t>(source) * rasterWidth;
            for (int dx = 0; dx < width; ++dx) out[dx] = palette[in[column[static_cast<std::size_t>(dx)]] & 0x0F];
        }
        previous = out;
        previousSource = source;
        // Equal ends mean nothing written yet. They stay so when shrinking skips the requested
        // rows: at height 175 the sources are 1, 3, 5 and so on, never row 0.
        if (written.first == written.end) written.first = y;
        written.end = y + 1;
    }
    return written;
}

void paintWindow(const Picture& picture, const PictureArea& area, const WindowPixels& pixels) {
    for (int y = 0; y < pixels.height; ++y) {
        // Clearing comes first because scalePicture leaves the margins untouched; it goes row by
        // row because the pitch may exceed the visible width.
        std::memset(pixels.data + static_cast<std::ptrdiff_t>(y) * pixels.pitch, 0,
                    static_cast<std::size_t>(pixels.width) * sizeof(std::uint32_t));
    }
    scalePicture(picture, area, 0, rasterHeight, pixels);
}

}  // namespace mixchart
