/*
 * Builds the RGBA buffers handed to GL as textures: a picture area is copied upside down into a
 * zeroed power-of-two buffer sized by TextureSide, which can then have colours bled into its
 * transparent pixels, be turned into a normal map, or be reduced level by level for mipmaps. All
 * functions share one layout of 4 bytes per pixel in rows, so a buffer from PadToTexture is passed
 * to the others and changed in place. HalveMipLevel updates the sides it is given, so repeated
 * calls walk down to 1 × 1.
 */
#include "gfx2d/texture_pixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Doubles from 2 until the side reaches size: 300 gives 512, and 1 or less gives 2; the cap at
// 2^30 stops the shift from overflowing for larger sizes.
int32_t TextureSide(int32_t size) {
    int32_t side = 2;
    while (side < size && side < (1 << 30)) side <<= 1;
    return side;
}

std::vector<uint8_t> PadToTexture(const ImageBuffer& image, int32_t x, int32_t y, int32_t w, int32_t h,
                                  int32_t textureWidth, int32_t textureHeight) {
    // Zero-filled, so every byte not copied below stays transparent black.
    std::vector<uint8_t> texture(static_cast<size_t>(textureWidth) * textureHeight * 4, 0);
    // Only pixels inside the picture, the area and the texture are copied.
    const int64_t firstX = std::max<int64_t>(x, 0);
    // The smallest of the texture's width, the area's width and the picture's width, in 64 bits so
    // that x + w cannot overflow.
    const int64_t endX = std::min<int64_t>({int64_t{x} + textureWidth, int64_t{x} + w, image.width});
    const int64_t firstY = std::max<int64_t>(y, 0);
    const int64_t endY = std::min<int64_t>({int64_t{y} + textureHeight, int64_t{y} + h, image.height});
    // An area wholly left or right of the picture copies nothing.
    if (firstX >= endX) return texture;
    for (int64_t py = firstY; py < endY; ++py) {
        // Flips rows: with y = 10 and h = 5, picture row 10 goes to texture row 4 and row 14 to
        // row 0.
        const int64_t row = h - 1 - (py - y);
        // An area taller than the texture loses its top rows here.
        if (row < 0 || row >= textureHeight) continue;
        // A negative x starts the copy −x columns into the texture row, keeping area column i at
        // texture column i.
        uint8_t* to = texture.data() + (row * textureWidth + (firstX - x)) * 4;
        const uint8_t* from = image.Pixel(static_cast<int32_t>(firstX), static_cast<int32_t>(py));
        std::memcpy(to, from, static_cast<size_t>(endX - firstX) * 4);
    }
    return texture;
}

void BleedIntoTransparentPixels(uint8_t* pixels, int32_t width, int32_t height) {
    // Only opaque pixels are read and only transparent ones written, so one pass in place is exact.
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t column = 0; column < width; ++column) {
            uint8_t* pixel = pixels + (static_cast<size_t>(row) * width + column) * 4;
            if (pixel[3] != 0) continue;
            int32_t sum[3] = {0, 0, 0};
            int32_t count = 0;
            for (int32_t dy = -1; dy <= 1; ++dy) {
                for (int32_t dx = -1; dx <= 1; ++dx) {
                    const int32_t nx = column + dx;
                    const int32_t ny = row + dy;
                    // The outer-ring test also keeps every neighbour read inside the buffer.
                    if ((dx == 0 && dy == 0) || nx < 1 || nx > width - 2 || ny < 1 || ny > height - 2)
                        continue;
                    const uint8_t* neighbour = pixels + (static_cast<size_t>(ny) * width + nx) * 4;
                    if (neighbour[3] == 0) continue;
                    for (int channel = 0; channel < 3; ++channel) sum[channel] += neighbour[channel];
                    ++count;
                }
            }
            for (int channel = 0; channel < 3; ++channel) {
                // Truncated: opaque neighbours of red 255 and 0 give 127; with none the colour
                // becomes black.
                pixel[channel] = static_cast<uint8_t>(count ? sum[channel] / count : 0);
            }
        }
    }
}

void ConvertToNormalMap(uint8_t* pixels, int32_t width, int32_t height) {
    // A copy, so neighbours are read as they were before this pass overwrites them.
    const std::vector<uint8_t> source(pixels, pixels + static_cast<size_t>(width) * height * 4);
    auto heightAt = [&](int32_t column, int32_t row) -> double {
        // Wraps out-of-range indices: column −1 reads column width − 1.
        column = (column % width + width) % width;
        row = (row % height + height) % height;
        return source[(static_cast<size_t>(row) * width + column) * 4 + 2];
    };
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t x = 0; x < width; ++x) {
            const double a = heightAt(x - 1, row + 1), b = heightAt(x, row + 1), c = heightAt(x + 1, row + 1);
            const double d = heightAt(x - 1, row - 1), e = heightAt(x, row - 1), f = heightAt(x + 1, row - 1);
            const double g = heightAt(x - 1, row), h = heightAt(x + 1, row);
            // Sobel gradients of the blue heights, scaled so a step of 255 counts as 1.
            const double nx = ((a + 2 * g + d) - (c + 2 * h + f)) / 255.0;
            const double ny = ((a + 2 * b + c) - (d + 2 * e + f)) / 255.0;
            // Normalises (nx, ny, 1); a flat field gives 0, 0, 1, stored as 127, 127, 255 after
            // the truncating casts.
            const double k = 1.0 / std::sqrt(nx * nx + ny * ny + 1.0);
            uint8_t* pixel = pixels + (static_cast<size_t>(row) * width + x) * 4;
            pixel[0] = static_cast<uint8_t>((nx * k + 1.0) * 0.5 * 255.0);
            pixel[1] = static_cast<uint8_t>((ny * k + 1.0) * 0.5 * 255.0);
            pixel[2] = static_cast<uint8_t>((k + 1.0) * 0.5 * 255.0);
        }
    }
}

void HalveMipLevel(uint8_t* pixels, int32_t& width, int32_t& height) {
    // A 4 × 1 buffer becomes 2 × 1 and a 1 × 1 stays 1 × 1, so a caller looping until both sides
    // are 1 stops.
    const int32_t halfWidth = std::max(width / 2, 1);
    const int32_t halfHeight = std::max(height / 2, 1);
    // Each written pixel lies at or before every source pixel still to be read, so in place is safe.
    for (int32_t row = 0; row < halfHeight; ++row) {
        for (int32_t column = 0; column < halfWidth; ++column) {
            int32_t sum[4] = {0, 0, 0, 0};
            int32_t count = 0;
            for (int32_t sy = row * 2; sy < std::min(row * 2 + 2, height); ++sy) {
                for (int32_t sx = column * 2; sx < std::min(column * 2 + 2, width); ++sx) {
                    const uint8_t* from = pixels + (static_cast<size_t>(sy) * width + sx) * 4;
                    for (int channel = 0; channel < 4; ++channel) sum[channel] += from[channel];
                    ++count;
                }
            }
            // Written with the new row stride, while the reads above use the old one.
            uint8_t* to = pixels + (static_cast<size_t>(row) * halfWidth + column) * 4;
            for (int channel = 0; channel < 4; ++channel) {
                // Rounded by adding half the count: samples 1 and 2 give (3 + 1) / 2 = 2.
                to[channel] = static_cast<uint8_t>((sum[channel] + count / 2) / count);
            }
        }
    }
    // Updated only after the pass, since the loops above need the old sides.
    width = halfWidth;
    height = halfHeight;
}
