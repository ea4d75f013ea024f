// Sound effects played on the disk audio driver, whose output file holds exactly the samples the device
// was given: interleaved 16-bit stereo at 22050 Hz.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/sound_commands.h"
#include "audio/sound_slots.h"
#include "support/temp_folder.h"
#include "wave_builder.h"

namespace {

constexpr int kShortFrames = 2205;  // 0.1 s
constexpr int kLongFrames = 22050;  // 1 s: still playing while a test fires its shots

class SoundOutput : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_DISKAUDIOFILE", OutputPath().c_str(), 1);
        // A block of 512 frames (23 ms) every 2 ms: the output runs about ten times faster than real time.
        setenv("SDL_DISKAUDIODELAY", "2", 1);
        OpenDevice();
    }
    void TearDown() override { CloseDevice(); }

    std::string OutputPath() const { return folder_.Path() + "/output.raw"; }

    void OpenDevice() {
        soundDevice = CreateSoundDevice();
        soundSlots = CreateSoundSlotTable();
        ASSERT_EQ(InitSound(*soundDevice), 1);
    }
    void CloseDevice() {
        ReleaseSoundSlotTable();
        ReleaseSoundDevice(soundDevice);
    }

    RtString WriteWave(const std::string& name, const std::string& bytes) {
        const std::string path = folder_.Path() + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return RtString(path.c_str());
    }
    RtString WriteTone(const std::string& name, int frames) {
        return WriteWave(name, BuildWave({}, SampleBytes(Tone(frames))));
    }

    // Waits (at most a few seconds) for the shot of `handle` to end.
    static void WaitForEnd(RtNumber handle) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (IsSoundPlaying(handle) != 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_EQ(IsSoundPlaying(handle), 0) << "the shot never ended";
    }

    // Closes the device and gives everything it played.
    std::vector<int16_t> Played() {
        CloseDevice();
        std::ifstream in(OutputPath(), std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    }

    ScopedTempFolder folder_;
};

TEST(SoundArguments, VolumeAndPanInHundredthsOfADecibel) {
    const struct {
        RtNumber argument;
        int32_t volume;
    } volumes[] = {{1, 0}, {0.5, -5000}, {0, -10000}, {2, 0}, {-1, -10000}, {0.255, -7500}, {NAN, -10000}};
    for (const auto& c : volumes) EXPECT_EQ(BufferVolume(c.argument), c.volume) << c.argument;
    const struct {
        RtNumber argument;
        int32_t pan;
    } pans[] = {{0, 0}, {0.25, 2500}, {-3, -10000}, {1, 10000}, {-0.00005, 0}, {NAN, 0}};
    for (const auto& c : pans) EXPECT_EQ(BufferPan(c.argument), c.pan) << c.argument;
}

int FirstAudibleFrame(const std::vector<int16_t>& samples) {
    for (size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] != 0) return static_cast<int>(i / 2);
    }
    return -1;
}

// The sound as it must come out: each side multiplied by 10^(attenuation / 2000), the attenuation in
// hundredths of a decibel, rounded to the nearest whole sample. The sound is a tone and then every 16-bit
// value once, so that loud samples whose product lies a hair from a half are rounded too.
TEST_F(SoundOutput, GainAndPanAreSampleExact) {
    const struct {
        RtNumber volume, pan;
        int32_t leftAttenuation, rightAttenuation;
    } cases[] = {
        {1, 0, 0, 0},       {0.5, 0, 5000, 5000}, {0, 0, 10000, 10000},    {1, -1, 0, 10000},
        {1, 0.25, 2500, 0}, {1, 1, 10000, 0},     {0.5, 0.25, 7500, 5000}, {0.99, 0, 100, 100},
    };
    std::vector<int16_t> tone = Tone(kShortFrames);
    for (int32_t value = INT16_MIN; value <= INT16_MAX; ++value) tone.push_back(static_cast<int16_t>(value));
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " pan " << c.pan);
        const RtString name = WriteWave("tone.wav", BuildWave({}, SampleBytes(tone)));
        ASSERT_EQ(LoadSound(name, 0, 1), 1);
        // Playing reads nothing from the file.
        std::filesystem::remove(name.CStr());
        const RtNumber handle = PlaySound(0, c.pan, c.volume);
        ASSERT_EQ(handle, 0);
        WaitForEnd(handle);
        const std::vector<int16_t> played = Played();

        std::vector<int16_t> expected(2 * tone.size());
        for (size_t i = 0; i < tone.size(); ++i) {
            expected[2 * i] =
                static_cast<int16_t>(std::floor(tone[i] * std::pow(10, -c.leftAttenuation / 2000.0) + 0.5));
            expected[2 * i + 1] =
                static_cast<int16_t>(std::floor(tone[i] * std::pow(10, -c.rightAttenuation / 2000.0) + 0.5));
        }
        const int expectedStart = FirstAudibleFrame(expected);
        const int start = FirstAudibleFrame(played);
        if (expectedStart < 0) {
            // Attenuated by 100 dB the tone is below one step: nothing at all may come out.
            EXPECT_EQ(start, -1);
            EXPECT_GE(played.size(), expected.size());
        } else {
            ASSERT_GE(start, expectedStart);
            const size_t from = 2 * static_cast<size_t>(start - expectedStart);
            ASSERT_GE(played.size(), from + expected.size());
            const std::vector<int16_t> shot(played.begin() + from, played.begin() + from + expected.size());
            EXPECT_EQ(shot, expected);
            // Silence after the end of the one shot.
            EXPECT_EQ(FirstAudibleFrame({played.begin() + from + expected.size(), played.end()}), -1);
        }
        OpenDevice();
    }
}

