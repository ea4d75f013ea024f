#include "gfx2d/png_image.h"

// Being written.
bool ReadPngImage(ImageBuffer& image, const char*, uint32_t) {
    EmptyImage(image);
    return false;
}

bool DecodePngImage(ImageBuffer& image, std::span<const uint8_t>, uint32_t) {
    EmptyImage(image);
    return false;
}
