/*
 * Turns the text of a level table into cells by |N| and |M|, and looks a product's level up in
 * them. The parser goes line by line: the first line that is neither blank nor a comment fixes the
 * separator, the orientation and the columns, and later lines are cut and checked against these.
 * Levels collect in a fixed-size grid laid out as the text is, transposed if need be once the text
 * ends. The first problem found ends the reading and is returned with its place instead of a
 * table. The floor test builds on the lookup, so it sees levels already scaled for the drive.
 */
#include "model/Levels.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "model/Decimal.h"
#include "model/MessageText.h"

namespace mixchart {

namespace {

struct Cell {
    std::string_view text;  // trimmed
    int column;             // 1-based byte column of the cell's first byte
};

std::string_view trimmed(std::string_view text, bool tabs = true) {
    const auto trim = [tabs](char c) { return c == ' ' || (tabs && c == '\t'); };
    while (!text.empty() && trim(text.front())) text.remove_prefix(1);
    while (!text.empty() && trim(text.back())) text.remove_suffix(1);
    return text;
}

// The header line's separator: its first comma or semicolon, or else the tab (none: one cell).
char separatorOf(std::string_view header) {
    // A comma or semicolon wins even when a tab stands before it: N\M, a tab, then ";0;1" gives
    // the semicolon.
    const std::size_t at = header.find_first_of(",;");
    if (at != std::string_view::npos) return header[at];
    return header.find('\t') != std::string_view::npos ? '\t' : ',';
}

// Each separator starts a new cell, so two in a row or one at the line's end give an empty cell,
// and the count can be held against the header's. Even an empty line gives one cell, which is why
// callers may read cells[0] unchecked.
std::vector<Cell> cellsOf(std::string_view line, char separator) {
    std::vector<Cell> cells;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = line.find(separator, start);
        const std::string_view cell = line.substr(start, end == std::string_view::npos ? line.npos : end - start);
        // The column is taken before trimming: in "N\M, 1" the second cell is at column 5, its
        // blank, not at 6.
        cells.push_back({trimmed(cell, separator != '\t'), static_cast<int>(start) + 1});
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return cells;
}

std::optional<double> decimalOf(std::string_view text) {
    if (!isDecimalNumber(text)) return std::nullopt;
    return decimalValue(text);
}

// A row's or column's number: digits only, of any length, compared by value.
class WholeNumber {
public:
    static std::optional<WholeNumber> of(std::string_view text) {
        if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return std::nullopt;
        }
        // Drops leading zeros but leaves one digit: "007" becomes "7", and "000", where the search
        // finds nothing, becomes "0".
        const std::size_t first = std::min(text.find_first_not_of('0'), text.size() - 1);
        return WholeNumber(text.substr(first));
    }

    bool operator>(const WholeNumber& other) const {
        // Without leading zeros the longer number is the larger, so "10" is above "9"; at equal
        // length the order of the characters is the order of the values. No conversion is made, so
        // no length can overflow.
        return digits_.size() != other.digits_.size() ? digits_.size() > other.digits_.size() : digits_ > other.digits_;
    }

    // The index the table keeps it at; nothing above the highest kept.
    std::optional<std::size_t> index() const {
        // Three digits without leading zeros are at least 100, above the highest index, and
        // leaving here keeps std::stoul from throwing on a very long number.
        if (digits_.size() > 2) return std::nullopt;
        const std::size_t value = std::stoul(std::string(digits_));
        return value <= highestLevelIndex ? std::optional<std::size_t>(value) : std::nullopt;
    }

private:
    // Holds a view, not a copy, so the text must outlive the number. The parser relies on this
    // when it keeps the last row's number from line to line.
    explicit WholeNumber(std::string_view digits) : digits_(digits) {}
    std::string_view digits_;  // without leading zeros
};

// A cell as a message quotes it, its control characters and invalid UTF-8 escaped.
std::string quoted(std::string_view text) {
    std::string out(1, '\'');
    out += messageText(text);
    out += '\'';
    return out;
}

// The cells as read, by the table's own rows and columns; the shape is fixed at the end.
class Grid {
public:
    void set(std::size_t row, std::size_t column, float level) { cells_[row][column] = level; }
    // Rows and columns count as used even when no level is set in them, so a row of NA alone still
    // widens the table. Both these and set() need an index of at most highestLevelIndex, which
    // WholeNumber::index() ensures.
    void useRow(std::size_t row) { rows_ = std::max(rows_, row + 1); }
    void useColumn(std::size_t column) { columns_ = std::max(columns_, column + 1); }

    // cells[|N|][|M|]: as read for N\M, transposed for M\N.
    LevelTable table(bool transposed) const {
        LevelTable table;
        if (rows_ == 0 || columns_ == 0) return table;
        const std::size_t ns = transposed ? columns_ : rows_;
        const std::size_t ms = transposed ? rows_ : columns_;
        // For M\N with rows 0 to 2 and columns 0 to 5 this makes 6 rows of 3, and cells[5][2]
        // comes from cells_[2][5]. Numbers left out in between stay as empty cells.
        table.cells.assign(ns, std::vector<std::optional<float>>(ms));
        for (std::size_t n = 0; n < ns; ++n) {
            for (std::size_t m = 0; m < ms; ++m) table.cells[n][m] = transposed ? cells_[m][n] : cells_[n][m];
        }
        return table;
    }

private:
    static constexpr std::size_t size = highestLevelIndex + 1;
    std::optional<float> cells_[size][size] = {};
    std::size_t rows_ = 0, columns_ = 0;
};

}  // namespace

