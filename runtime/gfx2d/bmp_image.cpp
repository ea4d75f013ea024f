#include "gfx2d/bmp_image.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "gfx2d/picture_source.h"

namespace {

constexpr int64_t kFileHeaderSize = 14;
constexpr int64_t kBaseInfoSize = 40;  // the part of every supported information header that is read
constexpr uint32_t kUncompressed = 0;
constexpr uint32_t kBitFields = 3;

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Information headers that begin with the 40-byte layout: the plain one, the two with colour masks and
// the two with colour spaces. Older and foreign layouts place the fields elsewhere.
bool IsReadableHeaderSize(uint32_t size) {
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

struct BmpLayout {
    int32_t width = 0;
    int32_t height = 0;  // rows stored, always taken bottom-up
    int bitsPerPixel = 0;
    int64_t tableStart = 0;
    int64_t pixelOffset = 0;
    int64_t rowSize = 0;
};

// Reads and checks both headers; false for anything this decoder cannot turn into the right pixels.
bool ReadLayout(PictureSource& source, BmpLayout& layout) {
    std::array<uint8_t, kFileHeaderSize + kBaseInfoSize> header{};
    if (!source.Read(header.data(), header.size())) return false;
    if (header[0] != 'B' || header[1] != 'M') return false;
    const uint8_t* info = header.data() + kFileHeaderSize;
    const uint32_t headerSize = Le32(info);
    const int64_t width = static_cast<int32_t>(Le32(info + 4));
    const int64_t height = std::abs(static_cast<int64_t>(static_cast<int32_t>(Le32(info + 8))));
    const uint16_t planes = Le16(info + 12);
    const uint16_t bitsPerPixel = Le16(info + 14);
    const uint32_t compression = Le32(info + 16);
    const uint32_t coloursUsed = Le32(info + 32);

    if (!IsReadableHeaderSize(headerSize) || planes != 1) return false;
    if (bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32) return false;
    if (width < 1 || height < 1 || width > kLargestPictureSide || height > kLargestPictureSide) return false;

    layout.tableStart = kFileHeaderSize + headerSize;
    if (compression == kBitFields) {
        // Only masks that name the plain blue, green, red byte order describe what the rows are read as.
        // They follow the header when it is the plain one, and are its next fields otherwise.
        std::array<uint8_t, 12> masks{};
        if (bitsPerPixel != 32 || !source.Read(masks.data(), masks.size())) return false;
        if (Le32(masks.data()) != 0x00FF0000 || Le32(masks.data() + 4) != 0x0000FF00 ||
            Le32(masks.data() + 8) != 0x000000FF) {
            return false;
        }
        if (headerSize == kBaseInfoSize) layout.tableStart += masks.size();
    } else if (compression != kUncompressed) {
        return false;
    }

    layout.width = static_cast<int32_t>(width);
    layout.height = static_cast<int32_t>(height);
    layout.bitsPerPixel = bitsPerPixel;
    layout.pixelOffset = Le32(header.data() + 10);
    layout.rowSize = (width * bitsPerPixel + 31) / 32 * 4;
    // Pixel data overlapping the headers, a table said to be longer than the room before the pixels, or
    // more rows than the file holds are refused before the picture is allocated.
    return layout.pixelOffset >= layout.tableStart &&
           (bitsPerPixel != 8 || int64_t{coloursUsed} * 4 <= layout.pixelOffset - layout.tableStart) &&
           layout.pixelOffset + layout.rowSize * height <= source.Size();
}

// The colour table as red, green, blue; entries past those the file holds stay black. A last entry cut
// short of its unused fourth byte still has its colour.
bool ReadColourTable(PictureSource& source, const BmpLayout& layout, std::array<uint8_t, 256 * 3>& table) {
    std::array<uint8_t, 256 * 4> stored{};
    const int64_t bytes = std::min<int64_t>(layout.pixelOffset - layout.tableStart, stored.size());
    const int64_t entries = (bytes + 1) / 4;
    if (!source.Seek(layout.tableStart) || !source.Read(stored.data(), static_cast<size_t>(bytes))) {
        return false;
    }
    for (int64_t i = 0; i < entries; ++i) {
        table[i * 3] = stored[i * 4 + 2];
        table[i * 3 + 1] = stored[i * 4 + 1];
        table[i * 3 + 2] = stored[i * 4];
    }
    return true;
}

void StorePixel(uint8_t* out, uint8_t red, uint8_t green, uint8_t blue, uint32_t colourKey) {
    if (MatchesColourKey(red, green, blue, colourKey)) return;  // the buffer is already transparent black
    out[0] = red;
    out[1] = green;
    out[2] = blue;
    out[3] = 255;
}

bool Decode(ImageBuffer& image, PictureSource& source, uint32_t colourKey) {
    BmpLayout layout;
    if (!source.IsOpen() || !ReadLayout(source, layout)) return false;
    std::array<uint8_t, 256 * 3> table{};
    if (layout.bitsPerPixel == 8 && !ReadColourTable(source, layout, table)) return false;
    if (!source.Seek(layout.pixelOffset) || !PrepareImage(image, layout.width, layout.height)) return false;

    std::vector<uint8_t> row(static_cast<size_t>(layout.rowSize));
    const int bytesPerPixel = layout.bitsPerPixel / 8;
    for (int32_t fileRow = 0; fileRow < layout.height; ++fileRow) {
        if (!source.Read(row.data(), row.size())) return false;
        uint8_t* out = image.Pixel(0, layout.height - 1 - fileRow);
        const uint8_t* in = row.data();
        for (int32_t x = 0; x < layout.width; ++x, in += bytesPerPixel, out += 4) {
            if (bytesPerPixel == 1) {
                const uint8_t* colour = &table[*in * 3];
                StorePixel(out, colour[0], colour[1], colour[2], colourKey);
            } else {
                StorePixel(out, in[2], in[1], in[0], colourKey);  // a 32-bit pixel's fourth byte is not alpha
            }
        }
    }
    return true;
}

bool DecodeOrEmpty(ImageBuffer& image, PictureSource& source, uint32_t colourKey) {
    if (Decode(image, source, colourKey)) return true;
    EmptyImage(image);
    return false;
}

}  // namespace

bool ReadBmpImage(ImageBuffer& image, const char* path, uint32_t colourKey) {
    PictureSource source(path);
    return DecodeOrEmpty(image, source, colourKey);
}

bool DecodeBmpImage(ImageBuffer& image, std::span<const uint8_t> file, uint32_t colourKey) {
    PictureSource source(file);
    return DecodeOrEmpty(image, source, colourKey);
}
