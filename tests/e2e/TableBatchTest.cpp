// Many frequencies in one table run: a list and a file give the tables that separate runs give, in
// order, in every format; a bad frequency is named by its place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../TempDirectory.h"
#include "HeadlessRun.h"

namespace mixchart::testing {
namespace {

class TableBatch : public TempDirectoryTest {
protected:
    // A type 4 mixer with all products, so that the tables differ in length from one frequency
    // to the next (none is listed at 1000).
    std::vector<std::string> table(const std::string& at, const std::string& format,
                                   const std::vector<std::string>& more = {}) const {
        std::vector<std::string> arguments = {"table", "--type", "4",       "--fixed", "lo=100",   "--orders", "1:4",
                                              "--at",  at,       "--delta", "80",      "--format", format};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    }

    std::string levelFile() const {
        return writeFile("levels.csv",
                         "N\\M,0,1,2,3\n0,,-25,-35,-40\n1,-20,0,-30,-12\n2,-60,-55,-65,-60\n3,-70,NA,-50,-45\n");
    }

    // What the separate runs at each frequency give, as one run of them all writes it: the reports
    // one after another; the CSV with each table's frequency, as its JSON says it, first; the JSON
    // with the tables' frequencies and rows in a list after the mixer and the delta.
    std::string separateRuns(const std::vector<std::string>& frequencies, const std::string& format,
                             const std::vector<std::string>& more) const {
        std::string text, csv, json;
        for (const std::string& at : frequencies) {
            const HeadlessRun single = runProgram(table(at, format, more));
            EXPECT_EQ(single.status, 0) << single.errors;
            const HeadlessRun singleJson = runProgram(table(at, "json", more));
            const std::string& object = singleJson.output;
            const std::size_t atKey = object.find(",\"at\":"), deltaKey = object.find(",\"delta\":");
            const std::size_t rowsKey = object.find(",\"rows\":");
            EXPECT_TRUE(atKey != std::string::npos && deltaKey != std::string::npos && rowsKey != std::string::npos);
            const std::string atText = object.substr(atKey + 6, deltaKey - atKey - 6);
            text += single.output;
            const std::size_t header = single.output.find('\n') + 1;
            if (csv.empty()) csv = "at," + single.output.substr(0, header);
            for (std::size_t line = header; line < single.output.size();) {
                const std::size_t end = single.output.find('\n', line) + 1;
                csv += atText + ',' + single.output.substr(line, end - line);
                line = end;
            }
            if (json.empty()) {
                json = object.substr(0, atKey) + object.substr(deltaKey, rowsKey - deltaKey) + ",\"tables\":[";
            } else {
                json += ',';
            }
            json += "{\"at\":" + atText + object.substr(rowsKey, object.size() - 2 - rowsKey) + '}';
        }
        json += "]}\n";
        return format == "text" ? text : format == "csv" ? csv : json;
    }
};

TEST_F(TableBatch, AListAndAFileGiveTheSeparateRunsTablesInOrder) {
    const std::vector<std::string> frequencies = {"130", "140.25", "1000", "-20", "1e2", "130"};
    const std::string list = "130,140.25,1000,-20,1e2,130";
    // CR LF, an empty line and a last line without its line end.
    const std::string file = writeFile("at.txt", "130\r\n140.25\n\n1000\r\n-20\n1e2\n130");
    const std::vector<std::vector<std::string>> levels = {{}, {"--levels", levelFile(), "--floor", "-62"}};
    for (const std::string format : {"csv", "json", "text"}) {
        for (const std::vector<std::string>& more : levels) {
            SCOPED_TRACE(format + (more.empty() ? "" : " with levels"));
            const std::string expected = separateRuns(frequencies, format, more);
            const HeadlessRun fromList = runProgram(table(list, format, more));
            EXPECT_EQ(fromList.status, 0) << fromList.errors;
            EXPECT_EQ(fromList.output, expected);
            EXPECT_EQ(runProgram(table("@" + file, format, more)).output, expected);
            EXPECT_EQ(runProgram(table("@-", format, more), "130\n140.25\n1000\n-20\n1e2\n130\n").output, expected);
        }
    }
}

TEST_F(TableBatch, OneFrequencyInAListOrAFileIsTheSingleRun) {
    const std::string file = writeFile("one.txt", "\n130.5\r\n\n");
    for (const std::string format : {"csv", "json", "text"}) {
        const std::string single = runProgram(table("130.5", format)).output;
        ASSERT_FALSE(single.empty());
        EXPECT_EQ(runProgram(table("@" + file, format)).output, single) << format;
        EXPECT_EQ(runProgram(table("@-", format), "130.5").output, single) << format;
    }
}

TEST_F(TableBatch, ManyTablesAreWrittenWholeInTheirOrder) {
    // 600 tables of the heaviest mixer, 11 MB of CSV: the result is given out in many parts.
    std::string file, list;
    for (int i = 0; i < 600; ++i) file += std::to_string(50 + i / 5) + '.' + std::to_string(i % 5 * 2) + '\n';
    const std::vector<std::string> heaviest = {"table", "--type", "1",       "--fixed", "lo=100",   "--orders", "2:20",
                                               "--at",  "@-",     "--delta", "1000000", "--format", "csv"};
    const HeadlessRun batch = runProgram(heaviest, file);
    ASSERT_EQ(batch.status, 0) << batch.errors;
    // Each line in the order of its table: the first, a middle and the last table are those of
    // their separate runs.
    for (const int i : {0, 299, 599}) {
        std::vector<std::string> single = heaviest;
        const std::string at = std::to_string(50 + i / 5) + (i % 5 == 0 ? "" : '.' + std::to_string(i % 5 * 2));
        single[8] = at;
        const std::string rows = runProgram(single).output;
        std::string expected;
        for (std::size_t line = rows.find('\n') + 1; line < rows.size();) {
            const std::size_t end = rows.find('\n', line) + 1;
            expected += at + ',' + rows.substr(line, end - line);
            line = end;
        }
        ASSERT_GT(expected.size(), 10000u);
        const std::size_t start = batch.output.find('\n' + at + ',') + 1;
        EXPECT_EQ(batch.output.substr(start, expected.size()), expected) << at;
        if (i == 599) {
            EXPECT_EQ(start + expected.size(), batch.output.size());
        }
    }
    // Cut short by a file size limit, it ends with 4 once, after what could be written: the write
    // fails, no signal ends it.
    const HeadlessRun cut = runProgramWithOutput(Output::limitedFile, heaviest, file, 3000000);
    EXPECT_EQ(cut.status, 4);
    EXPECT_EQ(cut.errors, "mixchart: cannot write standard output: File too large\n");
    EXPECT_EQ(cut.output, batch.output.substr(0, 3000000));
}

TEST_F(TableBatch, ABadFrequencyIsAUsageErrorNamingItsPlace) {
    const std::string bad = writeFile("bad.txt", "130\n\n140\r\n12abc\n150\n");
    const std::string empty = writeFile("empty.txt", "");
    const std::string blank = writeFile("blank.txt", "\n\r\n\n");
    const std::string escaped = writeFile("esc\x1b[2J.txt", "1\n\x1b[H\n");
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {table("130,,140", "csv"), "--at: item 2 is empty"},
        {table("130,140,", "csv"), "--at: item 3 is empty"},
        {table(",130", "csv"), "--at: item 1 is empty"},
        {table("130,1e99", "csv"), "--at: item 2: '1e99' is not a decimal number within single precision"},
        {table("130,0x10,5", "csv"), "--at: item 2: '0x10' is not a decimal number within single precision"},
        {table("130, 140", "csv"), "--at: item 2: ' 140' is not a decimal number within single precision"},
        {table("@" + bad, "csv"), "--at: " + bad + ":4: '12abc' is not a decimal number within single precision"},
        {table("@" + empty, "csv"), "--at: " + empty + ": holds no frequency"},
        {table("@" + blank, "json"), "--at: " + blank + ": holds no frequency"},
        {table("@" + escaped, "text"), "--at: " + (dir / "esc\\x1B[2J.txt").string() +
                                           ":2: '\\x1B[H' is not a decimal number within single precision"},
        {table("@", "csv"), "--at: '@' names no file"},
        {{"table", "--type", "1", "--fixed", "lo=100", "--orders", "2:4", "--at", "--delta", "5"},
         "--at: a value is missing"},
    };
    for (const auto& [arguments, error] : cases) expectUsageError(arguments, error);
    const HeadlessRun fromInput = runProgram(table("@-", "csv"), "130\r\nx\r\n");
    EXPECT_EQ(fromInput.status, 2);
    EXPECT_EQ(fromInput.errors,
              "mixchart: --at: standard input:2: 'x' is not a decimal number within single precision\n"
              "Try 'mixchart --help'\n");
}

TEST_F(TableBatch, AFileThatCannotBeReadIsSaidAsALevelFileIs) {
    const std::string missing = (dir / "missing.txt").string();
    const std::pair<std::string, std::string> cases[] = {
        {missing, missing + ": No such file or directory"},
        {dir.string(), dir.string() + ": Is a directory"},
        {"/dev/zero", "/dev/zero: larger than 16 MiB"},
    };
    for (const auto& [path, error] : cases) {
        const HeadlessRun run = runProgram(table("@" + path, "csv"));
        EXPECT_EQ(run.status, 2) << path;
        EXPECT_EQ(run.errors, "mixchart: " + error + "\n");
        EXPECT_EQ(run.output, "");
    }
    // As a level file that cannot be read is said.
    const HeadlessRun levels = runProgram(table("130", "csv", {"--levels", missing}));
    EXPECT_EQ(levels.errors, "mixchart: " + missing + ": No such file or directory\n");
}

}  // namespace
}  // namespace mixchart::testing
