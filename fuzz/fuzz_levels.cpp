// The spur-level parser on arbitrary text: a table whose rows all have the header's columns and
// whose levels lie from -300 to 300, or an error with its line, column and what is wrong.
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "model/Levels.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = mixchart::parseLevelTable(text);
    const std::string subject(text);
    if (const auto* error = std::get_if<mixchart::LevelError>(&parsed)) {
        FUZZ_REQUIRE(error->line >= 1 && error->column >= 1 && !error->problem.empty(), subject);
        return 0;
    }
    const mixchart::LevelTable& table = std::get<mixchart::LevelTable>(parsed);
    for (const auto& row : table.cells) {
        FUZZ_REQUIRE(row.size() == table.cells.front().size() && !row.empty(), subject);
        for (const auto& level : row) FUZZ_REQUIRE(!level || (*level >= -300 && *level <= 300), subject);
    }
    return 0;
}