std::variant<LevelTable, LevelError> parseLevelTable(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    Grid grid;
    bool haveHeader = false;
    bool transposed = false;  // M\N: rows are |M|, columns |N|
    char separator = ',';
    std::string_view rowName = "|N|", columnName = "|M|";
    std::vector<std::optional<std::size_t>> columnIndices;  // of each header column after the corner
    std::optional<WholeNumber> lastRow;
    std::string_view lastRowText;
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack its line end; end + 1 would then wrap to 0, nothing would be
        // removed and the loop would not finish.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        if (line.ends_with('\r')) line.remove_suffix(1);
        const std::string_view content = trimmed(line);
        if (content.empty() || content.front() == '#') continue;

        if (!haveHeader) separator = separatorOf(line);
        // Cuts the line itself, not the trimmed content: trimming would take away the empty cells
        // at the end of a tab-separated row and shift the columns that errors report.
        const std::vector<Cell> cells = cellsOf(line, separator);
        const auto error = [&](const Cell& cell, std::string problem) {
            return LevelError{lineNumber, cell.column, std::move(problem)};
        };
        if (!haveHeader) {
            if (cells[0].text != "N\\M" && cells[0].text != "M\\N") {
                return error(cells[0], "the corner cell must be N\\M or M\\N");
            }
            transposed = cells[0].text == "M\\N";
            if (transposed) std::swap(rowName, columnName);
            if (cells.size() < 2) return error(cells[0], "the header has no column " + std::string(columnName));
            std::optional<WholeNumber> last;
            for (std::size_t c = 1; c < cells.size(); ++c) {
                const std::string place = "header column " + std::to_string(c + 1);
                const std::optional<WholeNumber> number = WholeNumber::of(cells[c].text);
                if (!number) {
                    return error(cells[c], place + " must be a whole number " + std::string(columnName) + ", not " +
                                               quoted(cells[c].text));
                }
                // Strictly above, by value, so a repeated column is refused even when written
                // differently, as "03" after "3".
                if (last && !(*number > *last)) {
                    return error(cells[c], place + " must be above the column before it, " + std::string(columnName) +
                                               " = " + std::string(cells[c - 1].text));
                }
                last = number;
                // A column above the highest index is stored as nothing rather than skipped, so
                // that entry c - 1 still belongs to cell c of every row.
                columnIndices.push_back(number->index());
                if (columnIndices.back()) grid.useColumn(*columnIndices.back());
            }
            haveHeader = true;
            continue;
        }
        const std::optional<WholeNumber> rowNumber = WholeNumber::of(cells[0].text);
        if (!rowNumber) {
            return error(cells[0], "the row must start with a whole number " + std::string(rowName) + ", not " +
                                       quoted(cells[0].text));
        }
        if (lastRow && !(*rowNumber > *lastRow)) {
            return error(cells[0], "the row must start with an " + std::string(rowName) + " above the row before it, " +
                                       std::string(rowName) + " = " + std::string(lastRowText));
        }
        lastRow = rowNumber;
        lastRowText = cells[0].text;
        const std::size_t columns = columnIndices.size() + 1;  // the row number's cell included
        if (cells.size() != columns) {
            // Points at the first cell too many, or at the last one present when there are too
            // few.
            const Cell& where = cells.size() > columns ? cells[columns] : cells.back();
            return error(
                where, "the row has " + std::to_string(cells.size()) + " cells, the header " + std::to_string(columns));
        }
        // A row beyond the highest index gets no place in the grid, but its cells go through the
        // same checks below.
        const std::optional<std::size_t> row = rowNumber->index();
        if (row) grid.useRow(*row);
        for (std::size_t c = 1; c < cells.size(); ++c) {
            const std::string_view cell = cells[c].text;
            if (cell.empty() || cell == "NA") continue;
            const std::optional<double> level = decimalOf(cell);
            // Written as a negated range, so that a value that compares false with everything
            // would be refused too.
            if (!level || !(*level >= -300 && *level <= 300)) {
                return error(cells[c], quoted(cell) + " is not a level from -300 to 300, empty or NA");
            }
            if (row && columnIndices[c - 1]) grid.set(*row, *columnIndices[c - 1], static_cast<float>(*level));
        }
    }
    if (!haveHeader) return LevelError{std::max(lineNumber, 1), 1, "no header line N\\M,0,1,... or M\\N,0,1,..."};
    // A header without rows is no error: it gives a table without cells, in which no product has a
    // level.
    return grid.table(transposed);
}

std::optional<float> levelOf(const SpurLevels& levels, SpurProduct product) {
    const std::size_t n = static_cast<std::size_t>(std::abs(product.n));
    const std::size_t m = static_cast<std::size_t>(std::abs(product.m));
    if (n >= levels.table.cells.size() || m >= levels.table.cells[n].size()) return std::nullopt;
    const std::optional<float> cell = levels.table.cells[n][m];
    if (!cell || !levels.levelsAt || !levels.inputLevel) return cell;
    // With a cell of -60 at |N| = 3, a table measured at -10 dBm and a drive of -5 dBm, the drive
    // is 5 dB up and the level is -60 + 2 * 5 = -50. At |N| = 1 nothing changes, and at |N| = 0
    // the level falls by 5. n is unsigned, so it becomes a double before the 1 is taken off; 0 - 1
    // would wrap.
    const double drive = static_cast<double>(*levels.inputLevel) - *levels.levelsAt;
    return static_cast<float>(*cell + (static_cast<double>(n) - 1) * drive);
}

bool belowFloor(const SpurLevels& levels, SpurProduct product) {
    if (!levels.floor) return false;
    const std::optional<float> level = levelOf(levels, product);
    // A level equal to the floor is kept.
    return level && *level < *levels.floor;
}

}  // namespace mixchart
