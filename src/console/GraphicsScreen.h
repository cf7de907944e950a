// The chart's drawing surface over a Raster: a world-coordinate window, straight lines and
// rectangle outlines in colour 15 with a 16-bit dash pattern, clipped to the raster.
//
// Mapping: with a window in force a world point goes to the unrounded pixel position
// ((x - xMin) * sx, (yMax - y) * sy) in double, sx = 639 / (xMax - xMin), sy = 349 / (yMax - yMin);
// without one the coordinates are pixel positions already. Positions are rounded to the nearest
// whole pixel, exact halves upward (174.5 becomes 175).
//
// Far points: every finite float maps to a finite double (at most about 3e86 pixels away), so
// mapping never overflows. A line with a NaN end draws nothing. An infinite coordinate stands for
// a point so far away in that direction that every finite coordinate is negligible against it:
// (inf, y) seen from a finite point is a horizontal ray, (x, -inf) to (x, +inf) is a vertical line
// across the raster. Ends within 2^28 pixels are clipped at the raster edges in 64-bit integer
// arithmetic, each cut exactly rounded. Ends beyond are first cut, in double, to a guard square of
// that size, interpolating from the kept end: a line with an end near the raster keeps its course
// to far below a pixel; one whose ends are both far out in both coordinates is as exact as the
// double positions of those ends. A clipped line's pattern starts at its first pixel inside the
// raster; along a box it runs on through the pixels drawn.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "console/Raster.h"

namespace mixchart {

inline constexpr std::uint16_t solidLine = 0xFFFF;

class GraphicsScreen {
public:
    explicit GraphicsScreen(Raster& raster) : raster_(&raster) {}
    // A screen that only maps and clips (pixelSegment, boxSides): lines and boxes drawn on it
    // draw nothing.
    GraphicsScreen() = default;

    // Puts the world window in force; the corners are sorted, y grows upward. The corners must
    // differ in x and in y; a window that does not draws nothing.
    void setWindow(float x1, float y1, float x2, float y2);
    // No window in force: coordinates are pixel positions.
    void clearWindow() { windowInForce_ = false; }

    // The line from A to B, both ends included, drawn from the end with the smaller pixel column
    // (from A when the columns are equal). Before each pixel the pattern is rotated left by one;
    // the bit leaving at the top (bit 15 first) decides whether the pixel becomes colour 15.
    void drawLine(float ax, float ay, float bx, float by, std::uint16_t linePattern = solidLine,
                  std::uint8_t colour = foregroundColour);

    // The outline of the rectangle with opposite corners A and B: the sides (A.x, B.y)-(B.x, B.y),
    // (A.x, A.y)-(B.x, A.y), (B.x, A.y)-(B.x, B.y), (A.x, A.y)-(A.x, B.y), the pattern running on.
    void drawBox(float ax, float ay, float bx, float by, std::uint16_t linePattern = solidLine,
                 std::uint8_t colour = foregroundColour);

    // The region of rings of world points (each from its start in `ringStarts`) by the even-odd
    // rule: each pixel whose centre is inside (a centre on an edge inside when the region lies to
    // its right or below it), where the shade's 4x4 ordered pattern has a dot, takes the colour.
    void fillRegion(const std::vector<std::array<float, 2>>& points, const std::vector<std::size_t>& ringStarts,
                    std::uint8_t shade, std::uint8_t colour = foregroundColour);

    // The pixels a line from A to B would draw between: its first and last pixel after clipping, in
    // drawing order; nothing when no pixel of it is on the raster.
    struct PixelSegment {
        int x0, y0, x1, y1;
    };
    std::optional<PixelSegment> pixelSegment(float ax, float ay, float bx, float by) const;
    // The same for the four sides of a box, in the order they are drawn.
    std::array<std::optional<PixelSegment>, 4> boxSides(float ax, float ay, float bx, float by) const;

    // The pixel position of a world coordinate, unrounded.
    double exactColumn(float x) const;
    double exactRow(float y) const;
    // The same rounded to the nearest whole pixel (may lie far outside the raster or be infinite).
    double pixelColumn(float x) const { return nearestPixel(exactColumn(x)); }
    double pixelRow(float y) const { return nearestPixel(exactRow(y)); }

    // The world coordinate at a pixel position: the inverse of the mapping.
    double worldX(double column) const { return windowInForce_ ? xMin_ + column / sx_ : column; }
    double worldY(double row) const { return windowInForce_ ? yMax_ - row / sy_ : row; }

    // Nearest whole number, exact halves upward; infinities and NaN pass through.
    static double nearestPixel(double position);

private:
    static std::optional<PixelSegment> clipped(double ax, double ay, double bx, double by);
    // Both ends unrounded pixel positions; the pattern state carries over to the next call.
    void drawSegment(double ax, double ay, double bx, double by, std::uint16_t& pattern, std::uint8_t colour);

    Raster* raster_ = nullptr;
    bool windowInForce_ = false;
    double xMin_ = 0.0;
    double yMax_ = 0.0;
    double sx_ = 1.0;
    double sy_ = 1.0;
};

}  // namespace mixchart
