/*
 * Loads PSF console fonts, plain or gzip-compressed, and builds the 256-glyph chart font from
 * them. A file passes through readFontFile, which inflates it if needed, then parsePsf, which
 * picks the PSF1 or PSF2 parser by the leading bytes, then a check of the glyph size.
 * buildChartFont then looks up each code page 437 character in one or two parsed fonts. Errors
 * travel back as text in the result, and loadPsf puts the path in front; only
 * ChartFontSource::font turns one into the end of the program.
 */
#include "platform/PsfFont.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "console/Cp437.h"
#include "console/ProgramTermination.h"
#include "platform/InputFile.h"

namespace mixchart {

namespace {

constexpr std::uint8_t psf1Magic[] = {0x36, 0x04};
constexpr std::uint8_t psf2Magic[] = {0x72, 0xb5, 0x4a, 0x86};
constexpr std::size_t psf1HeaderSize = 4;
constexpr std::size_t psf2HeaderSize = 32;

constexpr unsigned psf1Mode512 = 0x01;
constexpr unsigned psf1ModeHasTable = 0x02;
constexpr unsigned psf1ModeHasSequences = 0x04;
constexpr std::uint32_t psf2HasUnicodeTable = 0x01;

// Bounds the header's width and height, so a glyph takes at most 32 bytes times 256 rows, 8192
// bytes.
constexpr int maxGlyphSide = 256;

// The default pair is the first two of these that exist. Uni2-VGA14 has 246 of the 254 visible
// code page 437 characters; Uni2-TerminusBoldVGA14, of the same heavy VGA style, adds
// 9E A9 EC EF F0 FC. Only the pointers 10 and 11 are left, for which both have the triangles.
constexpr const char* defaultFontNames[] = {
    "Uni2-VGA14.psf.gz",
    "Uni2-TerminusBoldVGA14.psf.gz",
    "Uni2-Fixed14.psf.gz",
    "Uni1-VGA14.psf.gz",
};

// Characters that many console fonts lack, and the close look-alike that stands in for them.
char32_t standIn(char32_t codePoint) {
    // A character returned unchanged has no look-alike; glyphIndexFor relies on that to tell the
    // two cases apart.
    switch (codePoint) {
    case U'\u25BA': return U'\u25B6';  // black right-pointing pointer: triangle
    case U'\u25C4': return U'\u25C0';  // black left-pointing pointer: triangle
    default: return codePoint;
    }
}

// Needs four readable bytes at p. Putting the value together by shifts makes it independent of the
// host's byte order and of alignment: 78 56 34 12 gives 0x12345678. The casts come before the
// shifts so that a high top byte is not shifted into the sign of an int.
std::uint32_t readLe32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

PsfResult failure(std::string error) { return PsfResult{std::nullopt, std::move(error)}; }

// Records a single-character mapping; the first glyph named for a code point keeps it.
void addMapping(PsfFont& font, char32_t codePoint, int glyph) { font.glyphOf.emplace(codePoint, glyph); }

// PSF1 table: per glyph, 16-bit little-endian code points, then sequences each introduced by
// 0xFFFE, ended by 0xFFFF.
std::string readPsf1Table(std::span<const std::uint8_t> table, PsfFont& font) {
    std::size_t at = 0;
    for (int glyph = 0; glyph < font.glyphCount; ++glyph) {
        bool inSequence = false;
        for (;;) {
            // at never passes the end of the table, so the subtraction cannot wrap; a single
            // leftover byte counts as truncated.
            if (table.size() - at < 2) return "truncated (Unicode table)";
            const unsigned value = table[at] | static_cast<unsigned>(table[at + 1]) << 8;
            at += 2;
            if (value == 0xFFFF) break;
            if (value == 0xFFFE) {
                // The flag stays set until the glyph's 0xFFFF. What follows the first 0xFFFE
                // belongs to combinations of characters, which are read past but not mapped, since
                // glyphOf is keyed by one code point.
                inSequence = true;
            } else if (!inSequence) {
                addMapping(font, static_cast<char32_t>(value), glyph);
            }
        }
    }
    return {};
}

// cutOff means that the table ends inside a character and malformed that its bytes are wrong;
// readPsf2Table reports them with different messages.
enum class Utf8 { ok, malformed, cutOff };

// One UTF-8 character starting at table[at] (at < table.size()).
Utf8 decodeUtf8(std::span<const std::uint8_t> table, std::size_t& at, char32_t& codePoint) {
    // The lead byte gives the length and the top bits, and each further byte adds six more: E2 96
    // BA gives 2, then 0x96, then 0x25BA. at and codePoint are changed only on success.
    const unsigned lead = table[at];
    int length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        length = 1;
        value = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
    } else {
        return Utf8::malformed;
    }
    if (table.size() - at < static_cast<std::size_t>(length)) return Utf8::cutOff;
    for (int i = 1; i < length; ++i) {
        const unsigned next = table[at + static_cast<std::size_t>(i)];
        if ((next & 0xC0) != 0x80) return Utf8::malformed;
        value = value << 6 | (next & 0x3F);
    }
    // Indexed by length, the least value that needs that many bytes. It rejects overlong forms: C0
    // 80 decodes to 0, below the 0x80 for two bytes. Surrogates and values past 0x10FFFF are
    // refused as well.
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return Utf8::malformed;
    }
    at += static_cast<std::size_t>(length);
    codePoint = value;
    return Utf8::ok;
}

