// Reading back the BMP and PNG files the runtime writes, independently of its own decoders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

// Pixels top row first. Empty (0 × 0) when the bytes are not a picture of the expected kind.
struct WrittenPicture {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;
    Rgba At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A 24-bit uncompressed BMP with a 54-byte header, rows bottom first and padded to 4 bytes; alpha 255.
WrittenPicture ParseBmp24(const std::string& bytes);
// An 8-bit RGBA PNG through libpng.
WrittenPicture ParsePngRgba(const std::string& bytes);

uint32_t LittleEndian32(const std::string& bytes, size_t offset);
