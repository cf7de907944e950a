// PSF console fonts (PSF1 and PSF2, plain or gzip-compressed) and the chart's 8x14 font for the
// code page 437 characters built from them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "console/FontSource.h"
#include "console/Raster.h"

namespace mixchart {

// A font file is never larger than this, compressed or not.
inline constexpr std::size_t maxFontFileBytes = 4u << 20;

inline constexpr const char* consoleFontDirectory = "/usr/share/consolefonts";

struct PsfFont {
    int width = 0;
    int height = 0;
    int glyphCount = 0;
    int bytesPerRow = 0;                // (width + 7) / 8; bit 7 of a row's first byte is leftmost
    std::vector<std::uint8_t> bitmaps;  // glyphCount glyphs of height * bytesPerRow bytes
    bool hasUnicodeTable = false;
    // Each code point the table gives a single-character mapping for, to the first glyph for it.
    std::unordered_map<char32_t, int> glyphOf;

    std::optional<int> glyphFor(char32_t codePoint) const;
    const std::uint8_t* glyphBitmap(int index) const {
        return bitmaps.data() + static_cast<std::size_t>(index) * height * bytesPerRow;
    }
};

struct PsfResult {
    std::optional<PsfFont> font;
    std::string error;  // when there is no font
};

// The bytes of a file, decompressed when it is gzip-compressed. False with an error text (without
// the path) when it cannot be opened or read, is corrupt, or exceeds maxFontFileBytes.
bool readFontFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error);

// Decodes a PSF1 or PSF2 image; every read is checked against the end of the data. The error
// text does not name a file: "not a PSF font", "truncated (glyph data)", ...
PsfResult parsePsf(std::span<const std::uint8_t> bytes);

// readFontFile and parsePsf; the error text starts with the path.
PsfResult loadPsf(const std::string& path);

// The glyph of every code page 437 byte code: the primary font's glyph for the code's Unicode
// character, else the secondary's, else a look-alike from either (the triangles U+25B6 and U+25C0
// for the pointers of codes 16 and 17), else a box outline. A font without a Unicode table is
// indexed by the byte code itself. Codes 0 and 32 are blank. Both fonts must be 8x14.
Font8x14 buildChartFont(const PsfFont& primary, const PsfFont* secondary);

// The box outline that stands for a character neither font has.
Glyph missingGlyph();

struct FontResult {
    std::optional<Font8x14> font;
    std::string error;  // when there is no font: names the path and what was wrong
};

// The chart font from the given file alone, or, without one, from the default pair of 8x14
// console fonts found in fontDirectory.
FontResult loadChartFont(const std::optional<std::string>& path,
                         const std::string& fontDirectory = consoleFontDirectory);

// The files of the default pair: the first two of its candidate names that exist in the
// directory (no file is opened), or none with the error that no font was found.
struct DefaultFontFiles {
    std::vector<std::string> paths;
    std::string error;  // when there is none
};
DefaultFontFiles findDefaultFontFiles(const std::string& fontDirectory = consoleFontDirectory);

// The chart font from the default pair found before, as loadChartFont builds it.
FontResult loadDefaultFont(const DefaultFontFiles& files);

// The console's font: one read already, or the default pair found at start and read when it is
// first asked for. A pair that cannot be read then (removed or damaged since) ends the run with
// status 2, and error() says why in loadChartFont's words.
class ChartFontSource final : public FontSource {
public:
    explicit ChartFontSource(const Font8x14& font) : font_(font) {}
    explicit ChartFontSource(DefaultFontFiles files) : files_(std::move(files)) {}

    const Font8x14& font() override;
    const std::string& error() const { return error_; }

private:
    std::optional<Font8x14> font_;
    DefaultFontFiles files_;
    std::string error_;
};

}  // namespace mixchart