// PSF2 table: per glyph, UTF-8 characters, then sequences each introduced by 0xFE, ended by 0xFF.
std::string readPsf2Table(std::span<const std::uint8_t> table, PsfFont& font) {
    std::size_t at = 0;
    for (int glyph = 0; glyph < font.glyphCount; ++glyph) {
        bool inSequence = false;
        for (;;) {
            if (at >= table.size()) return "truncated (Unicode table)";
            const std::uint8_t byte = table[at];
            // Neither 0xFF nor 0xFE can occur in UTF-8, so both markers can be recognised from the
            // raw byte before anything is decoded.
            if (byte == 0xFF) {
                ++at;
                break;
            }
            if (byte == 0xFE) {
                ++at;
                inSequence = true;
                continue;
            }
            char32_t codePoint = 0;
            const Utf8 decoded = decodeUtf8(table, at, codePoint);
            if (decoded == Utf8::cutOff) return "truncated (Unicode table)";
            if (decoded == Utf8::malformed) return "malformed Unicode table";
            if (!inSequence) addMapping(font, codePoint, glyph);
        }
    }
    return {};
}

// The caller has matched the magic, so only the mode and height bytes are left to read. The width
// is fixed at 8, one byte a row, which makes a 256-glyph font of height 14 take 256 * 14 = 3584
// bytes after the header.
PsfResult parsePsf1(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < psf1HeaderSize) return failure("truncated (header)");
    const unsigned mode = bytes[2];
    PsfFont font;
    font.width = 8;
    font.height = bytes[3];
    font.bytesPerRow = 1;
    font.glyphCount = (mode & psf1Mode512) != 0 ? 512 : 256;
    if (font.height == 0) return failure("malformed header (glyph height 0)");
    const std::size_t glyphBytes = static_cast<std::size_t>(font.glyphCount) * font.height;
    if (bytes.size() - psf1HeaderSize < glyphBytes) return failure("truncated (glyph data)");
    const auto glyphs = bytes.subspan(psf1HeaderSize, glyphBytes);
    font.bitmaps.assign(glyphs.begin(), glyphs.end());
    // Either bit is enough: both kinds of table have the same layout, and readPsf1Table handles
    // sequences wherever they occur.
    if ((mode & (psf1ModeHasTable | psf1ModeHasSequences)) != 0) {
        font.hasUnicodeTable = true;
        std::string error = readPsf1Table(bytes.subspan(psf1HeaderSize + glyphBytes), font);
        if (!error.empty()) return failure(std::move(error));
    }
    return PsfResult{std::move(font), {}};
}

