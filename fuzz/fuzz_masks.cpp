// The mask parser on arbitrary text, CSV or Touchstone in any unit (the first byte chooses): a
// mask of at least two points, no more than the limit, frequencies strictly ascending; or an
// error with its line and column and the outside text it quotes escaped. A CSV text without
// semicolons reads the same with every comma a semicolon.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "FuzzCheck.h"
#include "model/Masks.h"
#include "model/MessageText.h"

namespace {

using mixchart::Mask;
using mixchart::MaskError;

void check(const std::variant<Mask, MaskError>& parsed, const std::string& subject) {
    if (const auto* error = std::get_if<MaskError>(&parsed)) {
        FUZZ_REQUIRE(error->line >= 1 && error->column >= 1, subject + error->problem);
        FUZZ_REQUIRE(mixchart::messageText(error->problem) == error->problem, subject + error->problem);
        return;
    }
    const Mask& mask = std::get<Mask>(parsed);
    FUZZ_REQUIRE(mask.points.size() >= 2 && mask.points.size() <= mixchart::maxMaskPoints, subject);
    for (std::size_t i = 1; i < mask.points.size(); ++i) {
        FUZZ_REQUIRE(mask.points[i - 1].frequency < mask.points[i].frequency, subject);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool touchstone = (data[0] & 1) != 0;
    const auto unit = static_cast<mixchart::FrequencyUnit>((data[0] >> 1) % 4);
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const auto parsed = mixchart::parseMask(text, touchstone, unit);
    check(parsed, text);
    if (!touchstone && text.find(';') == std::string::npos) {
        std::string semicolons = text;
        std::replace(semicolons.begin(), semicolons.end(), ',', ';');
        const auto again = mixchart::parseMask(semicolons, false, unit);
        FUZZ_REQUIRE(again.index() == parsed.index(), text);
        if (const auto* mask = std::get_if<Mask>(&parsed))
            FUZZ_REQUIRE(std::get<Mask>(again).points == mask->points, text);
    }
    return 0;
}
