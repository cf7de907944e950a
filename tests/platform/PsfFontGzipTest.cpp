// The font file's gzip decompression: members, the size limit after decompression, damaged data.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../TempDirectory.h"
#include "platform/PsfFont.h"

namespace mixchart {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Taking left by value leaves a named operand such as member unchanged, while a temporary in a
// longer sum is moved in.
Bytes operator+(Bytes left, const Bytes& right) {
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

// Takes the bytes from `from` up to but not including `to`, so slices that meet at 37 join without
// a gap or a repeat.
Bytes slice(const Bytes& bytes, std::size_t from, std::size_t to) {
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(to));
}

// One gzip member holding data.
Bytes gzipMember(const Bytes& data) {
    z_stream stream{};
    // 15 is the largest window, and adding 16 makes zlib write a gzip header and trailer instead
    // of its own format.
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound gives the most the data can take up, so the single deflate call with Z_FINISH
    // below can end the stream without more room.
    Bytes out(deflateBound(&stream, static_cast<uLong>(data.size())) + 32);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    // Unused buffer bytes have to go, or they would follow the member as trailing data.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// A PSF2 font of 8x14 glyphs without a Unicode table, glyph i filled with i + 1.
Bytes psf2Font(int count) {
    Bytes out = {0x72, 0xb5, 0x4a, 0x86};
    // The fields after the magic are version, header size, flags, glyph count, bytes per glyph,
    // height and width, each written lowest byte first. Four glyphs make 32 + 4 * 14 = 88 bytes.
    for (const std::uint32_t value : {0u, 32u, 0u, static_cast<std::uint32_t>(count), 14u, 14u, 8u}) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    for (int glyph = 0; glyph < count; ++glyph) out.insert(out.end(), 14, static_cast<std::uint8_t>(glyph + 1));
    return out;
}

class PsfFontGzipTest : public testing::TempDirectoryTest {
protected:
    std::string write(const Bytes& bytes) const {
        return writeFile("font.psf.gz", std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // readFontFile on a file of these bytes: what it read, or its error.
    struct Read {
        bool ok;
        Bytes bytes;
        std::string error;
    };
    Read read(const Bytes& file) const {
        // The buffer starts filled, so a failure that leaves old bytes in it is noticed.
        Read result{false, {1, 2, 3}, {}};
        result.ok = readFontFile(write(file), result.bytes, result.error);
        return result;
    }
};

TEST_F(PsfFontGzipTest, MembersOneAfterAnotherAreOneFile) {
    const Bytes font = psf2Font(4);
    // Members may split the font anywhere: after the first magic byte, or at 37, which is 5 bytes
    // into glyph 0 behind the 32-byte header. An empty member in between adds nothing and does not
    // end the reading.
    const Bytes files[] = {
        gzipMember(font),
        gzipMember(slice(font, 0, 1)) + gzipMember(slice(font, 1, font.size())),
        gzipMember(slice(font, 0, 37)) + gzipMember({}) + gzipMember(slice(font, 37, font.size())),
        // After the last member, bytes that do not begin another are ignored.
        gzipMember(font) + Bytes{'e', 'n', 'd', '\n'},
        gzipMember(font) + Bytes{0x1f},
    };
    for (const Bytes& file : files) {
        const Read result = read(file);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.bytes, font);
        EXPECT_EQ(result.error, "");
    }
    const PsfResult parsed = loadPsf(write(files[2]));
    ASSERT_TRUE(parsed.font) << parsed.error;
    EXPECT_EQ(parsed.font->glyphCount, 4);
    // Row 13 of glyph 3 is the font's last byte, 3 + 1 = 4, so the data after the last split
    // arrived in place.
    EXPECT_EQ(parsed.font->glyphBitmap(3)[13], 4);
}

TEST_F(PsfFontGzipTest, PlainFileIsTakenAsItIs) {
    // Only both magic bytes make a file compressed.
    for (const Bytes& file : {Bytes{0x1f, 0x00, 0x8b}, Bytes{0x8b, 0x1f}, Bytes{0x1f}, psf2Font(2)}) {
        const Read result = read(file);
        ASSERT_TRUE(result.ok) << result.error;
        // The first three inputs are no fonts, yet they are read successfully: readFontFile leaves
        // judging the content to the parser.
        EXPECT_EQ(result.bytes, file);
    }
}

TEST_F(PsfFontGzipTest, DecompressedDataIsLimitedTo4MiB) {
    const std::size_t half = maxFontFileBytes / 2;
    // Two halves fill the limit exactly, and one byte more in the second member goes over it
    // although each member alone would fit. The last case is zeros 16 times the limit that
    // compress to a small file, so only a check on the output can stop it.
    const struct {
        Bytes file;
        bool ok;
    } cases[] = {
        {gzipMember(Bytes(maxFontFileBytes, 'a')), true},
        {gzipMember(Bytes(maxFontFileBytes + 1, 'a')), false},
        {gzipMember(Bytes(half, 'a')) + gzipMember(Bytes(half, 'b')), true},
        {gzipMember(Bytes(half, 'a')) + gzipMember(Bytes(half + 1, 'b')), false},  // the limit is on the whole
        {gzipMember(Bytes(16 * maxFontFileBytes, 0)), false},
    };
    for (const auto& [file, ok] : cases) {
        const Read result = read(file);
        EXPECT_EQ(result.ok, ok) << result.error;
        if (ok) {
            EXPECT_EQ(result.bytes.size(), maxFontFileBytes);
        } else {
            EXPECT_EQ(result.error, "too large (over 4 MiB)");
            EXPECT_TRUE(result.bytes.empty());
        }
    }

    // The compressed file itself is limited too, before anything is decompressed.
    Bytes big = gzipMember(psf2Font(4));
    // The font inside is only 88 bytes and the zeros after it would be ignored as trailing data,
    // so the refusal can come only from the size of the file itself.
    big.resize(maxFontFileBytes + 1, 0);
    EXPECT_EQ(read(big).error, "too large (over 4 MiB)");
}

TEST_F(PsfFontGzipTest, DamagedDataIsReported) {
    const Bytes member = gzipMember(psf2Font(4));
    const std::size_t size = member.size();
    // A gzip member ends in 8 bytes, the CRC-32 and then the data length, 4 bytes each. Flipping a
    // bit at size - 8 or size - 4 therefore breaks one check and leaves the other right.
    Bytes badCheck = member, badLength = member, badMethod = member;
    badCheck[size - 8] ^= 0x01;   // the CRC-32 of the data
    badLength[size - 4] ^= 0x01;  // the length of the data
    badMethod[2] = 0x07;          // not deflate
    // A complete 10-byte gzip header followed by a block of the reserved type 3. Both magic bytes
    // are there, so after a good member this counts as a damaged second member, not as ignorable
    // trailing bytes.
    const Bytes badBlock = {0x1f, 0x8b, 0x08, 0x00, 0, 0, 0, 0, 0, 0x03, 0xff, 0xff};
    const std::string truncated = "truncated (compressed data ends early)";
    const std::pair<Bytes, std::string> cases[] = {
        {badCheck, "corrupt compressed data (incorrect data check)"},
        {badLength, "corrupt compressed data (incorrect length check)"},
        {badMethod, "corrupt compressed data (unknown compression method)"},
        {member + badBlock, "corrupt compressed data (invalid block type)"},
        {Bytes{0x1f, 0x8b}, truncated},
        {slice(member, 0, size / 2), truncated},
        {slice(member, 0, size - 1), truncated},     // the trailer cut short
        {member + slice(member, 0, 10), truncated},  // a second member with only its header
    };
    for (const auto& [file, error] : cases) {
        const Read result = read(file);
        EXPECT_FALSE(result.ok) << error;
        EXPECT_EQ(result.error, error);
        // Holds even where the first member decompressed without error: no partial data is handed
        // back.
        EXPECT_TRUE(result.bytes.empty()) << error;
    }
}

}  // namespace
}  // namespace mixchart
