#include "console/GraphicsScreen.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

namespace mixchart {

namespace {

constexpr int lastColumn = rasterWidth - 1;
constexpr int lastRow = rasterHeight - 1;

// Ends farther out than this are first cut to the guard square |x|, |y| <= guardExtent in
// double; inside it every product of the integer cut stays far below 2^63.
constexpr double guardExtent = 268435456.0;  // 2^28

// An infinite coordinate is taken as this far away: beyond any finite pixel position that a
// float world point can map to (below 1e87), so the finite coordinates are negligible against it.
constexpr double farAway = 1e200;

struct PointD {
    double x;
    double y;
};

struct PointI {
    std::int64_t x;
    std::int64_t y;
};

double finiteStandIn(double position) {
    if (std::isinf(position)) return position > 0 ? farAway : -farAway;
    return position;
}

bool insideGuard(const PointD& p) { return std::fabs(p.x) <= guardExtent && std::fabs(p.y) <= guardExtent; }

// Cuts the segment to the guard square, Cohen-Sutherland style in double: each cut point is
// interpolated from the end that is kept, the farther end being cut first. False when the
// segment lies wholly outside.
bool cutToGuard(PointD& a, PointD& b) {
    enum : unsigned { left = 1, right = 2, top = 4, bottom = 8 };
    auto outcode = [](const PointD& p) {
        unsigned code = 0;
        if (p.x < -guardExtent) code |= left;
        if (p.x > guardExtent) code |= right;
        if (p.y < -guardExtent) code |= top;
        if (p.y > guardExtent) code |= bottom;
        return code;
    };
    auto extent = [](const PointD& p) { return std::max(std::fabs(p.x), std::fabs(p.y)); };

    for (int cut = 0; cut < 8; ++cut) {
        const unsigned codeA = outcode(a);
        const unsigned codeB = outcode(b);
        if ((codeA | codeB) == 0) return true;
        if ((codeA & codeB) != 0) return false;
        const bool cutA = codeB == 0 || (codeA != 0 && extent(a) >= extent(b));
        PointD& out = cutA ? a : b;
        const PointD& kept = cutA ? b : a;
        const unsigned code = cutA ? codeA : codeB;
        if ((code & (left | right)) != 0) {
            const double edge = (code & left) != 0 ? -guardExtent : guardExtent;
            const double t = (edge - kept.x) / (out.x - kept.x);
            out.y = kept.y + t * (out.y - kept.y);
            out.x = edge;
        } else {
            const double edge = (code & top) != 0 ? -guardExtent : guardExtent;
            const double t = (edge - kept.y) / (out.y - kept.y);
            out.x = kept.x + t * (out.x - kept.x);
            out.y = edge;
        }
        if (std::isnan(out.x) || std::isnan(out.y)) return false;
    }
    return outcode(a) == 0 && outcode(b) == 0;
}

std::int64_t floorDiv(std::int64_t numerator, std::int64_t denominator) {
    std::int64_t quotient = numerator / denominator;
    if (numerator % denominator != 0 && ((numerator < 0) != (denominator < 0))) --quotient;
    return quotient;
}

// numerator / denominator rounded to the nearest whole number, exact halves upward.
std::int64_t roundedDiv(std::int64_t numerator, std::int64_t denominator) {
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    return floorDiv(2 * numerator + denominator, 2 * denominator);
}

// Cohen-Sutherland at the raster edges in integer arithmetic. Every cut point is the exact
// crossing of the original segment p-q with the edge, rounded to the nearest pixel, so no
// rounding accumulates from cut to cut. False when nothing of the segment is on the raster.
bool clipToRaster(PointI& a, PointI& b) {
    enum : unsigned { left = 1, right = 2, top = 4, bottom = 8 };
    auto outcode = [](const PointI& p) {
        unsigned code = 0;
        if (p.x < 0) code |= left;
        if (p.x > lastColumn) code |= right;
        if (p.y < 0) code |= top;
        if (p.y > lastRow) code |= bottom;
        return code;
    };
    const PointI p = a;
    const PointI q = b;
    const std::int64_t dx = q.x - p.x;
    const std::int64_t dy = q.y - p.y;

    // Each cut puts one end on an edge; a segment that keeps bouncing between two edges only
    // grazes a corner outside the raster.
    for (int cut = 0; cut < 8; ++cut) {
        const unsigned codeA = outcode(a);
        const unsigned codeB = outcode(b);
        if ((codeA | codeB) == 0) return true;
        if ((codeA & codeB) != 0) return false;
        const bool cutA = codeA != 0;
        PointI& out = cutA ? a : b;
        const unsigned code = cutA ? codeA : codeB;
        if ((code & (left | right)) != 0) {
            if (dx == 0) return false;
            const std::int64_t edge = (code & left) != 0 ? 0 : lastColumn;
            out.y = p.y + roundedDiv(dy * (edge - p.x), dx);
            out.x = edge;
        } else {
            if (dy == 0) return false;
            const std::int64_t edge = (code & top) != 0 ? 0 : lastRow;
            out.x = p.x + roundedDiv(dx * (edge - p.y), dy);
            out.y = edge;
        }
    }
    return false;
}

}  // namespace

double GraphicsScreen::nearestPixel(double position) {
    const double whole = std::floor(position);
    // position - whole is exact for every double, so a half is recognised exactly.
    return position - whole >= 0.5 ? whole + 1.0 : whole;
}

void GraphicsScreen::setWindow(float x1, float y1, float x2, float y2) {
    const double xMin = std::min<double>(x1, x2);
    const double xMax = std::max<double>(x1, x2);
    const double yMin = std::min<double>(y1, y2);
    const double yMax = std::max<double>(y1, y2);
    const double width = xMax - xMin;
    const double height = yMax - yMin;
    xMin_ = xMin;
    yMax_ = yMax;
    // A window without width or height maps every point to NaN, so nothing is drawn in it.
    sx_ = width > 0 ? lastColumn / width : std::numeric_limits<double>::quiet_NaN();
    sy_ = height > 0 ? lastRow / height : std::numeric_limits<double>::quiet_NaN();
    windowInForce_ = true;
}

double GraphicsScreen::exactColumn(float x) const {
    return windowInForce_ ? (static_cast<double>(x) - xMin_) * sx_ : static_cast<double>(x);
}

double GraphicsScreen::exactRow(float y) const {
    return windowInForce_ ? (yMax_ - static_cast<double>(y)) * sy_ : static_cast<double>(y);
}

void GraphicsScreen::drawLine(float ax, float ay, float bx, float by, std::uint16_t linePattern, std::uint8_t colour) {
    std::uint16_t pattern = linePattern;
    drawSegment(exactColumn(ax), exactRow(ay), exactColumn(bx), exactRow(by), pattern, colour);
}

void GraphicsScreen::drawBox(float ax, float ay, float bx, float by, std::uint16_t linePattern, std::uint8_t colour) {
    const double left = exactColumn(ax);
    const double right = exactColumn(bx);
    const double rowA = exactRow(ay);
    const double rowB = exactRow(by);
    std::uint16_t pattern = linePattern;
    drawSegment(left, rowB, right, rowB, pattern, colour);
    drawSegment(left, rowA, right, rowA, pattern, colour);
    drawSegment(right, rowA, right, rowB, pattern, colour);
    drawSegment(left, rowA, left, rowB, pattern, colour);
}

void GraphicsScreen::fillRegion(const std::vector<std::array<float, 2>>& points,
                                const std::vector<std::size_t>& ringStarts, std::uint8_t shade, std::uint8_t colour) {
    if (raster_ == nullptr || points.empty()) return;
    // The 4x4 ordered pattern: a pixel has a dot of shade s where its threshold is below s.
    static constexpr std::array<std::array<std::uint8_t, 4>, 4> threshold{
        {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}}};
    std::vector<std::array<double, 2>> pixels;
    pixels.reserve(points.size());
    for (const auto& [x, y] : points) {
        const double column = exactColumn(x), row = exactRow(y);
        if (!std::isfinite(column) || !std::isfinite(row)) return;
        pixels.push_back({column, row});
    }
    // Each ring's edges, from each point to the next (the last back to the ring's first).
    std::vector<std::array<std::size_t, 2>> edges;
    for (std::size_t r = 0; r < ringStarts.size(); ++r) {
        const std::size_t from = ringStarts[r], to = r + 1 < ringStarts.size() ? ringStarts[r + 1] : pixels.size();
        for (std::size_t i = from; i < to; ++i) edges.push_back({i, i + 1 < to ? i + 1 : from});
    }
    std::vector<double> crossings;
    for (int y = 0; y < rasterHeight; ++y) {
        crossings.clear();
        for (const auto& [i, j] : edges) {
            const auto& a = pixels[i];
            const auto& b = pixels[j];
            if ((a[1] <= y && y < b[1]) || (b[1] <= y && y < a[1])) {
                crossings.push_back(a[0] + (y - a[1]) * (b[0] - a[0]) / (b[1] - a[1]));
            }
        }
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
            const double first = std::max(0.0, std::ceil(crossings[k]));
            const double last = std::min(static_cast<double>(rasterWidth - 1), std::ceil(crossings[k + 1]) - 1);
            for (int x = static_cast<int>(first); x <= static_cast<int>(last); ++x) {
                if (threshold[static_cast<std::size_t>(y % 4)][static_cast<std::size_t>(x % 4)] < shade) {
                    raster_->setPixel(x, y, colour);
                }
            }
        }
    }
}

