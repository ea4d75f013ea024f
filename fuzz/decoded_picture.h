// What every picture decode must leave behind: a loaded picture has a size within the limits and all its
// pixels inside the buffer; a refused one leaves the buffer empty.
#pragma once

#include <cstdlib>

#include "gfx2d/image_buffer.h"

inline void CheckDecodedPicture(bool loaded, const ImageBuffer& image) {
    if (!loaded) {
        if (image.width != 0 || image.height != 0 || image.capacity != 0 || image.pixels) std::abort();
        return;
    }
    if (image.width < 1 || image.height < 1 || image.width > kLargestPictureSide ||
        image.height > kLargestPictureSide || image.capacity < image.width * image.height * 4) {
        std::abort();
    }
    volatile uint8_t last = image.Pixel(image.width - 1, image.height - 1)[3];
    (void)last;
}
