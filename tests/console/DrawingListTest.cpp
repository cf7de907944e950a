// What a drawing leaves in each cell, in the order that decides: text over spur lines over filter
// outlines over the frame and grid; and the replay that leaves out the text stamped again later.
#include "console/DrawingList.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "EveryStepReplay.h"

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

// The columns of a row's cells as a set.
std::set<int> columnsOf(const RowCells& cells) {
    std::set<int> columns;
    for (int column = 1; column <= screenColumns; ++column) {
        if (!(cells & RowCells::span(column, 1)).none()) columns.insert(column);
    }
    return columns;
}

TextStep text(int row, int column, const char* bytes) { return TextStep{row, column, bytes}; }

// A line along the middle pixel row of a text row, from column `from` to column `to` (1..80).
LineStep across(int row, int from, int to) {
    const auto y = static_cast<float>((row - 1) * cellHeight + cellHeight / 2);
    return LineStep{.ax = static_cast<float>((from - 1) * cellWidth),
                    .ay = y,
                    .bx = static_cast<float>(to * cellWidth - 1),
                    .by = y};
}

struct SkipCase {
    const char* name;
    std::vector<DrawingStep> steps;
    std::vector<std::set<int>> visible;  // each text run's columns that stay to be seen
};

TEST(DrawingList, ReplayLeavesOutOnlyWhatIsStampedAgain) {
    const std::vector<SkipCase> cases = {
        {"a line across a text between two stamps of it",
         {text(5, 10, "AB"), across(5, 1, 80), text(5, 10, "AB")},
         {{}, {10, 11}}},
        {"a later text over part of a run, a line between",
         {text(3, 5, "HELLO"), LineStep{.ax = 30, .ay = 20, .bx = 90, .by = 40}, text(3, 7, "xy")},
         {{5, 6, 9}, {7, 8}}},
        {"the whole run covered by two later ones together",
         {text(8, 1, "ABCD"), text(8, 1, "xy"), across(8, 1, 3), text(8, 3, "zw")},
         {{}, {1, 2}, {3, 4}}},
        {"a later run that covers only one end, and one beside",
         {text(9, 20, "ABC"), text(9, 22, "xyz"), text(9, 17, "pq")},
         {{20, 21}, {22, 23, 24}, {17, 18}}},
        {"a scroll between stamps moves the first run up, away from the second",
         {text(10, 1, "ABC"), across(10, 1, 80), ScrollStep{}, text(10, 1, "ABC")},
         {{1, 2, 3}, {1, 2, 3}}},
        {"a scroll carries the first run under the second",
         {text(10, 1, "ABC"), ScrollStep{}, across(9, 1, 10), text(9, 2, "xyz")},
         {{1}, {2, 3, 4}}},
        {"the top row is lost at a scroll", {text(1, 1, "TOP"), text(2, 5, "NEXT"), ScrollStep{}}, {{}, {5, 6, 7, 8}}},
        {"row 25 stays where it is at a scroll",
         {text(25, 1, "Z"), text(24, 1, "W"), ScrollStep{}, text(25, 1, "Q"), text(24, 1, "V")},
         {{}, {1}, {1}, {1}}},
        {"two scrolls, then a run at the row the first was carried to",
         {text(6, 4, "AB"), ScrollStep{}, across(5, 1, 80), ScrollStep{}, text(4, 4, "C"), text(5, 4, "DE")},
         {{5}, {4}, {4, 5}}},
        {"a run across column 64 covered in pieces",
         {text(7, 60, "0123456789"), text(7, 62, "ab"), text(7, 65, "cd")},
         {{60, 61, 64, 67, 68, 69}, {62, 63}, {65, 66}}},
        {"the last column",
         {text(12, 75, "ABCDEF"), text(12, 80, "Z"), text(12, 75, "Y")},
         {{76, 77, 78, 79}, {80}, {75}}},
    };
    const Font8x14 font = testing::distinctFont();
    for (const SkipCase& c : cases) {
        SCOPED_TRACE(c.name);
        DrawingList list;
        list.steps = c.steps;
        list.cursorRow = 7;
        list.cursorColumn = 33;
        const std::vector<RowCells> visible = visibleTextCells(list, ScrollEffect::movesText);
        ASSERT_EQ(visible.size(), c.visible.size());
        for (std::size_t i = 0; i < visible.size(); ++i) EXPECT_EQ(columnsOf(visible[i]), c.visible[i]) << "run " << i;

        testing::expectReplayAsEveryStep(list, font);
    }
}

TEST(DrawingList, AnSvgDrawsEachRunWhereItWasPrinted) {
    // Without the scroll's move the second run covers the first.
    DrawingList list;
    list.steps = {text(10, 1, "ABC"), ScrollStep{}, text(10, 1, "ABC"), text(1, 1, "T"), ScrollStep{}};
    const std::vector<RowCells> visible = visibleTextCells(list, ScrollEffect::none);
    ASSERT_EQ(visible.size(), 3U);
    EXPECT_EQ(columnsOf(visible[0]), std::set<int>{});
    EXPECT_EQ(columnsOf(visible[1]), (std::set<int>{1, 2, 3}));
    EXPECT_EQ(columnsOf(visible[2]), std::set<int>{1});
}

}  // namespace
}  // namespace mixchart
