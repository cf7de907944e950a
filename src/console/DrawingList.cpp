#include "console/DrawingList.h"

#include <algorithm>

namespace mixchart {

namespace {

// The steps in order onto the raster and the text screen, each line and box in the colour
// `colourOf` gives its kind.
template <typename ColourOf>
void replaySteps(const DrawingList& list, GraphicsScreen& graphics, Raster& raster, TextScreen& text,
                 const Font8x14& font, ColourOf colourOf) {
    for (const DrawingStep& step : list.steps) {
        std::visit(
            Overloaded{
                [&](const WindowStep& w) { graphics.setWindow(w.x1, w.y1, w.x2, w.y2); },
                [&](const LineStep& l) { graphics.drawLine(l.ax, l.ay, l.bx, l.by, l.pattern, colourOf(l.kind)); },
                [&](const BoxStep& b) { graphics.drawBox(b.ax, b.ay, b.bx, b.by, b.pattern, colourOf(b.kind)); },
                [&](const TextStep& t) {
                    text.write(t.row, t.column, t.bytes);
                    raster.stampText(t.row, t.column, t.bytes, font);
                },
                [&](const ScrollStep&) {
                    text.scrollPrintWindow();
                    raster.scrollTextWindow();
                },
            },
            step);
    }
}

}  // namespace

void replayDrawing(const DrawingList& list, GraphicsScreen& graphics, Raster& raster, TextScreen& text,
                   const Font8x14& font) {
    replaySteps(list, graphics, raster, text, font, [](LineKind) { return foregroundColour; });
    text.setCursor(list.cursorRow, list.cursorColumn);
}

CellKinds cellKindsOf(const DrawingList& drawing) {
    // The drawing again, each line in the colour of its kind, each text run clearing its cells as
    // it does on the raster; a cell then shows the highest kind among its pixels.
    const auto colourOf = [](LineKind kind) -> std::uint8_t {
        switch (kind) {
        case LineKind::frame:
        case LineKind::grid: return static_cast<std::uint8_t>(CellKind::grid);
        case LineKind::filterOutline: return static_cast<std::uint8_t>(CellKind::filterOutline);
        case LineKind::spurLine: break;
        }
        return static_cast<std::uint8_t>(CellKind::spurLine);
    };
    Raster kinds;
    TextScreen text;
    GraphicsScreen graphics(kinds);
    replaySteps(drawing, graphics, kinds, text, Font8x14{}, colourOf);
    CellKinds cells{};
    for (int row = 1; row <= screenRows; ++row) {
        for (int column = 1; column <= screenColumns; ++column) {
            CellKind kind = CellKind::empty;
            if (text.at(row, column) != ' ') {
                kind = CellKind::text;
            } else {
                std::uint8_t highest = 0;
                for (int y = (row - 1) * cellHeight; y < row * cellHeight; ++y) {
                    for (int x = (column - 1) * cellWidth; x < column * cellWidth; ++x) {
                        highest = std::max(highest, kinds.pixel(x, y));
                    }
                }
                kind = static_cast<CellKind>(highest);
            }
            cells[static_cast<std::size_t>(row - 1) * screenColumns + (column - 1)] = kind;
        }
    }
    return cells;
}

void DrawingBuilder::print(const PrintStatement& statement) {
    inStatement_ = true;
    layout_.print(statement);
    inStatement_ = false;
}

// The pieces of one statement that continue each other on a row are one run.
void DrawingBuilder::written(int row, int column, std::string_view bytes) {
    if (inStatement_ && !list_.steps.empty()) {
        if (auto* run = std::get_if<TextStep>(&list_.steps.back());
            run != nullptr && run->row == row && run->column + static_cast<int>(run->bytes.size()) == column) {
            run->bytes += bytes;
            return;
        }
    }
    list_.steps.emplace_back(TextStep{row, column, std::string(bytes)});
}

DrawingList DrawingBuilder::finish() {
    list_.cursorRow = screen_.row();
    list_.cursorColumn = screen_.column();
    DrawingList list = std::move(list_);
    list_ = {};
    screen_.clear();
    return list;
}

}  // namespace mixchart
