// Any bytes read as a WAV file from memory, and a sample made of what loads. A file that loads holds a
// data chunk no larger than the input and within the size limits; a converted sample is whole stereo
// frames within the frame limit; nothing reads or writes outside its buffers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "audio/sample_conversion.h"
#include "audio/wave_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WaveData wave;
    if (!ReadWaveFile(data, size, wave)) {
        if (!wave.samples.empty()) std::abort();
        return 0;
    }
    if (wave.samples.size() > size || wave.samples.size() < kSmallestWaveData ||
        wave.samples.size() > kLargestWaveData) {
        std::abort();
    }
    if (wave.format.channels != 1 && wave.format.channels != 2) std::abort();
    std::vector<int16_t> frames;
    if (!ConvertToDeviceFormat(wave, 22050, frames)) {
        if (!frames.empty()) std::abort();
        return 0;
    }
    if (frames.empty() || frames.size() % 2 != 0 || frames.size() / 2 > kMostConvertedFrames) std::abort();
    return 0;
}