TEST_F(SoundOutput, OverlappingShotsAddUp) {
    ASSERT_EQ(LoadSound(WriteTone("tone.wav", kShortFrames), 3, 2), 1);
    ASSERT_EQ(PlaySound(3, 0, 1), 3 * 256);
    // The second shot goes to the next buffer only while the first plays; then both sound together.
    ASSERT_EQ(PlaySound(3, 0, 1), 3 * 256 + 1);
    WaitForEnd(3 * 256);
    WaitForEnd(3 * 256 + 1);
    const std::vector<int16_t> played = Played();
    int64_t loudest = 0;
    for (int16_t s : played) loudest = std::max<int64_t>(loudest, std::abs(s));
    // One shot peaks at 20000; two in step, or nearly, beyond it (held at the 16-bit limit).
    EXPECT_GT(loudest, 20000);
}

TEST_F(SoundOutput, SingleBufferDropsAShotWhilePlaying) {
    ASSERT_EQ(LoadSound(WriteTone("long.wav", kLongFrames), 0, 1), 1);
    EXPECT_EQ(PlaySound(0, 0, 1), 0);
    EXPECT_EQ(PlaySound(0, 0, 1), -1);
    EXPECT_EQ(IsSoundPlaying(0), 1);
    StopAllSounds();
    EXPECT_EQ(IsSoundPlaying(0), 0);
    // Idle again, the one buffer plays the next shot.
    EXPECT_EQ(PlaySound(0, 0, 1), 0);
}

TEST_F(SoundOutput, BuffersTakeTurnsAndTheOldestShotIsCut) {
    ASSERT_EQ(LoadSound(WriteTone("long.wav", 3 * kLongFrames), 2, 3), 1);
    const RtNumber base = 2 * 256;
    EXPECT_EQ(PlaySound(2, 0, 1), base + 0);
    EXPECT_EQ(PlaySound(2, 0, 1), base + 1);
    EXPECT_EQ(PlaySound(2, 0, 1), base + 2);
    // Some blocks later, so the restarted shot ends measurably after the others.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(PlaySound(2, 0, 1), base + 0);
    for (int buffer = 0; buffer < 3; ++buffer) EXPECT_EQ(IsSoundPlaying(base + buffer), 1) << buffer;
    EXPECT_EQ(IsSoundPlaying(base + 3), 0);

    // Buffers 1 and 2 end first; buffer 0, started again, still plays after them.
    WaitForEnd(base + 2);
    EXPECT_EQ(IsSoundPlaying(base + 0), 1);
    WaitForEnd(base + 0);
}

