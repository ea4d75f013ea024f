/*
 * Decodes written picture files into top-row-first RGBA lists without going through the runtime's
 * own decoders: BMP by hand, and PNG through libpng's simplified read interface. Any mismatch
 * returns an empty WrittenPicture, so a test sees 0 × 0 rather than partial pixels.
 */
#include "written_picture.h"

#include <png.h>

#include <cstring>

uint32_t LittleEndian32(const std::string& bytes, size_t offset) {
    uint32_t value = 0;
    // Starts from the highest byte and shifts each lower one in below it, so bytes 01 02 03 04
    // give 0x04030201; bytes.at throws if the offset runs past the end.
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes.at(offset + i));
    return value;
}

WrittenPicture ParseBmp24(const std::string& bytes) {
    WrittenPicture picture;
    // Offset 10 holds where the pixel data begins; only 54, straight after the headers, is
    // accepted.
    if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0 || LittleEndian32(bytes, 10) != 54) return {};
    const int w = static_cast<int>(LittleEndian32(bytes, 18));
    const int h = static_cast<int>(LittleEndian32(bytes, 22));
    // Rows are padded to a multiple of 4 bytes: for w = 5 a row of 15 bytes rounds up to 16, and
    // the total size must then match exactly.
    const size_t rowSize = (static_cast<size_t>(w) * 3 + 3) / 4 * 4;
    if (w < 1 || h < 1 || bytes.size() != 54 + rowSize * h) return {};
    picture.width = w;
    picture.height = h;
    for (int y = 0; y < h; ++y) {
        const size_t row = 54 + rowSize * static_cast<size_t>(h - 1 - y);
        for (int x = 0; x < w; ++x) {
            const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + row + static_cast<size_t>(x) * 3);
            picture.pixels.push_back({p[2], p[1], p[0], 255});
        }
    }
    return picture;
}

WrittenPicture ParsePngRgba(const std::string& bytes) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {};
    // Only a file already stored as RGBA is accepted; setting the format to RGBA makes finish_read
    // write packed four-byte pixels into data.
    const bool rgba = image.format == PNG_FORMAT_RGBA;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> data(PNG_IMAGE_SIZE(image));
    if (!rgba || !png_image_finish_read(&image, nullptr, data.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    WrittenPicture picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    for (size_t i = 0; i < data.size(); i += 4) {
        picture.pixels.push_back({data[i], data[i + 1], data[i + 2], data[i + 3]});
    }
    return picture;
}
