#include "gfx2d/bmp_image.h"

// Being written.
bool ReadBmpImage(ImageBuffer& image, const char*, uint32_t) {
    EmptyImage(image);
    return false;
}

bool DecodeBmpImage(ImageBuffer& image, std::span<const uint8_t>, uint32_t) {
    EmptyImage(image);
    return false;
}
