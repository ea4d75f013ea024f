// WAV files as sound effects read them: one fixed, linear layout, no general chunk walk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

struct WaveFormat {
    uint16_t formatTag = 0;
    uint16_t channels = 0;  // 1 or 2: a file that says 0 or 1 is mono, anything more is stereo
    uint32_t samplesPerSecond = 0;
    uint32_t bytesPerSecond = 0;  // samplesPerSecond x blockAlign
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
};

struct WaveData {
    WaveFormat format;
    std::vector<uint8_t> samples;  // the data chunk exactly as stored
};

// The largest data chunk a sound may have, and the smallest.
constexpr uint32_t kLargestWaveData = 0x0FFFFFFF;
constexpr uint32_t kSmallestWaveData = 4;

// Reads the 36-byte header (RIFF, size, WAVE, "fmt ", its length, the 16-byte format), skips 14 bytes
// when the format chunk is not 16 bytes long, reads one chunk header, skips it when it is "fact" and
// reads the next, which must be "data"; then the data. No tag but those two chunk ids is tested. False
// when the file cannot be opened, the header is short, "data" is not where it must be, or the data is
// larger than the rest of the file or outside the sizes above; `wave` is then left empty.
bool ReadWaveFile(std::string_view path, WaveData& wave);
bool ReadWaveFile(const uint8_t* bytes, size_t size, WaveData& wave);