std::optional<GraphicsScreen::PixelSegment> GraphicsScreen::clipped(double ax, double ay, double bx, double by) {
    if (std::isnan(ax) || std::isnan(ay) || std::isnan(bx) || std::isnan(by)) return std::nullopt;

    PointD a{finiteStandIn(nearestPixel(ax)), finiteStandIn(nearestPixel(ay))};
    PointD b{finiteStandIn(nearestPixel(bx)), finiteStandIn(nearestPixel(by))};
    // Drawn from the end with the smaller column; clipping keeps the order of the ends.
    if (b.x < a.x) std::swap(a, b);

    if (!insideGuard(a) || !insideGuard(b)) {
        if (!cutToGuard(a, b)) return std::nullopt;
        a = {nearestPixel(a.x), nearestPixel(a.y)};
        b = {nearestPixel(b.x), nearestPixel(b.y)};
    }
    PointI from{static_cast<std::int64_t>(a.x), static_cast<std::int64_t>(a.y)};
    PointI to{static_cast<std::int64_t>(b.x), static_cast<std::int64_t>(b.y)};
    if (!clipToRaster(from, to)) return std::nullopt;
    return PixelSegment{static_cast<int>(from.x), static_cast<int>(from.y), static_cast<int>(to.x),
                        static_cast<int>(to.y)};
}