PsfResult parsePsf2(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < psf2HeaderSize) return failure("truncated (header)");
    const std::uint8_t* header = bytes.data();
    const std::uint32_t version = readLe32(header + 4);
    const std::uint32_t headerSize = readLe32(header + 8);
    const std::uint32_t flags = readLe32(header + 12);
    const std::uint32_t glyphCount = readLe32(header + 16);
    const std::uint32_t glyphSize = readLe32(header + 20);
    const std::uint32_t height = readLe32(header + 24);
    const std::uint32_t width = readLe32(header + 28);
    if (version != 0) return failure("unsupported PSF2 version " + std::to_string(version));
    // A header longer than 32 bytes is accepted; the glyphs are then taken from headerSize on, not
    // from byte 32.
    if (headerSize < psf2HeaderSize) return failure("malformed header (header size)");
    if (glyphCount == 0) return failure("malformed header (no glyphs)");
    if (width == 0 || height == 0 || width > maxGlyphSide || height > maxGlyphSide) {
        return failure("malformed header (glyph size " + std::to_string(width) + "x" + std::to_string(height) + ")");
    }
    // Rows are padded to whole bytes: a width of 8 takes one byte and a width of 9 takes two.
    // glyphSize must agree exactly, because the bitmaps are later addressed by these dimensions.
    const std::uint64_t bytesPerRow = (width + 7) / 8;
    if (glyphSize != bytesPerRow * height) return failure("malformed header (bytes per glyph)");
    // Has to come before the subtraction below, which would otherwise wrap for a short file and
    // let the glyph data check pass.
    if (headerSize > bytes.size()) return failure("truncated (header)");
    // Multiplied in 64 bits, since the product of two 32-bit header fields can overflow 32. As
    // glyphSize is at least 1 here, passing the check also bounds glyphCount by the size of the
    // file.
    const std::uint64_t glyphBytes = static_cast<std::uint64_t>(glyphCount) * glyphSize;
    if (bytes.size() - headerSize < glyphBytes) return failure("truncated (glyph data)");

    PsfFont font;
    font.width = static_cast<int>(width);
    font.height = static_cast<int>(height);
    font.bytesPerRow = static_cast<int>(bytesPerRow);
    font.glyphCount = static_cast<int>(glyphCount);
    const auto glyphs = bytes.subspan(headerSize, static_cast<std::size_t>(glyphBytes));
    font.bitmaps.assign(glyphs.begin(), glyphs.end());
    if ((flags & psf2HasUnicodeTable) != 0) {
        font.hasUnicodeTable = true;
        std::string error = readPsf2Table(bytes.subspan(headerSize + static_cast<std::size_t>(glyphBytes)), font);
        if (!error.empty()) return failure(std::move(error));
    }
    return PsfResult{std::move(font), {}};
}

std::string sizeText(const PsfFont& font) { return std::to_string(font.width) + "x" + std::to_string(font.height); }

// Copies one byte per row for cellHeight rows, so the font must have the chart's cell size;
// loadChartSizedFont checks that before a font gets here.
Glyph glyphAt(const PsfFont& font, int index) {
    Glyph glyph;
    std::copy_n(font.glyphBitmap(index), cellHeight, glyph.rows.begin());
    return glyph;
}

std::optional<int> glyphIndexFor(const PsfFont& font, unsigned char code, bool lookAlike) {
    if (!font.hasUnicodeTable) {
        if (!lookAlike && code < font.glyphCount) return code;
        return std::nullopt;
    }
    const char32_t codePoint = cp437ToUnicode(code);
    if (!lookAlike) return font.glyphFor(codePoint);
    if (standIn(codePoint) == codePoint) return std::nullopt;
    return font.glyphFor(standIn(codePoint));
}

// loadPsf, and the glyph size the chart needs.
PsfResult loadChartSizedFont(const std::string& path) {
    PsfResult result = loadPsf(path);
    // A failed load skips the check and keeps its own error, which already names the path.
    if (result.font && (result.font->width != cellWidth || result.font->height != cellHeight)) {
        return failure(path + ": glyphs are " + sizeText(*result.font) + ", need 8x14");
    }
    return result;
}

}  // namespace

// Empty for a code point that the table names only within a sequence, and for every one when the
// font has no table.
std::optional<int> PsfFont::glyphFor(char32_t codePoint) const {
    const auto found = glyphOf.find(codePoint);
    if (found == glyphOf.end()) return std::nullopt;
    return found->second;
}

