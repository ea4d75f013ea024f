// Samples of a WAV file turned into the output device's format once, when a sound is loaded.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/wave_file.h"

// The slowest and fastest sample rates a sound may have.
constexpr uint32_t kSlowestSampleRate = 100;
constexpr uint32_t kFastestSampleRate = 200000;
// The most frames a converted sound may hold (about 50 minutes at 22050 Hz), so that a short file with a
// very low rate cannot ask for gigabytes.
constexpr uint32_t kMostConvertedFrames = 64u << 20;

// True for the formats a sound can be made of: PCM, 8 (unsigned) or 16 (signed) bits, one or two
// channels with a block alignment to match, a rate within the limits above.
bool IsPlayableWaveFormat(const WaveFormat& format);

// Converts the whole frames of `wave` into interleaved signed 16-bit stereo at `deviceRate`, mono copied
// to both sides and other rates resampled by linear interpolation. False, with `frames` empty, for a
// format that is not playable or a result larger than the limit.
bool ConvertToDeviceFormat(const WaveData& wave, uint32_t deviceRate, std::vector<int16_t>& frames);
