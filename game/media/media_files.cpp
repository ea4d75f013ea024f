/*
 * Writes pictures and sounds to disk in three formats: PNG through libpng, and 24-bit BMP and
 * 16-bit mono WAV built byte by byte in memory. The two hand-built formats share PutLittle, which
 * appends little-endian header fields, and WriteBytes, which puts the finished buffer on disk in
 * one go. PNG instead streams its rows straight to the file through libpng. Every writer prints
 * "cannot write" with the path to stderr and returns false when the file cannot be completed.
 */
#include "media_files.h"

#include <png.h>

#include <cstdio>
#include <fstream>

namespace {

// Appends the low `size` bytes of `value`, least significant first; 54 with size 4 gives the bytes
// 36 00 00 00 in hex.
void PutLittle(std::vector<uint8_t>& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Any existing file is truncated. The stream state is checked after close, so a failure while
// flushing also counts as a failed write.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return static_cast<bool>(out);
}

}  // namespace

bool WritePng(const std::string& path, const Canvas& picture, bool opaque) {
    std::vector<uint8_t> rgba = picture.ToRgba8();
    // RGB(255, 0, 128) is the runtime's sprite key: a shown pixel of that colour would vanish when the
    // picture is loaded from an RGB file, so it is moved one step off.
    for (size_t i = 0; i < rgba.size(); i += 4) {
        if (rgba[i + 3] != 0 && rgba[i] == 255 && rgba[i + 1] == 0 && rgba[i + 2] == 128) rgba[i + 2] = 127;
    }
    const int channels = opaque ? 3 : 4;
    std::vector<uint8_t> rows;
    rows.reserve(rgba.size());
    // Copies the first `channels` bytes of each RGBA pixel. With `opaque` the alpha byte is
    // dropped, and the rows become tightly packed RGB at 3 bytes per pixel.
    for (size_t i = 0; i < rgba.size(); i += 4) rows.insert(rows.end(), &rgba[i], &rgba[i] + channels);

    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Volatile: it must keep its value across libpng's longjmp back to the setjmp.
    volatile bool written = false;
    // libpng reports errors by longjmp back to this setjmp, which then returns nonzero. The block
    // is skipped and `written` stays false. The block is also skipped when creating the info
    // struct failed.
    if (info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_set_IHDR(png, info, picture.Width(), picture.Height(), 8,
                     opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        // Level 9 is zlib's strongest compression.
        png_set_compression_level(png, 9);
        png_write_info(png, info);
        // Each row in `rows` is Width × channels bytes; an opaque 800-pixel-wide frame gives 2400.
        const size_t stride = static_cast<size_t>(picture.Width()) * channels;
        for (int32_t y = 0; y < picture.Height(); ++y) png_write_row(png, &rows[y * stride]);
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    // A failed fclose also fails the write, because buffered data may not have reached the disk.
    if (std::fclose(file) != 0) written = false;
    if (!written) std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return written;
}

bool WriteBmp24(const std::string& path, const Canvas& picture) {
    const std::vector<uint8_t> rgba = picture.ToRgba8();
    const uint32_t width = picture.Width();
    const uint32_t height = picture.Height();
    // Rounds the row length up to a multiple of 4; width 10 gives 30 bytes, padded to 32.
    const uint32_t rowSize = (width * 3 + 3) & ~3u;
    const uint32_t dataSize = rowSize * height;
    std::vector<uint8_t> bytes = {'B', 'M'};
    // The total is the 14-byte file header, plus the 40-byte info header, plus the pixel data. The
    // 54 written two fields later is the offset at which the pixels start.
    PutLittle(bytes, 54 + dataSize, 4);
    PutLittle(bytes, 0, 4);
    PutLittle(bytes, 54, 4);
    // Info header: its own size, then width, then a positive height, which marks the rows as
    // stored bottom-up, then one plane and 24 bits per pixel.
    PutLittle(bytes, 40, 4);
    PutLittle(bytes, width, 4);
    PutLittle(bytes, height, 4);
    PutLittle(bytes, 1, 2);
    PutLittle(bytes, 24, 2);
    PutLittle(bytes, 0, 4);  // no compression
    PutLittle(bytes, dataSize, 4);
    PutLittle(bytes, 2835, 4);  // 72 dots per inch
    PutLittle(bytes, 2835, 4);
    PutLittle(bytes, 0, 4);
    PutLittle(bytes, 0, 4);
    for (uint32_t row = 0; row < height; ++row) {
        // The file's first row is the picture's bottom row, so source rows are read from height −
        // 1 down to 0.
        const uint8_t* pixel = &rgba[static_cast<size_t>(height - 1 - row) * width * 4];
        for (uint32_t x = 0; x < width; ++x, pixel += 4)
            bytes.insert(bytes.end(), {pixel[2], pixel[1], pixel[0]});
        bytes.resize(bytes.size() + (rowSize - width * 3), 0);
    }
    return WriteBytes(path, bytes);
}

bool WriteWave16Mono(const std::string& path, const std::vector<int16_t>& samples, uint32_t sampleRate) {
    // Two bytes per sample; the RIFF size adds the 36 header bytes that follow the size field
    // itself.
    const uint32_t dataSize = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> bytes = {'R', 'I', 'F', 'F'};
    PutLittle(bytes, 36 + dataSize, 4);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLittle(bytes, 16, 4);
    PutLittle(bytes, 1, 2);  // PCM
    PutLittle(bytes, 1, 2);  // mono
    PutLittle(bytes, sampleRate, 4);
    // The byte rate is two bytes per mono frame; a block align of 2 and 16 bits per sample follow.
    PutLittle(bytes, sampleRate * 2, 4);
    PutLittle(bytes, 2, 2);
    PutLittle(bytes, 16, 2);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    PutLittle(bytes, dataSize, 4);
    // The cast keeps the two's-complement bit pattern, so a negative sample is written as its
    // 16-bit little-endian form.
    for (int16_t sample : samples) PutLittle(bytes, static_cast<uint16_t>(sample), 2);
    return WriteBytes(path, bytes);
}