TEST_F(SoundOutput, BufferCountsAreClamped) {
    const RtString name = WriteTone("long.wav", kLongFrames);
    const struct {
        RtNumber count;
        int32_t buffers;
    } cases[] = {{0, 1}, {-3, 1}, {9, 4}, {2.9, 2}, {NAN, 1}};
    for (const auto& c : cases) {
        ASSERT_EQ(LoadSound(name, 5, c.count), 1) << c.count;
        EXPECT_EQ(soundSlots[5].bufferCount, c.buffers) << c.count;
    }
    // Four buffers: five quick shots use 0, 1, 2, 3 and 0 again.
    ASSERT_EQ(LoadSound(name, 5, 9), 1);
    for (int expected : {0, 1, 2, 3, 0}) EXPECT_EQ(PlaySound(5, 0, 1), 5 * 256 + expected);
}

TEST_F(SoundOutput, SlotNumbersAndHandlesOutOfRange) {
    const RtString name = WriteTone("long.wav", kLongFrames);
    ASSERT_EQ(LoadSound(name, 300, 1), 1);
    EXPECT_EQ(soundSlots[127].bufferCount, 1);
    EXPECT_EQ(PlaySound(300, 0, 1), 127 * 256);
    EXPECT_EQ(IsSoundPlaying(127 * 256), 1);
    EXPECT_EQ(PlaySound(127.9, 0, 1), -1);  // the same single busy buffer

    EXPECT_EQ(LoadSound(name, -1, 1), 0);
    EXPECT_EQ(LoadSound(name, -0.5, 1), 1);  // truncated toward zero: slot 0
    EXPECT_EQ(PlaySound(-1, 0, 1), -1);
    EXPECT_EQ(PlaySound(-1e12, 0, 1), -1);
    EXPECT_EQ(PlaySound(0, 0, 1), 0);

    for (RtNumber handle : {-1.0, 5.0, 1.0, 200 * 256.0, 1e12, static_cast<double>(NAN)}) {
        EXPECT_EQ(IsSoundPlaying(handle), 0) << handle;
    }
    EXPECT_EQ(IsSoundPlaying(0.9), 1);
}

TEST_F(SoundOutput, AFailedLoadLeavesTheSlotEmpty) {
    const RtString good = WriteTone("long.wav", kLongFrames);
    const RtString listFirst =
        WriteWave("list.wav", BuildWave({.betweenChunks = Chunk("LIST", "INFO")}, SampleBytes(Tone(100))));
    const RtString floatSamples =
        WriteWave("float.wav", BuildWave({.formatTag = 3, .bitsPerSample = 32}, std::string(400, '\0')));
    for (const RtString& bad : {RtString("missing.wav"), listFirst, floatSamples, RtString("")}) {
        SCOPED_TRACE(bad.CStr());
        ASSERT_EQ(LoadSound(good, 1, 2), 1);
        ASSERT_EQ(PlaySound(1, 0, 1), 256);
        EXPECT_EQ(LoadSound(bad, 1, 2), 0);
        EXPECT_EQ(soundSlots[1].bufferCount, 0);
        EXPECT_TRUE(soundSlots[1].frames.empty());
        // The shot of the sound that was there ended with it.
        EXPECT_EQ(IsSoundPlaying(256), 0);
        EXPECT_EQ(PlaySound(1, 0, 1), -1);
    }
}

TEST(SoundWithoutDevice, LoadsGiveZeroAndShotsMinusOne) {
    ScopedTempFolder folder;
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    soundDevice = CreateSoundDevice();
    soundSlots = CreateSoundSlotTable();
    EXPECT_EQ(InitSound(*soundDevice), 0);
    EXPECT_EQ(folder.Read("ErrorLog.txt"), "No sound device: sound is off\r\n");
    const std::string path = folder.Path() + "/tone.wav";
    std::ofstream(path, std::ios::binary) << BuildWave({}, SampleBytes(Tone(100)));
    EXPECT_EQ(LoadSound(RtString(path.c_str()), 0, 1), 0);
    EXPECT_EQ(PlaySound(0, 0, 1), -1);
    EXPECT_EQ(IsSoundPlaying(0), 0);
    StopAllSounds();
    ReleaseSoundSlotTable();
    ReleaseSoundDevice(soundDevice);
    EXPECT_EQ(soundSlots, nullptr);
    EXPECT_EQ(soundDevice, nullptr);
    // Before start-up and after shutdown the commands only give their failure values.
    EXPECT_EQ(LoadSound(RtString(path.c_str()), 0, 1), 0);
    EXPECT_EQ(PlaySound(0, 0, 1), -1);
    EXPECT_EQ(IsSoundPlaying(0), 0);
    StopAllSounds();
}

}  // namespace
