/*
 * Checks a WAV format and turns its samples into interleaved 16-bit stereo at the device rate.
 * ConvertToDeviceFormat first checks the format with IsPlayableWaveFormat. It then reads source
 * frames through ReadFrame, which decodes each sample according to its bit depth and copies mono
 * to both sides. At equal rates the frames are copied one by one. Otherwise each output frame is
 * blended by Between from two neighbouring source frames, using a 16.16 fixed-point source
 * position.
 */
#include "audio/sample_conversion.h"

namespace {

constexpr uint16_t kPcmFormatTag = 1;

int16_t ReadSample(const uint8_t* p, bool eightBit) {
    // 8-bit WAV samples are unsigned and centred on 128: byte 200 gives (200 - 128) x 256 = 18432,
    // and byte 0 gives -32768.
    if (eightBit) return static_cast<int16_t>((p[0] - 128) * 256);
    // Little-endian: bytes 0x34 then 0x12 give 0x1234. Values above 0x7FFF become negative in the
    // cast.
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
}

struct StereoFrame {
    int16_t left, right;
};

StereoFrame ReadFrame(const WaveData& wave, size_t index) {
    const WaveFormat& f = wave.format;
    const bool eightBit = f.bitsPerSample == 8;
    const uint8_t* p = wave.samples.data() + index * f.blockAlign;
    const int16_t left = ReadSample(p, eightBit);
    if (f.channels == 1) return {left, left};
    // The right sample starts halfway into the block: 2 bytes in for 16-bit stereo, 1 byte for
    // 8-bit stereo.
    return {left, ReadSample(p + f.blockAlign / 2, eightBit)};
}

int16_t Between(int16_t a, int16_t b, uint32_t fraction) {
    // fraction is in 1/65536ths; the result lies between a and b, so it fits.
    const int32_t delta = static_cast<int32_t>(b) - a;
    return static_cast<int16_t>(a + static_cast<int32_t>((static_cast<int64_t>(delta) * fraction) >> 16));
}

}  // namespace

bool IsPlayableWaveFormat(const WaveFormat& format) {
    if (format.formatTag != kPcmFormatTag) return false;
    if (format.bitsPerSample != 8 && format.bitsPerSample != 16) return false;
    if (format.channels != 1 && format.channels != 2) return false;
    // This also keeps blockAlign at least 1, which the frame count division in
    // ConvertToDeviceFormat relies on.
    if (format.blockAlign != format.channels * format.bitsPerSample / 8) return false;
    return format.samplesPerSecond >= kSlowestSampleRate && format.samplesPerSecond <= kFastestSampleRate;
}

bool ConvertToDeviceFormat(const WaveData& wave, uint32_t deviceRate, std::vector<int16_t>& frames) {
    frames.clear();
    if (!IsPlayableWaveFormat(wave.format) || deviceRate == 0) return false;
    const uint64_t sourceFrames = wave.samples.size() / wave.format.blockAlign;
    const uint32_t sourceRate = wave.format.samplesPerSecond;
    // Frames at the device rate that cover the source: ceil(n x device / source).
    const uint64_t outputFrames = (sourceFrames * deviceRate + sourceRate - 1) / sourceRate;
    if (sourceFrames == 0 || outputFrames > kMostConvertedFrames) return false;

    frames.resize(outputFrames * 2);
    if (sourceRate == deviceRate) {
        for (size_t i = 0; i < sourceFrames; ++i) {
            const StereoFrame frame = ReadFrame(wave, i);
            frames[2 * i] = frame.left;
            frames[2 * i + 1] = frame.right;
        }
        return true;
    }
    // The source position of each output frame in 1/65536ths of a source frame; past the last frame the
    // last one is held.
    const uint64_t step = (static_cast<uint64_t>(sourceRate) << 16) / deviceRate;
    uint64_t position = 0;
    for (size_t i = 0; i < outputFrames; ++i, position += step) {
        const size_t index = static_cast<size_t>(position >> 16);
        // Both neighbours are clamped to the last source frame, so the tail of the output repeats
        // that frame.
        const StereoFrame a = ReadFrame(wave, index < sourceFrames ? index : sourceFrames - 1);
        const StereoFrame b = ReadFrame(wave, index + 1 < sourceFrames ? index + 1 : sourceFrames - 1);
        const auto fraction = static_cast<uint32_t>(position & 0xFFFF);
        frames[2 * i] = Between(a.left, b.left, fraction);
        frames[2 * i + 1] = Between(a.right, b.right, fraction);
    }
    return true;
}
