/*
 * Sizes and clears the RGBA pixel buffers that decoders fill. PrepareImage reuses the allocation
 * when its capacity is enough and zero-fills the bytes in use. EmptyImage is the failure state
 * both functions leave behind.
 */
#include "gfx2d/image_buffer.h"

#include <cstring>
#include <new>

bool PrepareImage(ImageBuffer& image, int32_t width, int32_t height) {
    if (width < 1 || height < 1 || width > kLargestPictureSide || height > kLargestPictureSide) {
        EmptyImage(image);
        return false;
    }
    // At most 16384 × 16384 × 4 = 2^30 bytes, so the size fits the 32-bit capacity.
    const int32_t bytes = width * height * 4;
    if (image.capacity < bytes) {
        // The old block is freed before the new one is allocated, so the two are never held at
        // once.
        image.pixels.reset();
        image.capacity = 0;
        image.pixels.reset(new (std::nothrow) uint8_t[static_cast<size_t>(bytes)]);
        if (!image.pixels) {
            EmptyImage(image);
            return false;
        }
        image.capacity = bytes;
    }
    std::memset(image.pixels.get(), 0, static_cast<size_t>(bytes));
    image.width = width;
    image.height = height;
    return true;
}

void EmptyImage(ImageBuffer& image) {
    image.width = 0;
    image.height = 0;
    image.capacity = 0;
    image.pixels.reset();
}
