// Small BMP and PNG files built in memory for the decoder tests.
#pragma once

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <vector>

#include "gfx2d/image_buffer.h"

using Bytes = std::vector<uint8_t>;

inline void PutLe16(Bytes& out, size_t at, uint32_t value) {
    out[at] = static_cast<uint8_t>(value);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}

inline void PutLe32(Bytes& out, size_t at, uint32_t value) {
    PutLe16(out, at, value);
    PutLe16(out, at + 2, value >> 16);
}

// A BMP file. `rows` are the stored pixel rows, padding included, in file order; `table` holds the colour
// table as stored (blue, green, red, reserved per entry). The fields are public so a test can spoil one.
struct BmpFixture {
    int32_t width = 1;
    int32_t height = 1;
    uint16_t bitsPerPixel = 24;
    uint16_t planes = 1;
    uint32_t compression = 0;
    uint32_t headerSize = 40;
    uint32_t coloursUsed = 0;
    Bytes masks{};  // written right after the header, before the table
    Bytes table{};
    Bytes rows{};
    int64_t offsetChange = 0;  // added to the true pixel-data offset

    Bytes Build() const {
        const size_t offset = 14 + headerSize + masks.size() + table.size();
        Bytes file(std::max<size_t>(offset, 54), 0);  // a short header size still gets the usual fields
        file[0] = 'B';
        file[1] = 'M';
        PutLe32(file, 2, static_cast<uint32_t>(offset + rows.size()));
        PutLe32(file, 10, static_cast<uint32_t>(static_cast<int64_t>(offset) + offsetChange));
        PutLe32(file, 14, headerSize);
        PutLe32(file, 18, static_cast<uint32_t>(width));
        PutLe32(file, 22, static_cast<uint32_t>(height));
        PutLe16(file, 26, planes);
        PutLe16(file, 28, bitsPerPixel);
        PutLe32(file, 30, compression);
        PutLe32(file, 34, static_cast<uint32_t>(rows.size()));
        PutLe32(file, 46, coloursUsed);
        std::copy(masks.begin(), masks.end(), file.begin() + 14 + headerSize);
        std::copy(table.begin(), table.end(), file.begin() + static_cast<ptrdiff_t>(offset - table.size()));
        file.insert(file.end(), rows.begin(), rows.end());
        return file;
    }
};

struct PngFixture {
    uint32_t width = 1;
    uint32_t height = 1;
    int colourType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<png_color> palette{};
    Bytes transparency{};  // palette alpha values, as a tRNS chunk
    Bytes pixels{};        // packed rows, top to bottom, no padding between rows

    Bytes Build() const {
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, nullptr);
        png_infop info = png_create_info_struct(png);
        Bytes out;
        png_set_write_fn(png, &out, Append, nullptr);
        png_set_IHDR(png, info, width, height, bitDepth, colourType,
                     interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        if (!transparency.empty()) {
            png_set_tRNS(png, info, transparency.data(), static_cast<int>(transparency.size()), nullptr);
        }
        png_write_info(png, info);
        const size_t rowBytes = png_get_rowbytes(png, info);
        std::vector<png_bytep> rows;
        for (uint32_t y = 0; y < height; ++y)
            rows.push_back(const_cast<uint8_t*>(pixels.data()) + y * rowBytes);
        png_write_image(png, rows.data());
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        return out;
    }

  private:
    static void Append(png_structp png, png_bytep data, size_t size) {
        auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
        out->insert(out->end(), data, data + size);
    }
    static void OnError(png_structp, png_const_charp message) {
        std::fprintf(stderr, "the PNG fixture cannot be written: %s\n", message);
        std::abort();
    }
};

inline uint32_t Crc32(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// Rewrites the width and height of a PNG file's header chunk, with a matching checksum.
inline void SetPngSize(Bytes& png, uint32_t width, uint32_t height) {
    auto putBe32 = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) png[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    };
    putBe32(16, width);
    putBe32(20, height);
    putBe32(29, Crc32(png.data() + 12, 17));  // chunk type and the 13 header bytes
}

struct Rgba {
    uint8_t r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

inline Rgba PixelAt(const ImageBuffer& image, int32_t x, int32_t y) {
    const uint8_t* p = image.Pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

inline std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "(" << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ", " << int{c.a} << ")";
}
