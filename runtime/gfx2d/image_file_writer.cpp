/*
 * Writes bottom-first BGR pixel rows as a 24-bit BMP or, for a .png name, as an RGBA PNG through
 * libpng, into a FileReplacement that is committed only after every byte was written. Both writers
 * pick rows through SourceRowFromBottom, which absorbs the flip flag, and MatchesKey, which turns
 * keyed pixels into the BMP key colour or PNG alpha 0. A libpng error unwinds by longjmp into
 * EncodePng, so the buffers live in WritePng's frame instead.
 */
#include "gfx2d/image_file_writer.h"

#include <png.h>

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "files/ascii_case.h"
#include "gfx2d/image_buffer.h"
#include "platform/file_replacement.h"

namespace {

// The BMP key colour (red 255, green 0, blue 128) as blue, green, red.
constexpr uint8_t kBmpKeyPixel[3] = {128, 0, 255};
// The 14-byte file header plus the 40-byte info header written below; pixel data starts right
// after it.
constexpr int32_t kBmpHeaderSize = 54;
constexpr int32_t kPixelsPerMetre = 10000;

bool MatchesKey(const uint8_t* bgr, uint32_t colourKey) {
    return MatchesColourKey(bgr[2], bgr[1], bgr[0], colourKey);
}

// The source row that becomes output row `row` counted from the bottom.
const uint8_t* SourceRowFromBottom(const uint8_t* pixels, int32_t row, int32_t h, int32_t stride, bool flip) {
    // Unflipped sources are bottom-first like the output, so row g is source row g; a flipped
    // source with h = 4 maps g = 0 to source row 3. The stride counts pixels, hence × 3 bytes.
    const int32_t source = flip ? h - 1 - row : row;
    return pixels + static_cast<size_t>(source) * stride * 3;
}

void Put16(uint8_t*& out, uint32_t value) {
    *out++ = static_cast<uint8_t>(value);
    *out++ = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t*& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

bool WriteBmp(platform::FileReplacement& file, const uint8_t* pixels, int32_t w, int32_t h, int32_t stride,
              bool flip, uint32_t colourKey) {
    // BMP rows are padded to a multiple of 4 bytes: w = 5 gives 15 + 3 = 18, masked down to 16.
    const uint64_t rowSize = (static_cast<uint64_t>(w) * 3 + 3) & ~uint64_t{3};
    const uint64_t fileSize = rowSize * static_cast<uint64_t>(h) + kBmpHeaderSize;
    // The header holds the file size in 32 bits.
    if (fileSize > UINT32_MAX) return false;

    uint8_t header[kBmpHeaderSize];
    uint8_t* out = header;
    *out++ = 'B';
    *out++ = 'M';
    Put32(out, static_cast<uint32_t>(fileSize));
    Put32(out, 0);  // two reserved 16-bit fields
    Put32(out, kBmpHeaderSize);
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(w));
    // A positive height marks the rows as stored bottom first, matching the loop below.
    Put32(out, static_cast<uint32_t>(h));
    Put16(out, 1);   // planes
    Put16(out, 24);  // bits per pixel
    Put32(out, 0);   // no compression
    Put32(out, 0);   // image size, implied
    Put32(out, kPixelsPerMetre);
    Put32(out, kPixelsPerMetre);
    Put32(out, 0);  // colours used
    Put32(out, 0);  // important colours
    if (!file.Write(header, sizeof header)) return false;

    // Zero-filled once; the padding past w × 3 bytes is never overwritten, so every row ends in
    // zeros.
    std::vector<uint8_t> row(rowSize, 0);
    for (int32_t g = 0; g < h; ++g) {
        const uint8_t* from = SourceRowFromBottom(pixels, g, h, stride, flip);
        for (int32_t x = 0; x < w; ++x, from += 3) {
            std::memcpy(&row[static_cast<size_t>(x) * 3], MatchesKey(from, colourKey) ? kBmpKeyPixel : from,
                        3);
        }
        if (!file.Write(row.data(), static_cast<int64_t>(rowSize))) return false;
    }
    return true;
}

void WritePngBytes(png_structp png, png_bytep bytes, png_size_t count) {
    auto* file = static_cast<platform::FileReplacement*>(png_get_io_ptr(png));
    if (!file->Write(bytes, static_cast<int64_t>(count))) png_error(png, "write failed");
}

void FlushPngBytes(png_structp) {}

// The libpng calls, alone in their frame: a libpng error jumps back to the setjmp here, so nothing with a
// destructor may live in this function or in the ones libpng calls back.
bool EncodePng(png_structp png, png_infop info, platform::FileReplacement* file, png_bytepp rows, int32_t w,
               int32_t h) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, file, WritePngBytes, FlushPngBytes);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

bool WritePng(platform::FileReplacement& file, const uint8_t* pixels, int32_t w, int32_t h, int32_t stride,
              bool flip, uint32_t colourKey) {
    // Blue, green, red, alpha, top row first.
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    // Allocated without throwing, so a huge picture gives false, and owned by this frame rather
    // than the one libpng may longjmp into.
    std::unique_ptr<uint8_t[]> image(new (std::nothrow) uint8_t[rowBytes * static_cast<size_t>(h)]);
    std::unique_ptr<png_bytep[]> rows(new (std::nothrow) png_bytep[static_cast<size_t>(h)]);
    if (!image || !rows) return false;
    for (int32_t row = 0; row < h; ++row) {
        uint8_t* to = image.get() + rowBytes * static_cast<size_t>(row);
        rows[static_cast<size_t>(row)] = to;
        // PNG rows run top first, so PNG row 0 is output row h - 1 counted from the bottom.
        const uint8_t* from = SourceRowFromBottom(pixels, h - 1 - row, h, stride, flip);
        for (int32_t x = 0; x < w; ++x, from += 3, to += 4) {
            std::memcpy(to, from, 3);
            to[3] = MatchesKey(from, colourKey) ? 0 : 255;
        }
    }

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // EncodePng runs only once the info struct exists; the write struct is destroyed in every
    // case, with the info passed only when it was made.
    const bool written = info && EncodePng(png, info, &file, rows.get(), w, h);
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return written;
}

}  // namespace

bool IsPngPath(std::string_view path) {
    // The name must be strictly longer than 4 characters, so a bare ".png" is written as a BMP.
    return path.size() > 4 && EqualIgnoringAsciiCase(path.substr(path.size() - 4), ".png");
}

bool WriteImageFile(std::string_view path, const uint8_t* pixels, int32_t w, int32_t h, int32_t stride,
                    bool flip, uint32_t colourKey) {
    if (!pixels || w < 1 || h < 1 || stride < w) return false;
    platform::FileReplacement file(path);
    if (!file.IsOpen()) return false;
    const bool written = IsPngPath(path) ? WritePng(file, pixels, w, h, stride, flip, colourKey)
                                         : WriteBmp(file, pixels, w, h, stride, flip, colourKey);
    // Commit is reached only after the encoder succeeded, so a failed write never replaces the
    // file.
    return written && file.Commit();
}