namespace {

std::string tooLargeText() { return "too large (over " + std::to_string(maxFontFileBytes >> 20) + " MiB)"; }

bool isGzip(const std::string& raw) {
    return raw.size() >= 2 && static_cast<std::uint8_t>(raw[0]) == 0x1f && static_cast<std::uint8_t>(raw[1]) == 0x8b;
}

// Inflates gzip data whole into bytes, at most maxFontFileBytes of it; the error text, empty when
// it is whole. Members that follow one another are one stream; bytes after a member that do not
// start another are ignored, as zlib's own file reader does.
std::string gunzip(const std::string& raw, std::vector<std::uint8_t>& bytes) {
    // Zeroed, because inflateInit2 reads the allocator fields and the input fields; null
    // allocators select zlib's own.
    z_stream stream{};
    int status = inflateInit2(&stream, 15 + 16);  // the largest window, gzip wrapper only
    if (status != Z_OK) {
        return std::string("cannot read (") + (stream.msg != nullptr ? stream.msg : zError(status)) + ")";
    }
    stream.next_in = reinterpret_cast<const Bytef*>(raw.data());
    stream.avail_in = static_cast<uInt>(raw.size());  // the raw file is within maxFontFileBytes
    constexpr std::size_t chunk = 64 * 1024;
    std::string error;
    for (;;) {
        const std::size_t used = bytes.size();
        // Never more room than one byte past the limit, so a bomb stops there.
        const std::size_t room = std::min(chunk, maxFontFileBytes + 1 - used);
        // room is at least 1, as the loop goes on only while bytes is within the limit. inflate
        // therefore never stalls for want of output space.
        bytes.resize(used + room);
        stream.next_out = bytes.data() + used;
        stream.avail_out = static_cast<uInt>(room);
        status = inflate(&stream, Z_NO_FLUSH);
        // Cuts off what inflate left unfilled, so that the size counts real output and the next
        // pass appends right behind it.
        bytes.resize(used + room - stream.avail_out);
        // Tested before the status, so data that ends exactly on the extra byte is still too
        // large.
        if (bytes.size() > maxFontFileBytes) {
            error = tooLargeText();
            break;
        }
        if (status == Z_OK) continue;
        if (status == Z_STREAM_END) {
            if (stream.avail_in >= 2 && stream.next_in[0] == 0x1f && stream.next_in[1] == 0x8b) {
                // Readies the stream for the next member but keeps the input position; its output
                // is appended to the same bytes and counts towards the same limit.
                inflateReset(&stream);
                continue;
            }
            break;
        }
        // With room left for output, no progress means the input has run out.
        if (status == Z_BUF_ERROR) {
            error = "truncated (compressed data ends early)";
        } else {
            error =
                std::string("corrupt compressed data (") + (stream.msg != nullptr ? stream.msg : zError(status)) + ")";
        }
        break;
    }
    // Each break from the loop leads here, so zlib's state is released after success and failure
    // alike.
    inflateEnd(&stream);
    return error;
}

}  // namespace

bool readFontFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
    bytes.clear();
    std::string raw;
    InputError failure;
    if (!readInputFile(path, maxFontFileBytes, raw, failure)) {
        switch (failure.kind) {
        case InputError::Kind::cannotOpen: error = "cannot open (" + failure.reason() + ")"; break;
        case InputError::Kind::tooLarge: error = tooLargeText(); break;
        default: error = "cannot read (" + failure.reason() + ")"; break;
        }
        return false;
    }
    // Decided by content, not by the file's name, so a compressed font needs no .gz ending.
    if (!isGzip(raw)) {
        bytes.assign(raw.begin(), raw.end());
        return true;
    }
    error = gunzip(raw, bytes);
    if (error.empty()) return true;
    // Discards what was inflated before the error, so a failure leaves bytes empty.
    bytes.clear();
    return false;
}

PsfResult parsePsf(std::span<const std::uint8_t> bytes) {
    // The length is tested first because std::equal would read past the end of a shorter input.
    if (bytes.size() >= sizeof psf2Magic && std::equal(std::begin(psf2Magic), std::end(psf2Magic), bytes.begin())) {
        return parsePsf2(bytes);
    }
    if (bytes.size() >= sizeof psf1Magic && std::equal(std::begin(psf1Magic), std::end(psf1Magic), bytes.begin())) {
        return parsePsf1(bytes);
    }
    return failure("not a PSF font");
}