std::optional<GraphicsScreen::PixelSegment> GraphicsScreen::pixelSegment(float ax, float ay, float bx, float by) const {
    return clipped(exactColumn(ax), exactRow(ay), exactColumn(bx), exactRow(by));
}

std::array<std::optional<GraphicsScreen::PixelSegment>, 4> GraphicsScreen::boxSides(float ax, float ay, float bx,
                                                                                    float by) const {
    const double left = exactColumn(ax);
    const double right = exactColumn(bx);
    const double rowA = exactRow(ay);
    const double rowB = exactRow(by);
    return {clipped(left, rowB, right, rowB), clipped(left, rowA, right, rowA), clipped(right, rowA, right, rowB),
            clipped(left, rowA, left, rowB)};
}

void GraphicsScreen::drawSegment(double ax, double ay, double bx, double by, std::uint16_t& pattern,
                                 std::uint8_t colour) {
    const std::optional<PixelSegment> segment = clipped(ax, ay, bx, by);
    if (!segment || raster_ == nullptr) return;

    // One pixel per step along the longer axis, both ends included.
    const int x0 = segment->x0;
    const int y0 = segment->y0;
    const int deltaX = segment->x1 - x0;
    const int deltaY = segment->y1 - y0;
    const int absX = deltaX < 0 ? -deltaX : deltaX;
    const int absY = deltaY < 0 ? -deltaY : deltaY;
    const std::ptrdiff_t stepX = deltaX < 0 ? -1 : 1;
    const std::ptrdiff_t stepY = deltaY < 0 ? -rasterWidth : rasterWidth;
    const bool alongX = absX >= absY;
    const int major = alongX ? absX : absY;
    const int minor = alongX ? absY : absX;
    const std::ptrdiff_t majorStep = alongX ? stepX : stepY;
    const std::ptrdiff_t minorStep = alongX ? stepY : stepX;

    std::uint8_t* const pixels = raster_->data();
    std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y0) * rasterWidth + x0;
    int error = major / 2;
    if (pattern == solidLine && alongX) {
        // The same pixels a row at a time: each run ends with the step at which the error would
        // fall below 0, error / minor + 1 pixels on. Every run after the first starts with the
        // error in major - minor .. major - 1, so it is major / minor pixels long or one more,
        // found without a division. A solid pattern stays solid however far it is rotated.
        const int whole = minor == 0 ? 0 : major / minor;
        int run = minor == 0 ? major + 1 : error / minor + 1;
        for (int left = major + 1; left > 0;) {
            run = std::min(run, left);
            std::fill_n(pixels + (stepX > 0 ? at : at - (run - 1)), run, colour);
            left -= run;
            at += run * stepX + minorStep;
            error += major - run * minor;
            run = error >= whole * minor ? whole + 1 : whole;
        }
        return;
    }
    if (minor == 0) {
        // Straight along one axis: the pattern's 16 pixels repeat, so the ones it draws are found
        // once and written 16 pixels at a time.
        std::array<int, 16> drawn{};
        int count = 0;
        for (int i = 0; i < 16; ++i) {
            if (((pattern >> (15 - i)) & 1u) != 0) drawn[static_cast<std::size_t>(count++)] = i;
        }
        const int length = major + 1;
        int done = 0;
        for (; done + 16 <= length; done += 16) {
            for (int k = 0; k < count; ++k)
                pixels[at + (done + drawn[static_cast<std::size_t>(k)]) * majorStep] = colour;
        }
        for (int k = 0; k < count && done + drawn[static_cast<std::size_t>(k)] < length; ++k) {
            pixels[at + (done + drawn[static_cast<std::size_t>(k)]) * majorStep] = colour;
        }
        pattern = std::rotl(pattern, length % 16);
        return;
    }
    std::uint16_t bits = pattern;
    for (int step = 0;; ++step) {
        bits = std::rotl(bits, 1);
        if ((bits & 1u) != 0) pixels[at] = colour;
        if (step == major) break;
        at += majorStep;
        error -= minor;
        if (error < 0) {
            error += major;
            at += minorStep;
        }
    }
    pattern = bits;
}

}  // namespace mixchart
