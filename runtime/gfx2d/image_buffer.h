// A decoded picture, as the picture loaders hand it to the texture upload.
#pragma once

#include <cstdint>
#include <memory>

// Colour keys are 0x00BBGGRR; this value means that no colour is made transparent.
constexpr uint32_t kNoColourKey = 0xFFFFFFFF;

// The largest width or height a loader accepts; larger sizes in a file's header are refused before
// anything is allocated for them.
constexpr int32_t kLargestPictureSide = 16384;

// 4 bytes per pixel (red, green, blue, alpha), rows top to bottom, no padding.
struct ImageBuffer {
    int32_t width = 0;
    int32_t height = 0;
    std::unique_ptr<uint8_t[]> pixels;
    int32_t capacity = 0;  // bytes allocated

    uint8_t* Pixel(int32_t x, int32_t y) { return pixels.get() + (static_cast<size_t>(y) * width + x) * 4; }
    const uint8_t* Pixel(int32_t x, int32_t y) const {
        return pixels.get() + (static_cast<size_t>(y) * width + x) * 4;
    }
};

// Sizes the buffer for width × height pixels and zero-fills them; the allocation is kept when it is large
// enough, else replaced by one of exactly that size. A side below 1 or past kLargestPictureSide is refused:
// the buffer is emptied and the result is false.
bool PrepareImage(ImageBuffer& image, int32_t width, int32_t height);

// Width, height and capacity 0, the pixels freed.
void EmptyImage(ImageBuffer& image);

// The colour-key test of the loaders: red | green << 8 | blue << 16 equals the key (never for kNoColourKey).
inline bool MatchesColourKey(uint8_t red, uint8_t green, uint8_t blue, uint32_t colourKey) {
    return colourKey != kNoColourKey && (static_cast<uint32_t>(red) | static_cast<uint32_t>(green) << 8 |
                                         static_cast<uint32_t>(blue) << 16) == colourKey;
}
