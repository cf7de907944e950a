// The spur-level parser on arbitrary text: a table whose rows all have the same columns, no more
// than |N| and |M| = 20, and whose levels lie from -300 to 300, or an error with its line, column
// and what is wrong. The corner only chooses the orientation: the same text with N\M and M\N
// swapped reads into the transposed cells, or fails at the same place. Commas and semicolons are
// alike: a text without semicolons reads the same with every comma a semicolon.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "FuzzCheck.h"
#include "model/Levels.h"

namespace {

using mixchart::LevelError;
using mixchart::LevelTable;
using Parsed = std::variant<LevelTable, LevelError>;

std::optional<float> cell(const LevelTable& table, std::size_t n, std::size_t m) {
    return n < table.cells.size() && m < table.cells[n].size() ? table.cells[n][m] : std::nullopt;
}

bool sameError(const LevelError& a, const LevelError& b) { return a.line == b.line && a.column == b.column; }

std::string semicolonsFor(std::string_view text) {
    std::string semicolons(text);
    std::replace(semicolons.begin(), semicolons.end(), ',', ';');
    return semicolons;
}

// The text with the header line's corner swapped, N\M for M\N and back; nothing without a
// header line that starts, after blanks, with one of them.
std::optional<std::string> withOtherCorner(std::string_view text) {
    std::string swapped(text);
    std::size_t start = swapped.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    while (start < swapped.size()) {
        const std::size_t end = std::min(swapped.find('\n', start), swapped.size());
        std::size_t last = end;
        if (last > start && swapped[last - 1] == '\r') --last;
        std::size_t first = start;
        while (first < last && (swapped[first] == ' ' || swapped[first] == '\t')) ++first;
        while (last > first && (swapped[last - 1] == ' ' || swapped[last - 1] == '\t')) --last;
        if (first < last && swapped[first] != '#') {
            const std::string_view corner = std::string_view(swapped).substr(first, 3);
            if (corner != "N\\M" && corner != "M\\N") return std::nullopt;
            std::swap(swapped[first], swapped[first + 2]);
            return swapped;
        }
        start = end + 1;
    }
    return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Parsed parsed = mixchart::parseLevelTable(text);
    const std::string subject(text);

    if (text.find(';') == std::string_view::npos) {
        const Parsed again = mixchart::parseLevelTable(semicolonsFor(text));
        FUZZ_REQUIRE(parsed.index() == again.index(), subject);
        if (const auto* error = std::get_if<LevelError>(&parsed)) {
            const LevelError& other = std::get<LevelError>(again);
            // The same error; a quoted cell has its commas as semicolons.
            FUZZ_REQUIRE(sameError(*error, other) && semicolonsFor(error->problem) == semicolonsFor(other.problem),
                         subject);
        } else {
            FUZZ_REQUIRE(std::get<LevelTable>(parsed).cells == std::get<LevelTable>(again).cells, subject);
        }
    }

    const std::optional<std::string> swapped = withOtherCorner(text);
    const std::optional<Parsed> transposed =
        swapped ? std::optional<Parsed>(mixchart::parseLevelTable(*swapped)) : std::nullopt;
    if (transposed) FUZZ_REQUIRE(parsed.index() == transposed->index(), subject);

    if (const auto* error = std::get_if<LevelError>(&parsed)) {
        FUZZ_REQUIRE(error->line >= 1 && error->column >= 1 && !error->problem.empty(), subject);
        if (transposed) FUZZ_REQUIRE(sameError(*error, std::get<LevelError>(*transposed)), subject);
        return 0;
    }
    const LevelTable& table = std::get<LevelTable>(parsed);
    constexpr std::size_t kept = mixchart::highestLevelIndex + 1;
    FUZZ_REQUIRE(table.cells.size() <= kept, subject);
    for (const auto& row : table.cells) {
        FUZZ_REQUIRE(row.size() == table.cells.front().size() && !row.empty() && row.size() <= kept, subject);
        for (const auto& level : row) FUZZ_REQUIRE(!level || (*level >= -300 && *level <= 300), subject);
    }
    if (transposed) {
        const LevelTable& other = std::get<LevelTable>(*transposed);
        for (std::size_t n = 0; n < kept; ++n) {
            for (std::size_t m = 0; m < kept; ++m) FUZZ_REQUIRE(cell(table, n, m) == cell(other, m, n), subject);
        }
    }
    return 0;
}
