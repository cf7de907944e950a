#include "console/DrawingList.h"

#include <algorithm>
#include <bit>

namespace mixchart {

namespace {

// Each run of consecutive cells in `cells`, as its first column and its length.
template <typename Span>
void forEachSpan(const RowCells& cells, Span span) {
    int column = 1;
    for (std::uint64_t word : {cells.low, cells.high}) {
        const int base = column;
        int at = 0;
        while (at < 64 && (word >> at) != 0) {
            const std::uint64_t rest = word >> at;
            const int gap = std::countr_zero(rest);
            const int length = std::countr_one(rest >> gap);
            span(base + at + gap, length);
            at += gap + length;
        }
        column += 64;
    }
}

// The given cells of a run stamped: the whole run at once when they are all of it, else each
// stretch of them (one that crosses column 64 in two pieces, which stamp the same).
void stampCells(const TextStep& run, const RowCells& cells, Raster& raster, TextScreen& text, const Font8x14& font) {
    if (cells == RowCells::span(run.column, static_cast<int>(run.bytes.size()))) {
        text.write(run.row, run.column, run.bytes);
        raster.stampText(run.row, run.column, run.bytes, font);
        return;
    }
    forEachSpan(cells, [&](int column, int count) {
        const std::string_view bytes =
            std::string_view(run.bytes).substr(static_cast<std::size_t>(column - run.column), count);
        text.write(run.row, column, bytes);
        raster.stampText(run.row, column, bytes, font);
    });
}

// The steps in order onto the raster and the text screen, each line and box in the colour
// `colourOf` gives its kind; of the text, the cells that stay visible.
template <typename ColourOf>
void replaySteps(const DrawingList& list, GraphicsScreen& graphics, Raster& raster, TextScreen& text,
                 const Font8x14& font, ColourOf colourOf) {
    const std::vector<RowCells> visible = visibleTextCells(list, ScrollEffect::movesText);
    std::size_t nextRun = 0;
    for (const DrawingStep& step : list.steps) {
        std::visit(
            Overloaded{
                [&](const WindowStep& w) { graphics.setWindow(w.x1, w.y1, w.x2, w.y2); },
                [&](const LineStep& l) { graphics.drawLine(l.ax, l.ay, l.bx, l.by, l.pattern, colourOf(l.kind)); },
                [&](const BoxStep& b) { graphics.drawBox(b.ax, b.ay, b.bx, b.by, b.pattern, colourOf(b.kind)); },
                [&](const FillStep& f) { graphics.fillRegion(f.points, f.ringStarts, f.shade, colourOf(f.kind)); },
                [&](const TextStep& t) {
                    const RowCells& cells = visible[nextRun++];
                    if (!cells.none()) stampCells(t, cells, raster, text, font);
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

std::vector<RowCells> visibleTextCells(const DrawingList& list, ScrollEffect scrolls) {
    // From the last step back: the cells that a later run stamps, in the rows where they stand at
    // the step; the runs' cells come out last first.
    std::vector<RowCells> visible;
    visible.reserve(list.steps.size());
    std::array<RowCells, screenRows> stampedLater{};
    for (auto step = list.steps.rbegin(); step != list.steps.rend(); ++step) {
        if (const auto* run = std::get_if<TextStep>(&*step)) {
            RowCells& cells = visible.emplace_back();
            if (run->row >= 1 && run->row <= screenRows) {
                RowCells& later = stampedLater[static_cast<std::size_t>(run->row - 1)];
                const RowCells own = RowCells::span(run->column, static_cast<int>(run->bytes.size()));
                cells = own & ~later;
                later = later | own;
            }
        } else if (scrolls == ScrollEffect::movesText && std::holds_alternative<ScrollStep>(*step)) {
            // What stands in rows 2 to 24 before a scroll stands one row higher after it; row 1
            // is gone, row 25 stays.
            std::move_backward(stampedLater.begin(), stampedLater.begin() + (printWindowRows - 1),
                               stampedLater.begin() + printWindowRows);
            stampedLater[0] = RowCells::wholeRow();
        }
    }
    std::reverse(visible.begin(), visible.end());
    return visible;
}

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
        case LineKind::filterOutline:
        case LineKind::zoneMark:
        case LineKind::zoneFill: return static_cast<std::uint8_t>(CellKind::filterOutline);
        case LineKind::spurLine:
        case LineKind::marginCurve: break;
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
