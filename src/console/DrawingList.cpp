#include "console/DrawingList.h"

namespace mixchart {

void replayDrawing(const DrawingList& list, GraphicsScreen& graphics, Raster& raster, TextScreen& text,
                   const Font8x14& font) {
    for (const DrawingStep& step : list.steps) {
        std::visit(Overloaded{
                       [&](const WindowStep& w) { graphics.setWindow(w.x1, w.y1, w.x2, w.y2); },
                       [&](const LineStep& l) { graphics.drawLine(l.ax, l.ay, l.bx, l.by, l.pattern); },
                       [&](const BoxStep& b) { graphics.drawBox(b.ax, b.ay, b.bx, b.by, b.pattern); },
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
    text.setCursor(list.cursorRow, list.cursorColumn);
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
