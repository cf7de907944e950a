// A drawing as plain data: the ordered steps that draw the chart (its window, lines and boxes
// with their patterns and what they are, and the text printed over them), and their replay onto
// the raster and the text screen. A back end or writer is given the list; tests read it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/GraphicsScreen.h"
#include "console/Raster.h"
#include "console/TextLayout.h"
#include "console/TextScreen.h"

namespace mixchart {

// What a line or a box is: of a chart, or of a plan's margin plot (its margin curve, and the
// marks of its zones and best plan), or a filled zone of a plane's map.
enum class LineKind { frame, grid, filterOutline, spurLine, marginCurve, zoneMark, zoneFill };

// The world window put in force: the corners (x1, y1) and (x2, y2).
struct WindowStep {
    float x1, y1, x2, y2;
};

// A line from A to B in world coordinates with its 16-bit pattern; a spur line carries its N and M,
// the code page 437 code of its letter (0 when it is drawn without one), with a level table its
// level in dBc, and what the product is (its kind as the exports name it; empty for a line that is
// no product's, as a plot's curve).
struct LineStep {
    float ax, ay, bx, by;
    std::uint16_t pattern = solidLine;
    LineKind kind = LineKind::spurLine;
    std::int16_t n = 0;
    std::int16_t m = 0;
    std::optional<float> level = std::nullopt;
    std::uint8_t label = 0;
    std::string_view productKind = {};
};

// The outline of the rectangle with opposite corners A and B.
struct BoxStep {
    float ax, ay, bx, by;
    std::uint16_t pattern = solidLine;
    LineKind kind = LineKind::frame;
};

// A filled region: its rings in world coordinates (an outline and its holes, one after another,
// each from its start in `ringStarts`), filled by the even-odd rule with a shade of 0 to 16: on
// the raster the pixels inside take the dots of that shade's 4x4 ordered pattern (16 all of them),
// in an SVG the region is one path of that shade.
struct FillStep {
    std::vector<std::array<float, 2>> points;
    std::vector<std::size_t> ringStarts;
    std::uint8_t shade = 16;
    LineKind kind = LineKind::zoneFill;
};

// The code page 437 bytes that one print statement wrote into consecutive cells of one row,
// starting at row 1..25, column 1..80.
struct TextStep {
    int row;
    int column;
    std::string bytes;
};

// The print window scrolled up by one row (the text, and the pixels under it).
struct ScrollStep {};

using DrawingStep = std::variant<WindowStep, LineStep, BoxStep, FillStep, TextStep, ScrollStep>;

// A visitor of the steps made of one lambda for each kind: std::visit(Overloaded{...}, step).
template <typename... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <typename... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// What a chart's frame stands for: its corners in world coordinates and the swept frequency and the
// offset there, so that a point of the chart can be read off (between the corners both run
// linearly).
struct FrameScale {
    float left, bottom, right, top;
    double freqAtLeft, freqAtRight;
    double offsetAtBottom, offsetAtTop;

    bool contains(double x, double y) const { return left <= x && x <= right && bottom <= y && y <= top; }
    double frequencyAt(double x) const { return freqAtLeft + (x - left) / (right - left) * (freqAtRight - freqAtLeft); }
    double offsetAt(double y) const {
        return offsetAtBottom + (y - bottom) / (top - bottom) * (offsetAtTop - offsetAtBottom);
    }
};

struct DrawingList {
    std::vector<DrawingStep> steps;
    std::optional<FrameScale> frame;  // a chart's
    // Where the text cursor stands when the drawing is done.
    int cursorRow = 1;
    int cursorColumn = 1;
};

// The cells of one text row as bits: column c is bit c - 1.
struct RowCells {
    std::uint64_t low = 0;   // columns 1 to 64
    std::uint64_t high = 0;  // columns 65 to 80

    // The columns from `column` on, `count` of them (those outside 1..80 left out).
    static constexpr RowCells span(int column, int count) {
        const int from = column - 1;
        const int to = std::min(column - 1 + count, screenColumns);
        return {bitsBetween(from, to), bitsBetween(from - 64, to - 64)};
    }
    static constexpr RowCells wholeRow() { return span(1, screenColumns); }

