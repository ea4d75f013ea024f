// Reading uncompressed BMP pictures (8, 24 and 32 bits per pixel).
#pragma once

#include <cstdint>
#include <span>

#include "gfx2d/image_buffer.h"

// Decodes the file at `path` into `image`; pixels matching `colourKey` become transparent black. On
// failure the image is emptied and the result is false.
bool ReadBmpImage(ImageBuffer& image, const char* path, uint32_t colourKey);

// The same from a file's bytes in memory.
bool DecodeBmpImage(ImageBuffer& image, std::span<const uint8_t> file, uint32_t colourKey);
