#include "output/PngWriter.h"

#include <png.h>
#include <zlib.h>

#include <array>
#include <csetjmp>
#include <cstdio>
#include <new>

#include "output/FileWriter.h"

namespace mixchart {

namespace {

constexpr int packedRowBytes = rasterWidth / 8;

using PackedImage = std::array<png_byte, static_cast<std::size_t>(packedRowBytes) * rasterHeight>;

// Plain data only: libpng leaves through longjmp, which must not skip any destructor.
struct PngErrorState {
    std::jmp_buf jump;
    char message[200];
};

[[noreturn]] void onPngError(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngErrorState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message);
    std::longjmp(state->jump, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// The encoded bytes are kept in memory, so that the file is written whole or not at all.
void appendPngBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    bool appended = true;
    try {
        out->append(reinterpret_cast<const char*>(data), length);
    } catch (const std::bad_alloc&) {
        appended = false;
    }
    if (!appended) png_error(png, "out of memory");
}

void flushNothing(png_structp) {}

// The libpng part, with no C++ object alive across setjmp. True when every row was encoded.
bool encode(std::string* out, const png_byte* image, PngErrorState* state) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, state, onPngError, onPngWarning);
    if (png == nullptr) {
        std::snprintf(state->message, sizeof state->message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        std::snprintf(state->message, sizeof state->message, "out of memory");
        return false;
    }
    if (setjmp(state->jump) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, appendPngBytes, flushNothing);
    // A chart is mostly background: the fastest level is several times quicker than the default
    // and the file is still only a few kilobytes.
    png_set_compression_level(png, Z_BEST_SPEED);
    png_set_IHDR(png, info, rasterWidth, rasterHeight, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < rasterHeight; ++y) {
        png_write_row(png, image + static_cast<std::ptrdiff_t>(y) * packedRowBytes);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

void pack(const Raster& raster, PackedImage& image) {
    const std::uint8_t* pixels = raster.data();
    png_byte* out = image.data();
    for (int i = 0; i < rasterWidth * rasterHeight / 8; ++i, pixels += 8) {
        unsigned byte = 0;
        for (int bit = 0; bit < 8; ++bit) {
            if (pixels[bit] != 0) byte |= 0x80u >> bit;
        }
        out[i] = static_cast<png_byte>(byte);
    }
}

}  // namespace

bool encodePng(const Raster& raster, std::string& png, std::string& error) {
    static_assert(rasterWidth % 8 == 0);
    PackedImage image;
    pack(raster, image);
    png.clear();
    PngErrorState state{};
    if (encode(&png, image.data(), &state)) return true;
    error = "libpng: " + std::string(state.message);
    png.clear();
    return false;
}

bool writePng(const Raster& raster, const std::string& path, std::string& error) {
    std::string png;
    return encodePng(raster, png, error) && writeFile(path, png, error);
}

}  // namespace mixchart
