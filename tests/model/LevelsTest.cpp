// The spur-level table: its text, its errors with their places, and the scaled level of a product.
#include "model/Levels.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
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

TEST(LevelTable, ErrorsAndWhereTheyAre) {
    const struct {
        const char* text;
        int line, column;
        const char* problem;
    } cases[] = {
        {"M\\N,0\n", 1, 1, "the corner cell must be N\\M"},
        {"N\\M\n", 1, 1, "the header has no column |M| = 0"},
        {"N\\M,0,2\n", 1, 7, "header column 3 must be |M| = 1"},
        {"N\\M,0,1\n1,2,3\n", 2, 1, "the row must start with |N| = 0"},
        {"N\\M,0,1\n0,1,2\n2,1,2\n", 3, 1, "the row must start with |N| = 1"},
        {"N\\M,0,1\n0,2\n", 2, 3, "the row has 2 cells, the header 3"},
        {"N\\M,0,1\n0,2,3,4\n", 2, 7, "the row has 4 cells, the header 3"},
        {"# x\nN\\M,0,1\n0,2, x\n", 3, 5, "'x' is not"},
        {"N\\M,0,1\n0,2,301\n", 2, 5, "'301' is not a level from -300 to 300, empty or NA"},
        {"N\\M,0,1\n0,2,0x1\n", 2, 5, "'0x1' is not"},
        {"N\\M,0,1\n0,2,nan\n", 2, 5, "'nan' is not"},
        {"", 1, 1, "no header line"},
        {"# only\n\n", 2, 1, "no header line"},
        {"N\\M,0\n#x\n 0,1\n 2,1\n", 4, 1, "the row must start with |N| = 1"},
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
