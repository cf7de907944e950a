// The spur-level table: its text, its errors with their places, and the scaled level of a product.
#include "model/Levels.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace mixchart {
namespace {

const char* const example =
    "# comments and empty lines are ignored\n"
    "N\\M,0,1,2,3\n"
    "0,,-25,-35,-40\n"
    "1,-20,0,-30,-12\n"
    "2,-60,-55,-65,-60\n";

LevelTable tableOf(std::string_view text) {
    auto parsed = parseLevelTable(text);
    if (const auto* error = std::get_if<LevelError>(&parsed)) {
        ADD_FAILURE() << error->line << ":" << error->column << ": " << error->problem;
        return {};
    }
    return std::get<LevelTable>(parsed);
}

TEST(LevelTable, TheFormat) {
    const LevelTable table = tableOf(example);
    ASSERT_EQ(table.cells.size(), 3u);
    EXPECT_EQ(table.cells[0][0], std::nullopt);
    EXPECT_EQ(table.cells[0][1], -25.0f);
    EXPECT_EQ(table.cells[1][0], -20.0f);
    EXPECT_EQ(table.cells[2][3], -60.0f);

    // A BOM, CR LF, blanks around cells, NA, a comment after blanks, and rows left out at the end.
    const LevelTable loose = tableOf("\xEF\xBB\xBF  # a mixer\r\n\r\nN\\M , 0 ,\t1\r\n 0 , NA , -7.5e0 \r\n");
    ASSERT_EQ(loose.cells.size(), 1u);
    EXPECT_EQ(loose.cells[0][0], std::nullopt);
    EXPECT_EQ(loose.cells[0][1], -7.5f);
    EXPECT_TRUE(tableOf("N\\M,0\n").cells.empty());
}

// cells[|N|][|M|] as a table to compare with: rows |N|, `none` where unspecified.
constexpr float none = 1000;
std::vector<std::vector<std::optional<float>>> cellsOf(std::initializer_list<std::initializer_list<float>> rows) {
    std::vector<std::vector<std::optional<float>>> cells;
    for (const auto& row : rows) {
        cells.emplace_back();
        for (const float level : row) cells.back().push_back(level == none ? std::nullopt : std::optional(level));
    }
    return cells;
}

// cells[|N|][|M|] of the given size, unspecified but for the given {|N|, |M|, level}.
std::vector<std::vector<std::optional<float>>> cellsWith(std::size_t ns, std::size_t ms,
                                                         std::initializer_list<std::tuple<int, int, float>> levels) {
    std::vector<std::vector<std::optional<float>>> cells(ns, std::vector<std::optional<float>>(ms));
    for (const auto& [n, m, level] : levels) cells.at(n).at(m) = level;
    return cells;
}

TEST(LevelTable, ADatasheetsTableTransposedTabSeparatedFromOne) {
    // Rows |M| 1 to 3, columns |N| 1 to 4, as a datasheet prints them; spaces around cells.
    const LevelTable table = tableOf(
        "M\\N\t1\t2\t3\t4\r\n"
        "1\t0\t-35\t-10\t-50\r\n"
        "2\t-20 \t -55\t\t-60\r\n"
        "3\t-15\tNA\t-65.5\t-70\r\n");
    EXPECT_EQ(table.cells, cellsOf({{none, none, none, none},
                                    {none, 0, -20, -15},
                                    {none, -35, -55, none},
                                    {none, -10, none, -65.5f},
                                    {none, -50, -60, -70}}));
    // Through the products: (3, -1) takes row |M| = 1, column |N| = 3.
    const SpurLevels levels{.table = table};
    EXPECT_EQ(levelOf(levels, {3, -1}), -10.0f);
    EXPECT_EQ(levelOf(levels, {-1, 3}), -15.0f);
    EXPECT_EQ(levelOf(levels, {0, 1}), std::nullopt);
}

TEST(LevelTable, RowsAndColumnsMayBeLeftOut) {
    const struct {
        const char* text;
        std::vector<std::vector<std::optional<float>>> cells;
    } cases[] = {
        // Semicolons; rows |N| 1 and 2 and column |M| 1 left out.
        {"N\\M;0;2\n0;-1;-2\n3;-3;-4\n",
         cellsOf({{-1, none, -2}, {none, none, none}, {none, none, none}, {-3, none, -4}})},
        // The same transposed: the rows are |M|.
        {"M\\N;0;3\n0;-1;-3\n2;-2;-4\n",
         cellsOf({{-1, none, -2}, {none, none, none}, {none, none, none}, {-3, none, -4}})},
        // Numbers compare by value, not as text, leading zeros and all.
        {"N\\M,9,10\n08,-9,-10\n", cellsWith(9, 11, {{8, 9, -9}, {8, 10, -10}})},
        {"N\\M,1\n0,-5\n", cellsOf({{none, -5}})},
        // Beyond |N| or |M| = 20 cells are checked and kept nowhere, however large the number.
        {"N\\M,0,21,99999999999999999999999\n0,-1,-2,-3\n20,-4,-5,-6\n100000000000000000000000,1,2,3\n",
         cellsWith(21, 1, {{0, 0, -1}, {20, 0, -4}})},
        {"N\\M,21\n0,-1\n", {}},
        {"M\\N,0,1\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tableOf(c.text).cells, c.cells);
    }
}

TEST(LevelTable, TheHeaderLineChoosesTheSeparator) {
    const auto example3 = cellsOf({{none, -25, -35}, {-20, 0, -30}});
    const std::pair<const char*, std::vector<std::vector<std::optional<float>>>> readable[] = {
        {"N\\M,0,1,2\n0,,-25,-35\n1,-20,0,-30\n", example3},
        {"N\\M;0;1;2\n0;;-25;-35\n1;-20;0;-30\n", example3},
        {"N\\M\t0\t1\t2\n0\t\t-25\t-35\n1\t-20\t0\t-30\n", example3},
        // A comma file aligned with tabs: a tab before the first comma is only a blank.
        {"N\\M\t,\t0,\t1,\t2\n0\t,\t,\t-25,\t-35\n1,-20,0,-30\n", example3},
        // Semicolons first: a tab is a blank there too.
        {"\tN\\M\t;0;1;2\n0;;-25;-35\n1;-20;0;-30\n", example3},
    };
    for (const auto& [text, cells] : readable) {
        SCOPED_TRACE(text);
        EXPECT_EQ(tableOf(text).cells, cells);
    }
    // What the header line chose holds for every row: other separators are part of a cell.
    const struct {
        const char* text;
        int line, column;
        const char* problem;
    } refused[] = {
        {"N\\M;0;1\n0;-1,5;2\n", 2, 3, "'-1,5' is not a level from -300 to 300, empty or NA"},
        {"N\\M;0,1\n", 1, 5, "header column 2 must be a whole number |M|, not '0,1'"},
        {"N\\M,0,1\n0;-1;-2\n", 2, 1, "the row must start with a whole number |N|, not '0;-1;-2'"},
        {"N\\M\t0\t1\n0,-1,-2\n", 2, 1, "the row must start with a whole number |N|, not '0,-1,-2'"},
        {"N\\M\t0\t1\n0\t-1\t-2\t\n", 2, 9, "the row has 4 cells, the header 3"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.text);
        const auto parsed = parseLevelTable(c.text);
        ASSERT_TRUE(std::holds_alternative<LevelError>(parsed));
        const LevelError& error = std::get<LevelError>(parsed);
        EXPECT_EQ(error.line, c.line);
        EXPECT_EQ(error.column, c.column);
        EXPECT_EQ(error.problem, c.problem);
    }
}

TEST(LevelTable, ErrorsAndWhereTheyAre) {
    const struct {
        const char* text;
        int line, column;
        const char* problem;
    } cases[] = {
        {"M,0\n", 1, 1, "the corner cell must be N\\M or M\\N"},
        {"n\\m,0\n", 1, 1, "the corner cell must be N\\M or M\\N"},
        {"\tM\\N\t1\n", 1, 1, "the corner cell must be N\\M or M\\N"},  // a tab file's first cell is empty
        {"N\\M\n", 1, 1, "the header has no column |M|"},
        {"  M\\N \n", 1, 1, "the header has no column |N|"},
        {"N\\M,0,x\n", 1, 7, "header column 3 must be a whole number |M|, not 'x'"},
        {"M\\N,1,+2\n", 1, 7, "header column 3 must be a whole number |N|, not '+2'"},
        {"N\\M,0,1.0\n", 1, 7, "header column 3 must be a whole number |M|, not '1.0'"},
        {"N\\M,0,\n", 1, 7, "header column 3 must be a whole number |M|, not ''"},
        {"N\\M, 0, 2, 2\n", 1, 11, "header column 4 must be above the column before it, |M| = 2"},
        {"M\\N;3;1\n", 1, 7, "header column 3 must be above the column before it, |N| = 3"},
        {"N\\M,0,10,9\n", 1, 10, "header column 4 must be above the column before it, |M| = 10"},
        {"N\\M,0,1\n1,2,3\n1,1,1\n", 3, 1, "the row must start with an |N| above the row before it, |N| = 1"},
        {"M\\N\t1\n#\n3\t-5\n 02\t-6\n", 4, 1, "the row must start with an |M| above the row before it, |M| = 3"},
        {"N\\M,0\nx,1\n", 2, 1, "the row must start with a whole number |N|, not 'x'"},
        {"N\\M,0\n-1,1\n", 2, 1, "the row must start with a whole number |N|, not '-1'"},
        {"N\\M,0,1\n0,2\n", 2, 3, "the row has 2 cells, the header 3"},
        {"N\\M,0,1\n0,2,3,4\n", 2, 7, "the row has 4 cells, the header 3"},
        {"# x\nN\\M,0,1\n0,2, x\n", 3, 5, "'x' is not a level from -300 to 300, empty or NA"},
        {"M\\N\t1\n1\t -x\n", 2, 3, "'-x' is not a level from -300 to 300, empty or NA"},
        {"N\\M,0,1\n0,2,301\n", 2, 5, "'301' is not a level from -300 to 300, empty or NA"},
        {"N\\M,0,1\n0,2,0x1\n", 2, 5, "'0x1' is not"},
        {"N\\M,0,1\n0,2,nan\n", 2, 5, "'nan' is not"},
        {"N\\M,0,30\n40,2,nan\n", 2, 6, "'nan' is not"},  // checked beyond |N| and |M| = 20 too
        {"", 1, 1, "no header line"},
        {"# only\n\n", 2, 1, "no header line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = parseLevelTable(c.text);
        ASSERT_TRUE(std::holds_alternative<LevelError>(parsed));
        const LevelError& error = std::get<LevelError>(parsed);
        EXPECT_EQ(error.line, c.line);
        EXPECT_EQ(error.column, c.column);
        EXPECT_NE(error.problem.find(c.problem), std::string::npos) << error.problem;
    }
}

TEST(LevelTable, ErrorsQuoteCellsWithTheirControlsAndInvalidUtf8Escaped) {
    using namespace std::string_literals;
    const std::pair<std::string, std::string> cases[] = {
        {"N\\M,0,1\n0,2,-1\0\n"s, "'-1\\x00' is not a level"},
        {"N\\M,0,1\n0,2,\x1B]0;owned\x07\n", "'\\x1B]0;owned\\x07' is not a level"},
        {"N\\M,0,\xFF"
         "1\n",
         "not '\\xFF1'"},
        {"N\\M,0\n\xC3\xA9\x80,1\n", "not '\xC3\xA9\\x80'"},  // valid UTF-8 kept
    };
    for (const auto& [text, problem] : cases) {
        const auto parsed = parseLevelTable(text);
        ASSERT_TRUE(std::holds_alternative<LevelError>(parsed)) << problem;
        EXPECT_NE(std::get<LevelError>(parsed).problem.find(problem), std::string::npos)
            << std::get<LevelError>(parsed).problem;
    }
}

TEST(LevelTable, ALevelIsFromMinus300To300) {
    const LevelTable table = tableOf("N\\M,0,1,2,3,4\n0,300,-300,+300,3e2,-300.000\n");
    ASSERT_EQ(table.cells.size(), 1u);
    EXPECT_EQ(table.cells[0], (std::vector<std::optional<float>>{300.0f, -300.0f, 300.0f, 300.0f, -300.0f}));
    // Just beyond, also by less than single precision tells apart.
    for (const std::string beyond : {"300.001", "-300.001", "3.00001e2", "300.0000000001", "-300.0000000001"}) {
        SCOPED_TRACE(beyond);
        const auto parsed = parseLevelTable("N\\M,0,1\n0,-20," + beyond + "\n");
        ASSERT_TRUE(std::holds_alternative<LevelError>(parsed));
        const LevelError& error = std::get<LevelError>(parsed);
        EXPECT_EQ(error.line, 2);
        EXPECT_EQ(error.column, 7);
        EXPECT_EQ(error.problem, "'" + beyond + "' is not a level from -300 to 300, empty or NA");
    }
}

TEST(LevelTable, ProductsTakeTheirCellScaledForTheDrive) {
    SpurLevels levels{.table = tableOf(example)};
    EXPECT_EQ(levelOf(levels, {1, -1}), 0.0f);  // sum and difference share a cell
    EXPECT_EQ(levelOf(levels, {-1, 1}), 0.0f);
    EXPECT_EQ(levelOf(levels, {-2, 3}), -60.0f);
    EXPECT_EQ(levelOf(levels, {0, 0}), std::nullopt);  // unspecified
    EXPECT_EQ(levelOf(levels, {3, 1}), std::nullopt);  // outside the table
    EXPECT_EQ(levelOf(levels, {1, 4}), std::nullopt);

    // 5 dB more drive: (2, M) products rise 5 dB, (1, M) stay, (0, M) fall 5 dB.
    levels.levelsAt = 7;
    levels.inputLevel = 12;
    EXPECT_EQ(levelOf(levels, {2, -1}), -50.0f);
    EXPECT_EQ(levelOf(levels, {1, -3}), -12.0f);
    EXPECT_EQ(levelOf(levels, {0, 2}), -40.0f);

    // The floor leaves out what lies below it, never a product without a level.
    levels.floor = -45;
    EXPECT_TRUE(belowFloor(levels, {2, -1}));  // -50
    EXPECT_FALSE(belowFloor(levels, {1, -1}));
    EXPECT_FALSE(belowFloor(levels, {0, 0}));
    EXPECT_FALSE(belowFloor(levels, {5, 5}));
    levels.floor = -40;
    EXPECT_FALSE(belowFloor(levels, {0, 2}));  // not below: equal
}

}  // namespace
}  // namespace mixchart