PsfResult loadPsf(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!readFontFile(path, bytes, error)) return failure(path + ": " + error);
    PsfResult result = parsePsf(bytes);
    if (!result.font) result.error = path + ": " + result.error;
    return result;
}

// A hollow box in rows 1 to 12: 0x7E lights the six middle pixels for the top and bottom edges,
// 0x42 only the outer two of those for the sides.
Glyph missingGlyph() {
    Glyph box;
    box.rows[1] = 0x7E;
    for (int row = 2; row <= 11; ++row) box.rows[static_cast<std::size_t>(row)] = 0x42;
    box.rows[12] = 0x7E;
    return box;
}

Font8x14 buildChartFont(const PsfFont& primary, const PsfFont* secondary) {
    Font8x14 chartFont;
    const Glyph box = missingGlyph();
    for (int code = 0; code < 256; ++code) {
        Glyph& glyph = chartFont.glyphs[static_cast<std::size_t>(code)];
        if (code == 0 || code == ' ') continue;
        const auto byteCode = static_cast<unsigned char>(code);
        glyph = box;
        for (const bool lookAlike : {false, true}) {
            if (const auto index = glyphIndexFor(primary, byteCode, lookAlike)) {
                glyph = glyphAt(primary, *index);
                break;
            }
            if (secondary == nullptr) continue;
            if (const auto index = glyphIndexFor(*secondary, byteCode, lookAlike)) {
                glyph = glyphAt(*secondary, *index);
                break;
            }
        }
    }
    return chartFont;
}

DefaultFontFiles findDefaultFontFiles(const std::string& fontDirectory) {
    DefaultFontFiles files;
    for (const char* name : defaultFontNames) {
        std::string candidate = fontDirectory + "/" + name;
        // Selects the overload that does not throw; a path that cannot be examined is passed over
        // like one that does not exist.
        std::error_code ignored;
        if (!std::filesystem::exists(candidate, ignored)) continue;
        files.paths.push_back(std::move(candidate));
        if (files.paths.size() == 2) break;
    }
    if (files.paths.empty()) {
        files.error = "no 8x14 console font found in ";
        files.error += fontDirectory;
        files.error += " (install console-setup-linux)";
    }
    return files;
}

FontResult loadDefaultFont(const DefaultFontFiles& files) {
    if (files.paths.empty()) return FontResult{std::nullopt, files.error};
    std::vector<PsfFont> found;
    for (const std::string& path : files.paths) {
        PsfResult font = loadChartSizedFont(path);
        // A listed file that exists but cannot be used fails the whole load, even when the other
        // one is good.
        if (!font.font) return FontResult{std::nullopt, std::move(font.error)};
        found.push_back(std::move(*font.font));
    }
    // The pointer into found is needed only during the call, since the glyphs are copied into the
    // chart font.
    return FontResult{buildChartFont(found[0], found.size() > 1 ? &found[1] : nullptr), {}};
}

FontResult loadChartFont(const std::optional<std::string>& path, const std::string& fontDirectory) {
    if (path) {
        PsfResult font = loadChartSizedFont(*path);
        // A named font stands alone: characters it lacks become look-alikes or boxes, without help
        // from the default fonts.
        if (!font.font) return FontResult{std::nullopt, std::move(font.error)};
        return FontResult{buildChartFont(*font.font, nullptr), {}};
    }
    return loadDefaultFont(findDefaultFontFiles(fontDirectory));
}

// Loads on the first call and returns the kept font afterwards. On failure the message is stored
// before the throw, because the exception is given only a status; font_ stays empty, so another
// call would try again.
const Font8x14& ChartFontSource::font() {
    if (!font_) {
        FontResult loaded = loadDefaultFont(files_);
        if (!loaded.font) {
            error_ = std::move(loaded.error);
            throw ProgramTermination{exitStatus::usage};
        }
        font_ = *loaded.font;
    }
    return *font_;
}

}  // namespace mixchart