    constexpr bool none() const { return (low | high) == 0; }
    constexpr RowCells operator&(const RowCells& other) const { return {low & other.low, high & other.high}; }
    constexpr RowCells operator|(const RowCells& other) const { return {low | other.low, high | other.high}; }
    // The other cells of the row.
    constexpr RowCells operator~() const { return RowCells{~low, ~high} & wholeRow(); }
    constexpr bool operator==(const RowCells&) const = default;

private:
    // Bits from..to-1 of a 64-bit word, the bounds clamped to 0..64.
    static constexpr std::uint64_t bitsBetween(int from, int to) {
        from = std::clamp(from, 0, 64);
        to = std::clamp(to, 0, 64);
        if (from >= to) return 0;
        const std::uint64_t below = to == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << to) - 1;
        return below & ~((std::uint64_t{1} << from) - 1);
    }
};

// How a scroll step moves what was printed before it: on the screen (raster and text cells) the
// print window's rows move up, the top row lost; an SVG draws each run where it was printed.
enum class ScrollEffect { movesText, none };

// For each text step in order, the cells of its run that no later text run stamps again. Stamping
// replaces a cell whole (its character, and all its pixels whatever lines were drawn there), so
// the others leave nothing of theirs in the finished drawing and need not be drawn. With scrolls
// that move text, a cell is followed to where each scroll takes it, and a cell of the print
// window's top row is lost at a scroll.
std::vector<RowCells> visibleTextCells(const DrawingList& list, ScrollEffect scrolls);

// Draws the steps in order: lines and boxes through the graphics screen (over `raster`), text
// into the cells of `text` and their pixels, drawn with the font's glyphs; then puts the cursor
// where the drawing left it. Only the cells that visibleTextCells finds are stamped: the pixels,
// the cells and the cursor are those of stamping every run.
void replayDrawing(const DrawingList& list, GraphicsScreen& graphics, Raster& raster, TextScreen& text,
                   const Font8x14& font);

// What was drawn in a cell of the graphics screen, in the order that decides when several were:
// nothing, the frame or grid, a filter outline, a spur line, printed text (a character other than
// a space, which stands over the pixels).
enum class CellKind : std::uint8_t { empty, grid, filterOutline, spurLine, text };

using CellKinds = std::array<CellKind, screenRows * screenColumns>;

// The kind of each cell, row by row, for the pixels and text the drawing leaves on the screen.
CellKinds cellKindsOf(const DrawingList& drawing);

// Records a drawing: text through the print statements' layout on a screen of its own, so that it
// is placed exactly as the console places it, and lines and boxes as they come.
class DrawingBuilder final : private TextLayout::Observer {
public:
    DrawingBuilder() { list_.steps.reserve(initialSteps); }
    DrawingBuilder(const DrawingBuilder&) = delete;
    DrawingBuilder& operator=(const DrawingBuilder&) = delete;

    void locate(std::int16_t row, std::int16_t column) { layout_.locate(row, column); }
    void print(const PrintStatement& statement);

    void setWindow(float x1, float y1, float x2, float y2) { list_.steps.emplace_back(WindowStep{x1, y1, x2, y2}); }
    void drawLine(const LineStep& line) { list_.steps.emplace_back(line); }
    void drawBox(const BoxStep& box) { list_.steps.emplace_back(box); }
    void fill(FillStep fill) { list_.steps.emplace_back(std::move(fill)); }
    void setFrameScale(const FrameScale& frame) { list_.frame = frame; }

    // The text as placed so far.
    const TextScreen& screen() const { return screen_; }

    // The finished list; the builder is left empty.
    DrawingList finish();

private:
    // Room for the heaviest chart's steps (about 1,600), so that they are not moved as it grows.
    static constexpr std::size_t initialSteps = 2048;

    void written(int row, int column, std::string_view bytes) override;
    void scrolled(std::string_view) override { list_.steps.emplace_back(ScrollStep{}); }

    DrawingList list_;
    TextScreen screen_;
    TextLayout layout_{screen_, *this};
    bool inStatement_ = false;
};

}  // namespace mixchart
