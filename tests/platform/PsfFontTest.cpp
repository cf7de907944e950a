/*
 * Checks the way from a console font file to the chart's 8x14 glyphs: reading and decompressing,
 * parsing PSF1 and PSF2, choosing a glyph for each character code, and searching a directory for
 * the default pair of fonts. Fonts built in memory fill glyph i with i + 1, so a chart glyph tells
 * which font glyph it was taken from. They are written plain or gzipped to a temporary directory
 * and loaded from there, or handed to parsePsf directly. The last test covers ChartFontSource,
 * which finds the files at once but reads them only when the font is first asked for.
 */
#include "../TempDirectory.h"
#include "console/ProgramTermination.h"
#include "platform/PsfFont.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace mixchart {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

const std::string consoleFonts = consoleFontDirectory;
const std::string vgaFont = consoleFonts + "/Uni2-VGA14.psf.gz";
const std::string secondFont = consoleFonts + "/Uni2-TerminusBoldVGA14.psf.gz";

// Appends the lowest byte first, whatever the byte order of the machine: 32 becomes 0x20, 0, 0, 0.
void putLe32(Bytes& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A PSF2 font whose glyph i has every byte i + 1, so a glyph shows where it came from. `table`
// holds each glyph's Unicode entries (UTF-8, 0xFE sequences) without the 0xFF terminator.
Bytes psf2(int width, int height, int count, const std::vector<std::string>* table = nullptr) {
    // Each row is padded to whole bytes: a width of 8 takes 1 byte, a width of 9 takes (9 + 7) / 8
    // = 2, so a 9x14 glyph has 28 bytes.
    const int rowBytes = (width + 7) / 8;
    Bytes out = {0x72, 0xb5, 0x4a, 0x86};
    // The fields lie at fixed offsets behind the 4-byte magic: version 4, header size 8, flags 12,
    // glyph count 16, bytes per glyph 20, height 24, width 28. The malformed-font test overwrites
    // them by these offsets, so their order must not change.
    putLe32(out, 0);
    putLe32(out, 32);
    putLe32(out, table ? 1 : 0);
    putLe32(out, static_cast<std::uint32_t>(count));
    putLe32(out, static_cast<std::uint32_t>(rowBytes * height));
    putLe32(out, static_cast<std::uint32_t>(height));
    putLe32(out, static_cast<std::uint32_t>(width));
    for (int glyph = 0; glyph < count; ++glyph)
        out.insert(out.end(), static_cast<std::size_t>(rowBytes * height), static_cast<std::uint8_t>(glyph + 1));
    if (table) {
        for (const std::string& entries : *table) {
            out.insert(out.end(), entries.begin(), entries.end());
            // 0xFF cannot occur in UTF-8, so it ends a glyph's entries without ambiguity. A glyph
            // without entries still needs one, since the table is matched to glyphs by position.
            out.push_back(0xFF);
        }
    }
    return out;
}

// A PSF1 font of 256 (or 512) glyphs of 8 x height, glyph i filled with i + 1 (mod 256).
Bytes psf1(int height, bool glyphs512, const std::vector<std::vector<std::uint16_t>>* table = nullptr) {
    // Bit 0 of the mode byte says 512 glyphs instead of 256, and bit 1 says that a Unicode table
    // follows the glyphs. The width is not stored; PSF1 glyphs are 8 wide.
    Bytes out = {0x36, 0x04, static_cast<std::uint8_t>((glyphs512 ? 1 : 0) | (table ? 2 : 0)),
                 static_cast<std::uint8_t>(height)};
    const int count = glyphs512 ? 512 : 256;
    for (int glyph = 0; glyph < count; ++glyph)
        out.insert(out.end(), static_cast<std::size_t>(height), static_cast<std::uint8_t>(glyph + 1));
    if (table) {
        for (int glyph = 0; glyph < count; ++glyph) {
            std::vector<std::uint16_t> entries;
            // Glyphs beyond the given table get no entries but still their 0xFFFF terminator,
            // which keeps the lists of later glyphs in step.
            if (static_cast<std::size_t>(glyph) < table->size()) entries = (*table)[static_cast<std::size_t>(glyph)];
            entries.push_back(0xFFFF);
            for (std::uint16_t value : entries) {
                out.push_back(static_cast<std::uint8_t>(value & 0xFF));
                out.push_back(static_cast<std::uint8_t>(value >> 8));
            }
        }
    }
    return out;
}

// What the builders put into glyph glyphIndex, with the same wrap at 256: index 300 gives 301 -
// 256 = 45.
Glyph filledGlyph(int glyphIndex) {
    Glyph glyph;
    glyph.rows.fill(static_cast<std::uint8_t>(glyphIndex + 1));
    return glyph;
}

// Copies one byte per row, so the font has to be at most 8 wide and at least cellHeight high.
Glyph psfGlyph(const PsfFont& font, int index) {
    Glyph glyph;
    std::copy_n(font.glyphBitmap(index), cellHeight, glyph.rows.begin());
    return glyph;
}

class PsfFontTest : public testing::TempDirectoryTest {
protected:
    std::string write(const std::string& name, const Bytes& bytes) const {
        return writeFile(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    std::string writeGzip(const std::string& name, const Bytes& bytes) const {
        const std::string path = (dir / name).string();
        gzFile file = gzopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        EXPECT_EQ(gzwrite(file, bytes.data(), static_cast<unsigned>(bytes.size())), static_cast<int>(bytes.size()));
        // Closing writes out what is still buffered and the gzip trailer; before that the file is
        // incomplete.
        gzclose(file);
        return path;
    }
    // Expects the load to fail and returns its message. An unexpected success is recorded as a
    // test failure and the calling test goes on.
    static std::string loadError(const std::string& path) {
        const FontResult result = loadChartFont(path);
        EXPECT_FALSE(result.font.has_value()) << path;
        return result.error;
    }
    static void requireConsoleFonts() {
        if (!fs::exists(vgaFont) || !fs::exists(secondFont)) GTEST_SKIP() << "console-setup fonts not installed";
    }
};

TEST_F(PsfFontTest, ReadsARealConsoleFont) {
    requireConsoleFonts();
    const PsfResult result = loadPsf(vgaFont);
    ASSERT_TRUE(result.font) << result.error;
    const PsfFont& font = *result.font;
    EXPECT_EQ(font.width, 8);
    EXPECT_EQ(font.height, 14);
    EXPECT_EQ(font.glyphCount, 512);
    EXPECT_TRUE(font.hasUnicodeTable);
    const auto a = font.glyphFor(U'A');
    const auto b = font.glyphFor(U'B');
    // Both lookups are dereferenced below, so the test has to stop here if either is empty.
    ASSERT_TRUE(a && b);
    EXPECT_NE(psfGlyph(font, *a), Glyph{});
    // Two different shapes rule out a lookup that gives the same glyph for every character.
    EXPECT_NE(psfGlyph(font, *a), psfGlyph(font, *b));
    EXPECT_TRUE(font.glyphFor(U'\u2554'));  // box drawing
}

TEST_F(PsfFontTest, DefaultChartFontTakesThePrimaryThenTheSecondFont) {
    requireConsoleFonts();
    // No path means the default search, here in the system's console font directory.
    const FontResult result = loadChartFont(std::nullopt);
    ASSERT_TRUE(result.font) << result.error;
    const Font8x14& chart = *result.font;
    const PsfFont primary = *loadPsf(vgaFont).font;
    const PsfFont secondary = *loadPsf(secondFont).font;

    // The chart is indexed by code page 437 codes, the font by Unicode: 0xC9 is U+2554 and 0x82 is
    // U+00E9, so each check goes through that mapping.
    EXPECT_EQ(chart.glyphs['A'], psfGlyph(primary, *primary.glyphFor(U'A')));
    EXPECT_EQ(chart.glyphs[0xC9], psfGlyph(primary, *primary.glyphFor(U'\u2554')));
    EXPECT_EQ(chart.glyphs[0x82], psfGlyph(primary, *primary.glyphFor(U'\u00E9')));
    // The next check shows a fallback only if the first font really lacks the infinity sign.
    ASSERT_FALSE(primary.glyphFor(U'\u221E'));
    EXPECT_EQ(chart.glyphs[0xEC], psfGlyph(secondary, *secondary.glyphFor(U'\u221E')));
    // Code page 437 has U+25BA at 0x10; the glyph expected here is the font's similar triangle
    // U+25B6.
    EXPECT_EQ(chart.glyphs[0x10], psfGlyph(primary, *primary.glyphFor(U'\u25B6')));
    EXPECT_EQ(chart.glyphs[0], Glyph{});
    EXPECT_EQ(chart.glyphs[' '], Glyph{});
    // Together the two fonts have to cover every code but 0 and the space, which are blank on
    // purpose.
    for (int code = 1; code < 256; ++code) {
        if (code == ' ') continue;
        EXPECT_NE(chart.glyphs[static_cast<std::size_t>(code)], missingGlyph()) << "code " << code;
    }
}

TEST_F(PsfFontTest, TruncatedFontIsReported) {
    requireConsoleFonts();
    Bytes whole;
    std::string error;
    ASSERT_TRUE(readFontFile(vgaFont, whole, error)) << error;
    const std::size_t headerSize = whole.at(0) == 0x36 ? 4 : 32;  // PSF1 or PSF2
    // The test relies on 512 glyphs of 14 bytes, 7168 in all, so with a 32-byte header the Unicode
    // table starts at 7200.
    const std::size_t glyphEnd = headerSize + 512 * 14;
    ASSERT_GT(whole.size(), glyphEnd + 2);
    // Each cut ends in a known part of the file while the header still promises all of it. With a
    // 32-byte header the sizes are 31, 1432, 7199, 7201 and one less than the whole.
    const std::pair<std::size_t, std::string> cuts[] = {
        {headerSize - 1, "truncated (header)"},          {headerSize + 100 * 14, "truncated (glyph data)"},
        {glyphEnd - 1, "truncated (glyph data)"},        {glyphEnd + 1, "truncated (Unicode table)"},
        {whole.size() - 1, "truncated (Unicode table)"},
    };
    for (const auto& [size, what] : cuts) {
        const std::string path =
            write("cut.psf", Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)));
        EXPECT_EQ(loadError(path), path + ": " + what) << size;
    }

    // The compressed file itself cut in half.
    Bytes compressed;
    std::ifstream in(vgaFont, std::ios::binary);
    compressed.assign(std::istreambuf_iterator<char>(in), {});
    // Here the gzip stream breaks off, so the message is about the compressed data and not about
    // the part of the font that could be decompressed.
    const std::string path =
        write("cut.psf.gz",
              Bytes(compressed.begin(), compressed.begin() + static_cast<std::ptrdiff_t>(compressed.size() / 2)));
    EXPECT_EQ(loadError(path), path + ": truncated (compressed data ends early)");
}

TEST_F(PsfFontTest, FileThatIsNotAFont) {
    const std::string text = write("notes.txt", Bytes{'h', 'e', 'l', 'l', 'o', '\n'});
    EXPECT_EQ(loadError(text), text + ": not a PSF font");
    // An empty file and a lone first magic byte are too short to be recognised, so they count as
    // no font and not as a truncated one.
    const std::string empty = write("empty.psf", {});
    EXPECT_EQ(loadError(empty), empty + ": not a PSF font");
    const std::string oneByte = write("one.psf", {0x36});
    EXPECT_EQ(loadError(oneByte), oneByte + ": not a PSF font");
    const std::string missing = (dir / "missing.psf").string();
    EXPECT_EQ(loadError(missing), missing + ": cannot open (No such file or directory)");
    EXPECT_EQ(loadError(dir.string()), dir.string() + ": cannot read (Is a directory)");
    Bytes corrupt = {0x1f, 0x8b, 0x08, 0x00, 0, 0, 0, 0, 0, 0x03, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
    const std::string badGzip = write("bad.psf.gz", corrupt);
    // The words in the parentheses come from the decompression, so only the start is compared;
    // rfind with position 0 can match nowhere else.
    EXPECT_EQ(loadError(badGzip).rfind(badGzip + ": corrupt compressed data (", 0), 0u) << loadError(badGzip);
}

TEST_F(PsfFontTest, OversizedFileIsRefused) {
    // A valid font padded with zeros, which leaves its size as the only reason to refuse it.
    Bytes big = psf2(8, 14, 4);
    big.resize(maxFontFileBytes + 1, 0);
    const std::string path = write("big.psf", big);
    EXPECT_EQ(loadError(path), path + ": too large (over 4 MiB)");
}

TEST_F(PsfFontTest, Psf2UnicodeTableChoosesTheGlyphs) {
    // Some literals are split because a hex escape takes in every hex digit after it: without the
    // break, the B after \xFE or the C after \xA9 would become part of the escape.
    const std::vector<std::string> table = {
        "A",                     // glyph 0
        "\xE2\x95\x94\xC3\xA9",  // glyph 1: U+2554 and U+00E9
        "\xFE"
        "B\xCC\x81",  // glyph 2: only the sequence B + combining acute
        "\xC3\xA9"
        "C",  // glyph 3: U+00E9 again (glyph 1 keeps it) and C
    };
    const Bytes font = psf2(8, 14, 4, &table);
    // The same font plain and gzipped has to give the same chart.
    for (const std::string& path : {write("t.psf", font), writeGzip("t.psf.gz", font)}) {
        const FontResult result = loadChartFont(path);
        ASSERT_TRUE(result.font) << result.error;
        const auto& glyphs = result.font->glyphs;
        EXPECT_EQ(glyphs['A'], filledGlyph(0));
        EXPECT_EQ(glyphs[0xC9], filledGlyph(1));
        // Glyphs 1 and 3 both list U+00E9, and the first one in the file is used.
        EXPECT_EQ(glyphs[0x82], filledGlyph(1));
        EXPECT_EQ(glyphs['C'], filledGlyph(3));
        // Glyph 2 lists B only within a sequence with a combining accent, which must not count as
        // an entry for plain B.
        EXPECT_EQ(glyphs['B'], missingGlyph());
        EXPECT_EQ(glyphs['D'], missingGlyph());
        // Code 0 and the space are blank though the table lists neither, unlike D, which gets the
        // missing glyph.
        EXPECT_EQ(glyphs[0], Glyph{});
        EXPECT_EQ(glyphs[' '], Glyph{});
    }
}

TEST_F(PsfFontTest, Psf1WithAndWithoutUnicodeTable) {
    {
        const FontResult plain = loadChartFont(write("plain.psf", psf1(14, false)));
        ASSERT_TRUE(plain.font) << plain.error;
        // Without a table the glyph index is the character code itself: 'A' is 65, so glyph 65
        // with every row 66.
        EXPECT_EQ(plain.font->glyphs['A'], filledGlyph('A'));
        EXPECT_EQ(plain.font->glyphs[0xC9], filledGlyph(0xC9));
        // Glyph 0 of this font is filled with 1, so the blank comes from the chart's own rule for
        // code 0.
        EXPECT_EQ(plain.font->glyphs[0], Glyph{});
    }
    {
        std::vector<std::vector<std::uint16_t>> table(512);
        // An index above 255 shows that the second half of a 512-glyph font is reachable through
        // the table.
        table[300] = {'A', 0x2554};
        table[5] = {0xFFFE, 'B', 0x0301};  // a sequence only
        table[7] = {0x263A};               // code 1
        const FontResult mapped = loadChartFont(write("table.psf", psf1(14, true, &table)));
        ASSERT_TRUE(mapped.font) << mapped.error;
        EXPECT_EQ(mapped.font->glyphs['A'], filledGlyph(300));
        EXPECT_EQ(mapped.font->glyphs[0xC9], filledGlyph(300));
        EXPECT_EQ(mapped.font->glyphs[1], filledGlyph(7));
        EXPECT_EQ(mapped.font->glyphs['B'], missingGlyph());
    }
}

TEST_F(PsfFontTest, GlyphsOfTheWrongSizeAreRefused) {
    // These fonts are well formed, with bytes per glyph that match their dimensions, so only the
    // size can be at fault. Loading does not crop or scale.
    const std::pair<Bytes, std::string> cases[] = {
        {psf2(8, 16, 256), "8x16"},
        {psf2(9, 14, 256), "9x14"},
        {psf1(16, false), "8x16"},
    };
    for (const auto& [bytes, size] : cases) {
        const std::string path = write("size.psf", bytes);
        EXPECT_EQ(loadError(path), path + ": glyphs are " + size + ", need 8x14");
    }
    const std::string real = consoleFonts + "/Uni2-VGA16.psf.gz";
    if (fs::exists(real)) {
        EXPECT_EQ(loadError(real), real + ": glyphs are 8x16, need 8x14");
    }
}

TEST_F(PsfFontTest, MalformedPsf2IsReportedWithoutReadingPastTheEnd) {
    struct Case {
        const char* what;
        std::size_t offset;  // a header field to overwrite, or the table's bytes
        std::uint32_t value;
        std::string expected;
    };
    // The huge values test the arithmetic as well: 0xFFFFFFFF glyphs of 14 bytes do not fit in 32
    // bits, and a wrapped product could seem to fit the file. The huge width has to be printed as
    // unsigned, 2147483648.
    const Case headerCases[] = {
        {"version", 4, 1, "unsupported PSF2 version 1"},
        {"header size", 8, 16, "malformed header (header size)"},
        {"header past the end", 8, 0xFFFFFFF0u, "truncated (header)"},
        {"no glyphs", 16, 0, "malformed header (no glyphs)"},
        {"huge glyph count", 16, 0xFFFFFFFFu, "truncated (glyph data)"},
        {"bytes per glyph", 20, 15, "malformed header (bytes per glyph)"},
        {"zero height", 24, 0, "malformed header (glyph size 8x0)"},
        {"huge width", 28, 0x80000000u, "malformed header (glyph size 2147483648x14)"},
    };
    const std::vector<std::string> table = {"A", "B"};
    for (const Case& c : headerCases) {
        // A new font for each case, so that exactly one field is wrong.
        Bytes bytes = psf2(8, 14, 2, &table);
        for (int i = 0; i < 4; ++i)
            bytes[c.offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(c.value >> (8 * i));
        EXPECT_EQ(parsePsf(bytes).error, c.expected) << c.what;
    }

    const std::pair<std::vector<std::string>, std::string> tableCases[] = {
        {{"\x80"}, "malformed Unicode table"},              // stray continuation byte
        {{"\xC0\x80"}, "malformed Unicode table"},          // overlong
        {{"\xED\xA0\x80"}, "malformed Unicode table"},      // surrogate
        {{"\xF4\x90\x80\x80"}, "malformed Unicode table"},  // beyond U+10FFFF
    };
    for (const auto& [entries, expected] : tableCases) {
        std::vector<std::string> full = entries;
        // The font has two glyphs; a proper list for the second leaves the bad entry of the first
        // as the only fault.
        full.push_back("B");
        EXPECT_EQ(parsePsf(psf2(8, 14, 2, &full)).error, expected);
    }
    // Terminators missing, or a character cut off by the end of the file.
    Bytes noTerminator = psf2(8, 14, 2, &table);
    // Removes the 0xFF that ends glyph 1's list, so the file stops while entries are still being
    // read.
    noTerminator.pop_back();
    EXPECT_EQ(parsePsf(noTerminator).error, "truncated (Unicode table)");
    // Built without a table, then given the flag at offset 12 and a table by hand: glyph 0 has A,
    // and glyph 1 gets only two of the three bytes of U+2554.
    Bytes cutCharacter = psf2(8, 14, 2, nullptr);
    cutCharacter[12] = 1;  // a table follows, cut inside glyph 1's first character
    cutCharacter.insert(cutCharacter.end(), {'A', 0xFF, 0xE2, 0x95});
    EXPECT_EQ(parsePsf(cutCharacter).error, "truncated (Unicode table)");
}

TEST_F(PsfFontTest, DefaultSearchReportsAMissingInstallation) {
    // The directory exists but holds neither default font, so the message names the directory and
    // the package to install.
    EXPECT_EQ(loadChartFont(std::nullopt, dir.string()).error,
              "no 8x14 console font found in " + dir.string() + " (install console-setup-linux)");
}

TEST_F(PsfFontTest, DefaultSearchReportsABrokenFont) {
    // A default font that is there but damaged is reported by its own path, not as a missing
    // installation.
    const std::string broken = write("Uni2-VGA14.psf.gz", Bytes{'x', 'y'});
    const FontResult result = loadChartFont(std::nullopt, dir.string());
    EXPECT_FALSE(result.font);
    EXPECT_EQ(result.error, broken + ": not a PSF font");
}

TEST_F(PsfFontTest, DefaultSearchFillsGapsFromTheSecondFont) {
    const std::vector<std::string> first = {"A", "\xE2\x96\xB6"};        // A and the right triangle
    const std::vector<std::string> second = {"A", "B", "\xE2\x97\x80"};  // A, B, the left triangle
    writeGzip("Uni2-VGA14.psf.gz", psf2(8, 14, 2, &first));
    writeGzip("Uni2-TerminusBoldVGA14.psf.gz", psf2(8, 14, 3, &second));
    const FontResult result = loadChartFont(std::nullopt, dir.string());
    ASSERT_TRUE(result.font) << result.error;
    const auto& glyphs = result.font->glyphs;
    EXPECT_EQ(glyphs['A'], filledGlyph(0));
    // The gap is filled code by code: the first font has no B, so the second font's glyph 1 is
    // taken, while C is in neither.
    EXPECT_EQ(glyphs['B'], filledGlyph(1));
    EXPECT_EQ(glyphs['C'], missingGlyph());
    EXPECT_EQ(glyphs[0x10], filledGlyph(1));  // the pointer shown as the first font's triangle
    // Only the second font has a glyph 2, so this fill can have come from nowhere else.
    EXPECT_EQ(glyphs[0x11], filledGlyph(2));  // and as the second font's

    // With only one of the pair present, that font serves alone.
    fs::remove(dir / "Uni2-VGA14.psf.gz");
    // The first font is gone, and B still comes from the second, so the search does not insist on
    // having both.
    const FontResult alone = loadChartFont(std::nullopt, dir.string());
    ASSERT_TRUE(alone.font) << alone.error;
    EXPECT_EQ(alone.font->glyphs['B'], filledGlyph(1));
    EXPECT_EQ(alone.font->glyphs['C'], missingGlyph());
}

// The default pair is found at once and read at the first use: what is in the directory then
// counts, and a font gone or damaged by then ends the run with loadChartFont's words.
TEST_F(PsfFontTest, DeferredDefaultFontIsReadAtItsFirstUse) {
    const std::vector<std::string> table = {"A", "B"};
    writeGzip("Uni2-VGA14.psf.gz", psf2(8, 14, 2, &table));
    ChartFontSource found(findDefaultFontFiles(dir.string()));
    // Swapping the entries moves A from glyph 0 to glyph 1, so the fill found for A tells whether
    // the file was read before or after the rewrite.
    const std::vector<std::string> later = {"B", "A"};
    writeGzip("Uni2-VGA14.psf.gz", psf2(8, 14, 2, &later));
    EXPECT_EQ(found.font().glyphs['A'], filledGlyph(1));
    EXPECT_TRUE(found.error().empty());

    const std::string path = (dir / "Uni2-VGA14.psf.gz").string();
    struct Case {
        const char* what;
        bool remove;
        std::string error;
    };
    for (const Case& c : {Case{"removed", true, path + ": cannot open (No such file or directory)"},
                          Case{"damaged", false, path + ": not a PSF font"}}) {
        // Puts a good font back for each case, since the previous pass removed it; the search then
        // succeeds and only the later read can fail.
        writeGzip("Uni2-VGA14.psf.gz", psf2(8, 14, 2, &table));
        ChartFontSource source(findDefaultFontFiles(dir.string()));
        if (c.remove) {
            fs::remove(path);
        } else {
            write("Uni2-VGA14.psf.gz", Bytes{'x', 'y'});
        }
        try {
            source.font();
            // Reached only if font() returns, which would mean the run went on without a readable
            // font.
            ADD_FAILURE() << c.what << ": no termination";
        } catch (const ProgramTermination& termination) {
            EXPECT_EQ(termination.status, exitStatus::usage) << c.what;
        }
        // The message stays available from the source after the exception, which is checked only
        // for its status.
        EXPECT_EQ(source.error(), c.error) << c.what;
    }
}

}  // namespace
}  // namespace mixchart
