// What a drawing leaves in each cell, in the order that decides: text over spur lines over filter
// outlines over the frame and grid.
#include "console/DrawingList.h"

#include <gtest/gtest.h>

namespace mixchart {
namespace {

CellKind kindAt(const CellKinds& kinds, int row, int column) {
    return kinds[static_cast<std::size_t>(row - 1) * screenColumns + (column - 1)];
}

TEST(DrawingList, CellKinds) {
    // Pixel coordinates (no window): a grid line and a spur line along pixel row 7 (text row 1),
    // a filter outline along pixel row 21 (row 2), the grid alone along row 35 (row 3); then text
    // over cells of row 1, a space printed over row 3's first cell.
    DrawingBuilder drawing;
    drawing.drawLine({.ax = 0, .ay = 7, .bx = 639, .by = 7, .pattern = 0xF0F0, .kind = LineKind::grid});
    drawing.drawLine({.ax = 80, .ay = 7, .bx = 159, .by = 7, .kind = LineKind::spurLine, .n = 1, .m = -1});
    drawing.drawLine({.ax = 0, .ay = 21, .bx = 639, .by = 21, .kind = LineKind::filterOutline});
    drawing.drawLine({.ax = 0, .ay = 35, .bx = 639, .by = 35, .kind = LineKind::grid});
    drawing.locate(1, 12);
    drawing.print({.items = {std::string_view("AB")}, .ending = Ending::none});
    drawing.locate(3, 1);
    drawing.print({.items = {std::string_view(" ")}, .ending = Ending::none});
    const CellKinds kinds = cellKindsOf(drawing.finish());
    EXPECT_EQ(kindAt(kinds, 1, 1), CellKind::grid);
    EXPECT_EQ(kindAt(kinds, 1, 11), CellKind::spurLine);  // the spur line over the grid
    EXPECT_EQ(kindAt(kinds, 1, 12), CellKind::text);      // text over both
    EXPECT_EQ(kindAt(kinds, 1, 13), CellKind::text);
    EXPECT_EQ(kindAt(kinds, 1, 14), CellKind::spurLine);
    EXPECT_EQ(kindAt(kinds, 2, 5), CellKind::filterOutline);
    EXPECT_EQ(kindAt(kinds, 3, 1), CellKind::empty);  // the printed space cleared its pixels
    EXPECT_EQ(kindAt(kinds, 3, 2), CellKind::grid);
    EXPECT_EQ(kindAt(kinds, 4, 1), CellKind::empty);
}

}  // namespace
}  // namespace mixchart
