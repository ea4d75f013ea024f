// The CPU side of a texture upload: the padded power-of-two picture, colour bleeding, the normal-map
// conversion and the mipmap reduction. Texture buffers are RGBA, 4 bytes per pixel, bottom row first.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx2d/image_buffer.h"

// The texture side that holds `size` pixels: the smallest power of two ≥ size, never below 2.
int32_t TextureSide(int32_t size);

// The area of `image` with its top-left at (x, y) and size w × h (w, h ≥ 1) in a W × H texture buffer:
// area column i at texture column i, area row j at texture row h − 1 − j (upside down, as GL counts rows);
// the rest is transparent black. Image pixels outside the picture are left transparent too.
std::vector<uint8_t> PadToTexture(const ImageBuffer& image, int32_t x, int32_t y, int32_t w, int32_t h,
                                  int32_t textureWidth, int32_t textureHeight);

// Gives every transparent pixel the truncated average colour of its opaque neighbours (black without
// any), so linear filtering does not darken a picture's edges. Pixels of the outermost ring never count
// as neighbours. Alpha is unchanged.
void BleedIntoTransparentPixels(uint8_t* pixels, int32_t width, int32_t height);

// Turns the buffer into a normal map of the height field held in its blue bytes; neighbours wrap around
// at the edges, alpha is kept.
void ConvertToNormalMap(uint8_t* pixels, int32_t width, int32_t height);

// Reduces the buffer in place to the next mipmap level: each side halved (never below 1), each pixel the
// rounded average of the 2 × 2 block (or the 1 × 2, 2 × 1 pixels at an odd edge) it covers.
void HalveMipLevel(uint8_t* pixels, int32_t& width, int32_t& height);
