// Any bytes decoded as a BMP picture from memory, twice into one buffer as the sprite loader reuses it (the
// second time cut in half, so a buffer first filled is then refused or reused).
#include <cstddef>
#include <cstdint>

#include "decoded_picture.h"
#include "gfx2d/bmp_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ImageBuffer image;
    CheckDecodedPicture(DecodeBmpImage(image, {data, size}, 0x8000FF), image);
    CheckDecodedPicture(DecodeBmpImage(image, {data, size / 2}, kNoColourKey), image);
    return 0;
}
