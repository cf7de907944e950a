/*
 * Checks the conversion from code page 437 to Unicode and UTF-8 in three layers: single codes to
 * code points, code points to UTF-8 bytes, and whole strings of codes to text. Samples pin known
 * glyphs, while a pass over all 256 codes catches an accidental duplicate in the mapping.
 */
#include "console/Cp437.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace mixchart {
namespace {

TEST(Cp437, WellKnownCodesMapToTheirGlyphs) {
    struct Case {
        unsigned char code;
        char32_t expected;
    };
    const Case cases[] = {
        {0x00, U' '}, {0x01, U'☺'}, {0x0F, U'☼'}, {0x1F, U'▼'}, {'A', U'A'},       {'~', U'~'},
        {0x7F, U'⌂'}, {0x80, U'Ç'}, {0x9E, U'₧'}, {0xA9, U'⌐'}, {0xB0, U'░'},      {0xB3, U'│'},
        {0xC4, U'─'}, {0xC9, U'╔'}, {0xCD, U'═'}, {0xDB, U'█'}, {0xE1, U'ß'},      {0xE6, U'µ'},
        {0xF9, U'∙'}, {0xFA, U'·'}, {0xFC, U'ⁿ'}, {0xFE, U'■'}, {0xFF, U'\u00A0'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp437ToUnicode(c.code), c.expected) << "code 0x" << std::hex << int{c.code};
    }
    // Printable ASCII must map to itself.
    for (int code = 0x20; code <= 0x7E; ++code) {
        EXPECT_EQ(cp437ToUnicode(static_cast<unsigned char>(code)), static_cast<char32_t>(code));
    }
}

TEST(Cp437, OnlyCodeZeroSharesItsGlyphWithAnotherCode) {
    std::map<char32_t, std::vector<int>> codesOf;
    for (int code = 0; code < 256; ++code) {
        codesOf[cp437ToUnicode(static_cast<unsigned char>(code))].push_back(code);
    }
    // 256 codes give 255 glyphs because 0x00 and 0x20 both become a space; 0xFF stays apart as the
    // no-break space U+00A0.
    EXPECT_EQ(codesOf.size(), 255u);
    for (const auto& [codePoint, codes] : codesOf) {
        if (codePoint == U' ') {
            EXPECT_EQ(codes, (std::vector<int>{0x00, 0x20}));
        } else {
            EXPECT_EQ(codes.size(), 1u) << "U+" << std::hex << static_cast<unsigned>(codePoint);
        }
    }
}

TEST(Cp437, Utf8EncodingAtEachLengthBoundary) {
    struct Case {
        char32_t codePoint;
        std::string expected;
    };
    // The values sit on both sides of each change in length: 0x7F takes one byte and 0x80 two,
    // 0x7FF two and 0x800 three, 0xFFFF three and 0x10000 four. The last two rows expect the
    // replacement character U+FFFD.
    const Case cases[] = {
        {U'\0', std::string(1, '\0')},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0xE9, "\xC3\xA9"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0x2554, "\xE2\x95\x94"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0xD800, "\xEF\xBF\xBD"},    // a surrogate has no encoding
        {0x110000, "\xEF\xBF\xBD"},  // nor has a value beyond Unicode
    };
    for (const Case& c : cases) {
        // Starting from x shows that the bytes are appended and earlier text is kept.
        std::string out = "x";
        appendUtf8(out, c.codePoint);
        EXPECT_EQ(out, "x" + c.expected) << "U+" << std::hex << static_cast<unsigned>(c.codePoint);
    }
}

TEST(Cp437, RowOfCodesBecomesUtf8Text) {
    EXPECT_EQ(cp437ToUtf8(""), "");
    EXPECT_EQ(cp437ToUtf8("\xC9\xCD\xBB A=1\xF1"
                          "2\xF8"),
              "╔═╗ A=1±2°");
    // The length is given because a plain literal would end at the zero byte.
    EXPECT_EQ(cp437ToUtf8(std::string("\x00\xFF", 2)), " \u00A0");
}

}  // namespace
}  // namespace mixchart
