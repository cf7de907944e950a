// The 640x350 graphics surface as plain data: one colour number (0 to 15) per pixel, with the
// 80x25 text grid of 8x14 cells laid over the same pixels. Back ends show it, tests read it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace mixchart {

inline constexpr int rasterWidth = 640;
inline constexpr int rasterHeight = 350;
inline constexpr int cellWidth = 8;
inline constexpr int cellHeight = 14;

inline constexpr std::uint8_t backgroundColour = 0;
inline constexpr std::uint8_t foregroundColour = 15;

// One character's 8x14 bitmap: a byte per pixel row, bit 7 the leftmost pixel.
struct Glyph {
    std::array<std::uint8_t, cellHeight> rows{};

    bool operator==(const Glyph&) const = default;
};

// The glyphs of the 256 code page 437 byte codes.
struct Font8x14 {
    std::array<Glyph, 256> glyphs{};
};

class Raster {
public:
    Raster() : pixels_(static_cast<std::size_t>(rasterWidth) * rasterHeight, backgroundColour) {}

    // Every pixel colour 0.
    void clear();

    // x 0..639 (left to right), y 0..349 (top to bottom); no range check.
    std::uint8_t pixel(int x, int y) const { return pixels_[index(x, y)]; }
    void setPixel(int x, int y, std::uint8_t colour) { pixels_[index(x, y)] = colour; }

    // Replaces the whole cell at text row 1..25, column 1..80: the glyph's pixels colour 15,
    // every other pixel of the cell colour 0.
    void stampCell(int row, int column, const Glyph& glyph);
    // The cells of consecutive columns from the given one, each with the font's glyph of its code.
    void stampText(int row, int column, std::string_view codes, const Font8x14& font);

    // Keeps the pixels in step with the console's print window scrolling: the pixel rows of
    // text rows 2 to 24 move up by one text row, text row 24 becomes colour 0, row 25 stays.
    void scrollTextWindow();

    // Row-major pixel data, rasterWidth colour numbers per row.
    const std::uint8_t* data() const { return pixels_.data(); }
    std::uint8_t* data() { return pixels_.data(); }

    bool operator==(const Raster&) const = default;

private:
    static std::size_t index(int x, int y) {
        return static_cast<std::size_t>(y) * rasterWidth + static_cast<std::size_t>(x);
    }

    std::vector<std::uint8_t> pixels_;
};

}  // namespace mixchart
