// WAV files made in memory for the tests: a format chunk of any length, any chunks between it and the
// data, and tones to fill them.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

struct WaveLayout {
    uint16_t formatTag = 1;
    uint16_t channels = 1;
    uint32_t samplesPerSecond = 22050;
    uint16_t bitsPerSample = 16;
    uint32_t formatLength = 16;      // bytes past 16 are zeros (an extension size of 0 first)
    std::string betweenChunks = {};  // whole chunks put after the format chunk, before "data"
};

inline void PutLittle(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline std::string Chunk(const char* id, const std::string& body) {
    std::string chunk(id, 4);
    PutLittle(chunk, static_cast<uint32_t>(body.size()), 4);
    return chunk + body;
}

inline std::string BuildWave(const WaveLayout& layout, const std::string& data) {
    const uint16_t blockAlign = static_cast<uint16_t>(layout.channels * layout.bitsPerSample / 8);
    std::string format;
    PutLittle(format, layout.formatTag, 2);
    PutLittle(format, layout.channels, 2);
    PutLittle(format, layout.samplesPerSecond, 4);
    PutLittle(format, layout.samplesPerSecond * blockAlign, 4);
    PutLittle(format, blockAlign, 2);
    PutLittle(format, layout.bitsPerSample, 2);
    format.resize(layout.formatLength, '\0');
    const std::string body = "WAVE" + Chunk("fmt ", format) + layout.betweenChunks + Chunk("data", data);
    return Chunk("RIFF", body);
}

// 16-bit little-endian samples as data-chunk bytes.
inline std::string SampleBytes(const std::vector<int16_t>& samples) {
    std::string bytes;
    for (int16_t s : samples) PutLittle(bytes, static_cast<uint16_t>(s), 2);
    return bytes;
}

// A 1 kHz sine of `amplitude` at 22050 Hz; it starts off zero so its first frame is audible.
inline std::vector<int16_t> Tone(int frames, double amplitude = 20000) {
    std::vector<int16_t> samples(frames);
    for (int i = 0; i < frames; ++i) {
        samples[i] =
            static_cast<int16_t>(std::lround(amplitude * std::sin(2 * M_PI * 1000 * i / 22050.0 + 0.5)));
    }
    return samples;
}
