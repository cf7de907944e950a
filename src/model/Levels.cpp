#include "model/Levels.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "model/Decimal.h"

namespace mixchart {

namespace {

struct Cell {
    std::string_view text;  // trimmed
    int column;             // 1-based byte column of the cell's first byte
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::vector<Cell> cellsOf(std::string_view line) {
    std::vector<Cell> cells;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = line.find(',', start);
        const std::string_view cell = line.substr(start, comma == std::string_view::npos ? line.npos : comma - start);
        cells.push_back({trimmed(cell), static_cast<int>(start) + 1});
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return cells;
}

std::optional<double> decimalOf(std::string_view text) {
    if (!isDecimalNumber(text)) return std::nullopt;
    return std::strtod(std::string(text).c_str(), nullptr);
}

bool isWhole(std::string_view text, std::size_t value) { return text == std::to_string(value); }

}  // namespace

std::variant<LevelTable, LevelError> parseLevelTable(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    LevelTable table;
    std::size_t columns = 0;  // header cells, the corner included; 0 before the header
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        if (line.ends_with('\r')) line.remove_suffix(1);
        const std::string_view content = trimmed(line);
        if (content.empty() || content.front() == '#') continue;

        const std::vector<Cell> cells = cellsOf(line);
        const auto error = [&](const Cell& cell, std::string problem) {
            return LevelError{lineNumber, cell.column, std::move(problem)};
        };
        if (columns == 0) {
            if (cells[0].text != "N\\M") return error(cells[0], "the corner cell must be N\\M");
            if (cells.size() < 2) return error(cells[0], "the header has no column |M| = 0");
            for (std::size_t m = 1; m < cells.size(); ++m) {
                if (!isWhole(cells[m].text, m - 1)) {
                    return error(cells[m],
                                 "header column " + std::to_string(m + 1) + " must be |M| = " + std::to_string(m - 1));
                }
            }
            columns = cells.size();
            continue;
        }
        const std::size_t n = table.cells.size();
        if (!isWhole(cells[0].text, n)) return error(cells[0], "the row must start with |N| = " + std::to_string(n));
        if (cells.size() != columns) {
            const Cell& where = cells.size() > columns ? cells[columns] : cells.back();
            return error(
                where, "the row has " + std::to_string(cells.size()) + " cells, the header " + std::to_string(columns));
        }
        std::vector<std::optional<float>> row;
        for (std::size_t m = 1; m < cells.size(); ++m) {
            const std::string_view cell = cells[m].text;
            if (cell.empty() || cell == "NA") {
                row.emplace_back();
                continue;
            }
            const std::optional<double> level = decimalOf(cell);
            if (!level || !(*level >= -300 && *level <= 300)) {
                std::string problem = "'";
                problem.append(cell);
                problem += "' is not a level from -300 to 300, empty or NA";
                return error(cells[m], std::move(problem));
            }
            row.emplace_back(static_cast<float>(*level));
        }
        table.cells.push_back(std::move(row));
    }
    if (columns == 0) return LevelError{std::max(lineNumber, 1), 1, "no header line N\\M,0,1,..."};
    return table;
}

std::optional<float> levelOf(const SpurLevels& levels, SpurProduct product) {
    const std::size_t n = static_cast<std::size_t>(std::abs(product.n));
    const std::size_t m = static_cast<std::size_t>(std::abs(product.m));
    if (n >= levels.table.cells.size() || m >= levels.table.cells[n].size()) return std::nullopt;
    const std::optional<float> cell = levels.table.cells[n][m];
    if (!cell || !levels.levelsAt || !levels.inputLevel) return cell;
    const double drive = static_cast<double>(*levels.inputLevel) - *levels.levelsAt;
    return static_cast<float>(*cell + (static_cast<double>(n) - 1) * drive);
}

bool belowFloor(const SpurLevels& levels, SpurProduct product) {
    if (!levels.floor) return false;
    const std::optional<float> level = levelOf(levels, product);
    return level && *level < *levels.floor;
}

}  // namespace mixchart
