// Reading PNG pictures through libpng.
#pragma once

#include <cstdint>
#include <span>

#include "gfx2d/image_buffer.h"

// Decodes the file at `path` into `image`. The colour key applies to RGB pictures only. On failure the
// image is emptied and the result is false.
bool ReadPngImage(ImageBuffer& image, const char* path, uint32_t colourKey);

// The same from a file's bytes in memory.
bool DecodePngImage(ImageBuffer& image, std::span<const uint8_t> file, uint32_t colourKey);

// Whether rows of `channels` samples of `bitDepth` bits in libpng's `colourType` are rows the decoder
// converts (grey, RGB or RGBA, 8 bits). A wrong bit depth or colour type is reported on standard output,
// naming `name`; any other channel count is refused without a message.
bool IsConvertiblePngLayout(const char* name, int channels, int bitDepth, int colourType);
