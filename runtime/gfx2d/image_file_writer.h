// Writing pictures to BMP or PNG files.
#pragma once

#include <cstdint>
#include <string_view>

// Writes w × h pixels of 3 bytes (blue, green, red) to `path`: a PNG when the name is longer than 4
// characters and ends in ".png" in any letter case, else a 24-bit BMP. Source rows are `stride` pixels
// apart, bottom row first, or top row first when `flip` is set. Pixels equal to `colourKey` (0x00BBGGRR)
// become transparent in a PNG and the key colour 255, 0, 128 in a BMP. The file is replaced as a whole
// or not at all. False for sizes below 1, a stride below w, or a file that cannot be written.
bool WriteImageFile(std::string_view path, const uint8_t* pixels, int32_t w, int32_t h, int32_t stride,
                    bool flip, uint32_t colourKey);

// Whether WriteImageFile writes `path` as a PNG.
bool IsPngPath(std::string_view path);
