/*
 * Decodes a PNG from a file or from memory through libpng into an ImageBuffer of RGBA pixels.
 * Decode creates the libpng structs inside a PngDecode whose destructor frees them. ReadRows, the
 * only frame with a setjmp, sets up the transforms, checks layout and size, and lets libpng write
 * each row straight into the image. ExpandToRgba then widens grey or RGB rows in place, applying
 * the colour key to RGB only; any failure empties the image.
 */
#include "gfx2d/png_image.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <new>

#include "gfx2d/picture_source.h"

namespace {

// Deflate turns at most 2 bits into 258 bytes, so a stream can never unpack to more than about 1032
// times its size; with a margin, a header asking for more pixels than that is a lie about the data.
constexpr uint64_t kLargestInflation = 1100;

// Everything a decode owns lives here, in the caller's frame, so the jump back from a libpng error
// skips no destructor.
struct PngDecode {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PictureSource* source = nullptr;
    const char* name = nullptr;
    ImageBuffer* image = nullptr;
    std::unique_ptr<png_bytep[]> rows;
    int channels = 0;

    ~PngDecode() { png_destroy_read_struct(&png, &info, nullptr); }
};

// An error handler must not return to libpng; jumping to ReadRows' setjmp makes ReadRows return
// false.
[[noreturn]] void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

void ReadFromSource(png_structp png, png_bytep out, size_t count) {
    if (!static_cast<PictureSource*>(png_get_io_ptr(png))->Read(out, count))
        png_error(png, "file ends early");
}

// Compares the header's unpacked size with what the file could inflate to: 100 × 100 RGBA at 8
// bits is 40000 bytes, which needs a file of at least 37 bytes. Grey and palette count as 1
// sample.
bool FitsInFile(png_uint_32 width, png_uint_32 height, int bitDepth, int colourType, int64_t fileSize) {
    const int samples = colourType == PNG_COLOR_TYPE_RGB          ? 3
                        : colourType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                        : colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                  : 1;
    const uint64_t packedBytes = uint64_t{width} * height * samples * bitDepth / 8;
    return packedBytes <= static_cast<uint64_t>(fileSize) * kLargestInflation;
}

// Runs libpng up to the decoded rows, which land in the image at the start of each of its rows. Owns
// nothing with a destructor, as a libpng error jumps back into this frame.
bool ReadRows(PngDecode& decode) {
    png_structp png = decode.png;
    png_infop info = decode.info;
    if (setjmp(png_jmpbuf(png))) return false;

    png_set_read_fn(png, decode.source, ReadFromSource);
    // libpng refuses larger sides while it reads the header, before PrepareImage checks them
    // again.
    png_set_user_limits(png, kLargestPictureSide, kLargestPictureSide);
    png_read_info(png, info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
    if (width < 1 || height < 1 || !FitsInFile(width, height, bitDepth, colourType, decode.source->Size())) {
        return false;
    }

    // These turn palette, low-depth grey and tRNS pictures into 8-bit grey, RGB or RGBA and cut
    // 16-bit samples to 8; png_read_update_info makes the channel count and row size below reflect
    // them.
    png_set_palette_to_rgb(png);
    png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    png_set_strip_16(png);
    png_set_packing(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    decode.channels = png_get_channels(png, info);
    // The row-size test keeps libpng's rows within the width × 4 bytes of each image row they are
    // written into.
    if (!IsConvertiblePngLayout(decode.name, decode.channels, png_get_bit_depth(png, info),
                                png_get_color_type(png, info)) ||
        png_get_rowbytes(png, info) > width * size_t{4} ||
        !PrepareImage(*decode.image, static_cast<int32_t>(width), static_cast<int32_t>(height))) {
        return false;
    }
    decode.rows.reset(new (std::nothrow) png_bytep[height]);
    if (!decode.rows) return false;
    // Each row pointer is the start of an image row, so narrower rows leave the row's tail for
    // ExpandToRgba.
    for (png_uint_32 y = 0; y < height; ++y) decode.rows[y] = decode.image->Pixel(0, static_cast<int32_t>(y));
    png_read_image(png, decode.rows.get());
    return true;
}

// Widens rows of 1 or 3 samples per pixel to RGBA in place, from each row's end backwards.
void ExpandToRgba(ImageBuffer& image, int channels, uint32_t colourKey) {
    if (channels == 4) return;
    for (int32_t y = 0; y < image.height; ++y) {
        uint8_t* row = image.Pixel(0, y);
        // Right to left, because each output at x × 4 lies at or past its input at x × channels:
        // with 3 channels, pixel 1 reads bytes 3–5 and writes 4–7, while pixel 0 is still intact
        // at 0–2.
        for (int32_t x = image.width - 1; x >= 0; --x) {
            const uint8_t* in = row + x * channels;
            uint8_t* out = row + x * 4;
            const uint8_t red = in[0];
            const uint8_t green = channels == 3 ? in[1] : red;
            const uint8_t blue = channels == 3 ? in[2] : red;
            // Grey is never keyed; a keyed RGB pixel becomes fully transparent black.
            const bool keyed = channels == 3 && MatchesColourKey(red, green, blue, colourKey);
            out[0] = keyed ? 0 : red;
            out[1] = keyed ? 0 : green;
            out[2] = keyed ? 0 : blue;
            out[3] = keyed ? 0 : 255;
        }
    }
}

bool Decode(ImageBuffer& image, PictureSource& source, const char* name, uint32_t colourKey) {
    if (!source.IsOpen()) return false;
    PngDecode decode;
    decode.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (!decode.png) return false;
    decode.info = png_create_info_struct(decode.png);
    // Returning here still runs PngDecode's destructor, which frees the read struct already made.
    if (!decode.info) return false;
    decode.source = &source;
    decode.name = name;
    decode.image = &image;
    if (!ReadRows(decode)) return false;
    ExpandToRgba(image, decode.channels, colourKey);
    return true;
}

bool DecodeOrEmpty(ImageBuffer& image, PictureSource& source, const char* name, uint32_t colourKey) {
    if (Decode(image, source, name, colourKey)) return true;
    // A decode that failed partway may already have sized the image, so it is emptied here.
    EmptyImage(image);
    return false;
}

}  // namespace

bool IsConvertiblePngLayout(const char* name, int channels, int bitDepth, int colourType) {
    // Two channels (grey with alpha) are refused here, without a message.
    if (channels != 1 && channels != 3 && channels != 4) return false;
    if (bitDepth != 8) {
        std::printf("File %s has bit depth %d.\nOnly bit depth of 8 is supported.\n", name, bitDepth);
        std::fflush(stdout);
        return false;
    }
    if (colourType != PNG_COLOR_TYPE_GRAY && colourType != PNG_COLOR_TYPE_RGB &&
        colourType != PNG_COLOR_TYPE_RGB_ALPHA) {
        std::printf("File %s has unsupported color type.\nTypes GRAY, RGB and RGB_ALPHA are supported.\n",
                    name);
        std::fflush(stdout);
        return false;
    }
    return true;
}

bool ReadPngImage(ImageBuffer& image, const char* path, uint32_t colourKey) {
    PictureSource source(path);
    return DecodeOrEmpty(image, source, path, colourKey);
}

bool DecodePngImage(ImageBuffer& image, std::span<const uint8_t> file, uint32_t colourKey) {
    PictureSource source(file);
    return DecodeOrEmpty(image, source, "(in memory)", colourKey);
}
