// The PSF font loader over arbitrary bytes. A font it returns is self-consistent, and an 8x14 one
// builds the chart font: blanks for codes 0 and 32, otherwise the glyph the font names for the
// code's character (or, without a Unicode table, the glyph of the code itself) where it has one.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "FuzzCheck.h"
#include "console/Cp437.h"
#include "platform/PsfFont.h"

namespace {

using namespace mixchart;

Glyph glyphOfFont(const PsfFont& font, int index) {
    Glyph glyph;
    std::copy_n(font.glyphBitmap(index), cellHeight, glyph.rows.begin());
    return glyph;
}

void checkChartFont(const PsfFont& font, const Font8x14& chartFont) {
    for (int code = 0; code < 256; ++code) {
        const Glyph& glyph = chartFont.glyphs[static_cast<std::size_t>(code)];
        const auto subject = [code] { return "code " + std::to_string(code); };
        if (code == 0 || code == ' ') {
            FUZZ_REQUIRE(glyph == Glyph{}, subject());
            continue;
        }
        if (!font.hasUnicodeTable) {
            FUZZ_REQUIRE(glyph == (code < font.glyphCount ? glyphOfFont(font, code) : missingGlyph()), subject());
        } else if (const auto index = font.glyphFor(cp437ToUnicode(static_cast<unsigned char>(code)))) {
            FUZZ_REQUIRE(glyph == glyphOfFont(font, *index), subject());
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const PsfResult result = parsePsf(std::span<const std::uint8_t>(data, size));
    if (!result.font) {
        FUZZ_REQUIRE(!result.error.empty(), std::string("no font and no error"));
        return 0;
    }
    const PsfFont& font = *result.font;
    const std::string shape = std::to_string(font.width) + "x" + std::to_string(font.height) + ", " +
                              std::to_string(font.glyphCount) + " glyphs";

    FUZZ_REQUIRE(font.width > 0 && font.height > 0 && font.glyphCount > 0, shape);
    FUZZ_REQUIRE(font.bytesPerRow == (font.width + 7) / 8, shape);
    FUZZ_REQUIRE(font.bitmaps.size() == static_cast<std::size_t>(font.glyphCount) * font.height * font.bytesPerRow,
                 shape);
    // The glyph data came from the input.
    FUZZ_REQUIRE(font.bitmaps.size() <= size, shape);
    FUZZ_REQUIRE(font.hasUnicodeTable || font.glyphOf.empty(), shape);
    for (const auto& [codePoint, index] : font.glyphOf) {
        FUZZ_REQUIRE(index >= 0 && index < font.glyphCount, shape + ", U+" + std::to_string(codePoint));
        FUZZ_REQUIRE(font.glyphFor(codePoint) == index, shape);
    }

    if (font.width == cellWidth && font.height == cellHeight) {
        checkChartFont(font, buildChartFont(font, nullptr));
        checkChartFont(font, buildChartFont(font, &font));
    }
    return 0;
}
