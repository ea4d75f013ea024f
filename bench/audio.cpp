// Sound-effect figures, each against the bare work underneath it, registered in alternating rounds so
// both sides see the same machine load:
//   play_sound_ns     PlaySound on a loaded four-buffer slot whose buffers all still play, so every shot
//                     takes the rotation and cuts the oldest one; against starting one mixer voice on
//                     the same sample directly
//   mix_cpu_percent   the mixer's CPU time per second of output with 32 shots sounding together (eight
//                     sounds on four buffers each, all volumes and pans different); against summing the
//                     same 32 sample buffers with gain and pan in a plain float loop
//   bench-audio [Google Benchmark flags]
//   KORVANE_BENCH_QUICK=1   a brief run for CI
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/sound_commands.h"
#include "audio/sound_mixer.h"
#include "audio/sound_slots.h"
#include "figure_reporter.h"

namespace {

constexpr int kRounds = 3;
constexpr int kSounds = 8;
constexpr int kShots = kSounds * kBuffersPerSlot;
constexpr int kBlockFrames = 512;  // what the device asks for at a time
constexpr int kSoundFrames = 10 * kDeviceSamplesPerSecond;

// A WAV file of a 10-second mono tone, a different pitch per sound.
std::string ToneWave(int sound) {
    std::string data;
    for (int i = 0; i < kSoundFrames; ++i) {
        const auto s = static_cast<int16_t>(12000 * std::sin(2 * M_PI * (300 + 100 * sound) * i / 22050.0));
        data += static_cast<char>(s & 0xFF);
        data += static_cast<char>((s >> 8) & 0xFF);
    }
    auto little = [](uint32_t v, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
        return out;
    };
    const std::string format =
        little(1, 2) + little(1, 2) + little(22050, 4) + little(44100, 4) + little(2, 2) + little(16, 2);
    const std::string body = "WAVEfmt " + little(16, 4) + format + "data" + little(data.size(), 4) + data;
    return "RIFF" + little(body.size(), 4) + body;
}

// The slots loaded from files in a folder of their own, on a device record whose mixer no audio thread
// drives: the benchmarks call it themselves.
void LoadSounds() {
    soundDevice = CreateSoundDevice();
    soundDevice->mixer = new SoundMixer();
    soundDevice->samplesPerSecond = kDeviceSamplesPerSecond;
    soundDevice->channels = kDeviceChannels;
    soundDevice->bitsPerSample = kDeviceBitsPerSample;
    soundSlots = CreateSoundSlotTable();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "korvane-bench-audio";
    std::filesystem::create_directories(folder);
    for (int sound = 0; sound < kSounds; ++sound) {
        const std::string path = (folder / ("tone" + std::to_string(sound) + ".wav")).string();
        std::ofstream(path, std::ios::binary) << ToneWave(sound);
        if (LoadSound(RtString(path.c_str()), sound, kBuffersPerSlot) != 1) {
            std::fprintf(stderr, "bench-audio: %s does not load\n", path.c_str());
            std::exit(1);
        }
    }
    std::filesystem::remove_all(folder);
}

void PlaySoundRuntime(benchmark::State& state) {
    for (int shot = 0; shot < kBuffersPerSlot; ++shot) PlaySound(0, 0.3, 0.8);
    for (auto _ : state) benchmark::DoNotOptimize(PlaySound(0, 0.3, 0.8));
    StopAllSounds();
}

void PlaySoundBaseline(benchmark::State& state) {
    SoundMixer& mixer = *soundDevice->mixer;
    const SoundSlot& slot = soundSlots[0];
    const auto frames = static_cast<uint32_t>(slot.frames.size() / 2);
    int voice = 0;
    for (auto _ : state) {
        mixer.Start(voice, slot.frames.data(), frames, BufferVolume(0.8), BufferPan(0.3));
        voice = (voice + 1) % kBuffersPerSlot;
    }
    StopAllSounds();
}

// Volume and pan of shot `i`: every one different, across the whole range.
RtNumber ShotVolume(int i) { return 0.4 + 0.6 * i / kShots; }
RtNumber ShotPan(int i) { return -1 + 2.0 * i / (kShots - 1); }

void MixRuntime(benchmark::State& state) {
    for (int i = 0; i < kShots; ++i) PlaySound(i / kBuffersPerSlot, ShotPan(i), ShotVolume(i));
    std::array<int16_t, 2 * kBlockFrames> block{};
    for (auto _ : state) {
        block.fill(0);
        soundDevice->mixer->Mix(block.data(), kBlockFrames);
        benchmark::DoNotOptimize(block.data());
        // A shot that ended is fired again, so 32 always sound.
        if (IsSoundPlaying(0) == 0) {
            StopAllSounds();
            for (int i = 0; i < kShots; ++i) PlaySound(i / kBuffersPerSlot, ShotPan(i), ShotVolume(i));
        }
    }
    StopAllSounds();
}

struct PlainShot {
    const int16_t* frames;
    uint32_t frameCount, position;
    float left, right;
};

void MixBaseline(benchmark::State& state) {
    std::vector<PlainShot> shots;
    for (int i = 0; i < kShots; ++i) {
        const SoundSlot& slot = soundSlots[i / kBuffersPerSlot];
        const int32_t volume = BufferVolume(ShotVolume(i)), pan = BufferPan(ShotPan(i));
        shots.push_back({slot.frames.data(), static_cast<uint32_t>(slot.frames.size() / 2), 0,
                         static_cast<float>(DecibelGain(volume - std::max(pan, 0))),
                         static_cast<float>(DecibelGain(volume - std::max(-pan, 0)))});
    }
    std::array<float, 2 * kBlockFrames> sums{};
    std::array<int16_t, 2 * kBlockFrames> block{};
    for (auto _ : state) {
        sums.fill(0);
        for (PlainShot& shot : shots) {
            const uint32_t count = std::min<uint32_t>(kBlockFrames, shot.frameCount - shot.position);
            const int16_t* from = shot.frames + 2 * shot.position;
            for (size_t i = 0; i < count; ++i) {
                sums[2 * i] += from[2 * i] * shot.left;
                sums[2 * i + 1] += from[2 * i + 1] * shot.right;
            }
            shot.position += count;
            if (shot.position == shot.frameCount) shot.position = 0;
        }
        for (int i = 0; i < 2 * kBlockFrames; ++i) {
            block[i] = static_cast<int16_t>(std::clamp(std::lround(sums[i]), -32768L, 32767L));
        }
        benchmark::DoNotOptimize(block.data());
    }
}

// CPU time per block of 512 frames as a share of the block's playing time.
double PercentOfPlayingTime(double nanosecondsPerBlock) {
    const double blockNanoseconds = 1e9 * kBlockFrames / kDeviceSamplesPerSecond;
    return 100 * nanosecondsPerBlock / blockNanoseconds;
}

}  // namespace

int main(int argc, char** argv) {
    if (!InitializeBench(argc, argv)) return 1;
    LoadSounds();

    for (int round = 0; round < kRounds; ++round) {
        benchmark::RegisterBenchmark("play_sound_runtime", PlaySoundRuntime)->Unit(benchmark::kNanosecond);
        benchmark::RegisterBenchmark("play_sound_baseline", PlaySoundBaseline)->Unit(benchmark::kNanosecond);
        benchmark::RegisterBenchmark("mix_runtime", MixRuntime)->Unit(benchmark::kNanosecond);
        benchmark::RegisterBenchmark("mix_baseline", MixBaseline)->Unit(benchmark::kNanosecond);
    }
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    ReleaseSoundSlotTable();
    delete soundDevice->mixer;
    soundDevice->mixer = nullptr;
    ReleaseSoundDevice(soundDevice);

    PrintFigure("play_sound_ns", reporter.Median("play_sound_runtime"), "ns",
                reporter.Median("play_sound_baseline"));
    PrintFigure("mix_cpu_percent", PercentOfPlayingTime(reporter.Median("mix_runtime")), "%",
                PercentOfPlayingTime(reporter.Median("mix_baseline")), 4);
    return 0;
}
