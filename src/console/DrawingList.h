// A drawing as plain data: the ordered steps that draw the chart (its window, lines and boxes
// with their patterns and what they are, and the text printed over them), and their replay onto
// the raster and the text screen. A back end or writer is given the list; tests read it.
#pragma once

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

// What a line or a box is.
enum class LineKind { frame, grid, filterOutline, spurLine };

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

// The code page 437 bytes that one print statement wrote into consecutive cells of one row,
// starting at row 1..25, column 1..80.
struct TextStep {
    int row;
    int column;
    std::string bytes;
};

// The print window scrolled up by one row (the text, and the pixels under it).
struct ScrollStep {};

using DrawingStep = std::variant<WindowStep, LineStep, BoxStep, TextStep, ScrollStep>;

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

// Draws the steps in order: lines and boxes through the graphics screen (over `raster`), text
// into the cells of `text` and their pixels, drawn with the font's glyphs; then puts the cursor
// where the drawing left it.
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
