// The file formats the generator writes: PNG and 24-bit BMP pictures, 16-bit mono PCM WAV sounds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"

// 8-bit RGBA, or RGB when `opaque` (the alpha channel is then dropped). No time stamp is written, so the
// same picture always gives the same bytes.
bool WritePng(const std::string& path, const Canvas& picture, bool opaque = false);
// 24-bit, bottom-up rows padded to 4 bytes; alpha is dropped.
bool WriteBmp24(const std::string& path, const Canvas& picture);
// A 16-byte "fmt " chunk followed directly by "data".
bool WriteWave16Mono(const std::string& path, const std::vector<int16_t>& samples, uint32_t sampleRate);
