/*
 * Tests the WAV reader and the sample converter on WAV images built in memory and on a corpus
 * folder on disk. Every read goes through ReadBothForms, which gives the same bytes to
 * ReadWaveFile once as a buffer and once as a temporary file and expects both to agree. The
 * header-layout and damage cases check which files ReadWaveFile accepts and that a refusal leaves
 * no samples. The conversion cases build WaveData directly and expect ConvertToDeviceFormat to
 * give interleaved stereo at 22050 Hz, or to refuse and empty its output. The corpus test chains
 * reading and converting.
 */
#include "audio/wave_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/sample_conversion.h"
#include "support/temp_folder.h"
#include "wave_builder.h"

namespace {

// Reads `bytes` both from memory and from a file; the two forms must agree.
bool ReadBothForms(const std::string& bytes, WaveData& wave) {
    // The memory read fills its own WaveData, so the caller's `wave` holds the file read and the
    // two sample vectors can be compared.
    WaveData fromMemory;
    const bool memoryResult =
        ReadWaveFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), fromMemory);
    ScopedTempFolder folder;
    const std::string path = folder.Path() + "/sound.wav";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the next line reads it.
    std::ofstream(path, std::ios::binary) << bytes;
    const bool fileResult = ReadWaveFile(path, wave);
    EXPECT_EQ(memoryResult, fileResult);
    // Also compared when both reads fail, so a refused memory read must leave its samples as empty
    // as the file read does.
    EXPECT_EQ(fromMemory.samples, wave.samples);
    // A disagreement between the two forms is reported by the expectations above; only the file
    // result is returned.
    return fileResult;
}

// One header layout: the format chunk length and the chunks between it and "data" go into
// WaveLayout, and `loads` is the result both forms must give.
struct HeaderCase {
    const char* name;
    uint32_t formatLength;
    std::string betweenChunks;
    bool loads;
};

TEST(WaveFile, ChunkLayoutsAfterTheFormat) {
    // 8 bytes of chunk header plus a 4-byte body, so this fact chunk is 12 bytes in all.
    const std::string fact = Chunk("fact", std::string(4, '\x10'));
    const std::string list = Chunk("LIST", "INFOISFT\x04\0\0\0abcd");
    const HeaderCase cases[] = {
        {"plain 16-byte format", 16, "", true},
        {"16-byte format then fact", 16, fact, true},
        // The 14 bytes skipped after a longer format are its 2-byte extension size and a 12-byte fact.
        {"18-byte format then 12-byte fact", 18, fact, true},
        {"18-byte format without fact", 18, "", false},
        {"LIST before data", 16, list, false},
        {"fact then LIST before data", 16, fact + list, false},
    };
    // 50 mono 16-bit samples, so a 100-byte data chunk.
    const std::string data = SampleBytes(Tone(50));
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        WaveData wave;
        // Designated initialisers leave every other WaveLayout field at its default: PCM, mono,
        // 22050 Hz, 16 bits. ASSERT stops the test at the first case that loads when it should
        // not, or the reverse, with SCOPED_TRACE naming that case.
        ASSERT_EQ(
            ReadBothForms(BuildWave({.formatLength = c.formatLength, .betweenChunks = c.betweenChunks}, data),
                          wave),
            c.loads);
        // A refused file must leave no samples behind, whichever layout it had.
        if (!c.loads) {
            EXPECT_TRUE(wave.samples.empty());
            continue;
        }
        // The loaded samples are the data chunk's bytes, unchanged.
        EXPECT_EQ(std::string(wave.samples.begin(), wave.samples.end()), data);
        EXPECT_EQ(wave.format.channels, 1);
        EXPECT_EQ(wave.format.samplesPerSecond, 22050u);
        // 1 channel × 16 bits / 8 = 2 bytes per block.
        EXPECT_EQ(wave.format.blockAlign, 2);
        EXPECT_EQ(wave.format.bitsPerSample, 16);
    }
}

TEST(WaveFile, DamagedFilesAreRefused) {
    // Default layout: 12 bytes of RIFF header and "WAVE", a 24-byte format chunk and an 8-byte
    // data header make 44 bytes, then 100 bytes of samples, 144 in all.
    const std::string good = BuildWave({}, SampleBytes(Tone(50)));
    std::string hugeData = good;
    // The data length sits in bytes 40 to 43. It was 100, so byte 43 is 0 and the three bytes set
    // here make it 0x00FFFFFF = 16777215, far beyond 144.
    hugeData[40] = hugeData[41] = hugeData[42] = '\xFF';  // the data length, far past the file's end
    const std::string tinyData = BuildWave({}, std::string(2, '\0'));
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"header one byte short", good.substr(0, 35)},
        {"header only", good.substr(0, 36)},
        {"samples cut short", good.substr(0, good.size() - 1)},
        {"data length past the end", hugeData},
        {"data smaller than one sample block", tinyData},
    };
    // Byte 36 is where the data chunk header starts, so "header only" has everything before it and
    // the case before it stops one byte sooner. "samples cut short" has 99 of the 100 bytes that
    // the data length claims.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WaveData wave;
        EXPECT_FALSE(ReadBothForms(c.bytes, wave));
        EXPECT_TRUE(wave.samples.empty());
    }
    WaveData wave;
    // Only the memory form is checked here: a null buffer with a non-zero length must be refused.
    EXPECT_FALSE(ReadWaveFile(nullptr, 100, wave));
    // The file form with a path whose folder does not exist.
    EXPECT_FALSE(ReadWaveFile("/no/such/folder/sound.wav", wave));
}

TEST(WaveFile, ChannelCountsAboveTwoAreStereo) {
    WaveData wave;
    // With 0 channels BuildWave writes a block alignment of 0 × 16 / 8 = 0; the reader must still
    // load the file and report mono.
    ASSERT_TRUE(ReadBothForms(BuildWave({.channels = 0}, SampleBytes(Tone(8))), wave));
    EXPECT_EQ(wave.format.channels, 1);
    // 48 samples over 6 channels are 8 frames, and the block alignment is 6 × 16 / 8 = 12, yet two
    // channels are reported.
    ASSERT_TRUE(ReadBothForms(BuildWave({.channels = 6}, SampleBytes(Tone(48))), wave));
    EXPECT_EQ(wave.format.channels, 2);
    // Six channels' worth of block alignment does not fit two channels of 16 bits: no sample is made.
    std::vector<int16_t> frames;
    // `wave` still holds the six-channel file from the call just above.
    EXPECT_FALSE(ConvertToDeviceFormat(wave, 22050, frames));
}

// Block alignment is worked out from channels and bits, so whatever a case gives for it is
// overwritten and the cases list 0 there.
WaveData Wave(WaveFormat format, const std::string& bytes) {
    format.blockAlign = static_cast<uint16_t>(format.channels * format.bitsPerSample / 8);
    return {format, std::vector<uint8_t>(bytes.begin(), bytes.end())};
}

// Unsigned 8-bit samples are re-centred and scaled by 256: 0x00 → (0 − 128) × 256 = −32768, 0xFF →
// 127 × 256 = 32512, 0x80 → 0, 0x81 → 256. At 11025 Hz each input frame becomes two, and the one
// between 0 and 1000 is 500. At 44100 Hz every other frame is kept, giving 0 and 200.
TEST(SampleConversion, ToDeviceFormat) {
    struct Case {
        const char* name;
        WaveData wave;
        std::vector<int16_t> expected;  // interleaved stereo at 22050 Hz
    } cases[] = {
        {"16-bit mono to both sides",
         Wave({1, 1, 22050, 0, 0, 16}, SampleBytes({-32768, 5, 32767})),
         {-32768, -32768, 5, 5, 32767, 32767}},
        {"8-bit stereo, unsigned",
         Wave({1, 2, 22050, 0, 0, 8}, std::string("\x00\xFF\x80\x81", 4)),
         {-32768, 32512, 0, 256}},
        {"half the rate, interpolated, the last frame held",
         Wave({1, 1, 11025, 0, 0, 16}, SampleBytes({0, 1000})),
         {0, 0, 500, 500, 1000, 1000, 1000, 1000}},
        {"twice the rate", Wave({1, 1, 44100, 0, 0, 16}, SampleBytes({0, 100, 200, 300})), {0, 0, 200, 200}},
        {"a part frame at the end is dropped",
         Wave({1, 2, 22050, 0, 0, 16}, SampleBytes({7, -7, 9})),
         {7, -7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int16_t> frames;
        // ASSERT stops at the first case that is refused, and SCOPED_TRACE names it.
        ASSERT_TRUE(ConvertToDeviceFormat(c.wave, 22050, frames));
        EXPECT_EQ(frames, c.expected);
    }
}

TEST(SampleConversion, UnplayableFormatsAreRefused) {
    // 64 samples of tone give 128 bytes, shared by every case that should fail on its format
    // alone.
    const std::string bytes = SampleBytes(Tone(64));
    // Stereo 16-bit would have a block alignment of 4; setting it to 2 gives a header that
    // contradicts itself.
    WaveData misaligned = Wave({1, 2, 22050, 0, 0, 16}, bytes);
    misaligned.format.blockAlign = 2;
    struct Case {
        const char* name;
        WaveData wave;
    } cases[] = {
        {"IEEE float", Wave({3, 1, 22050, 0, 0, 32}, bytes)},
        {"ADPCM", Wave({2, 1, 22050, 0, 0, 16}, bytes)},
        {"24-bit PCM", Wave({1, 1, 22050, 0, 0, 24}, bytes)},
        {"block alignment of another layout", misaligned},
        {"rate 0", Wave({1, 1, 0, 0, 0, 16}, bytes)},
        {"rate above the limit", Wave({1, 1, 400000, 0, 0, 16}, bytes)},
        // Two seconds at 100 Hz would be fine; this many frames would not.
        {"result past the frame limit", Wave({1, 1, 100, 0, 0, 8}, std::string(400000, '\x80'))},
    };
    // At 100 Hz the 400000 one-byte frames last 4000 s, so 22050 Hz needs 400000 × 220.5 = 88.2
    // million frames.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeded with values so the test shows that a refusal clears the output, not just that it
        // leaves it untouched.
        std::vector<int16_t> frames{1, 2};
        EXPECT_FALSE(ConvertToDeviceFormat(c.wave, 22050, frames));
        EXPECT_TRUE(frames.empty());
    }
}

TEST(WaveFile, CorpusLoadsOrIsRefused) {
    const std::filesystem::path corpus = std::filesystem::path(KORVANE_CORPORA_DIR) / "wav-hound";
    // Skips rather than fails when the corpus folder is absent.
    if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << corpus << " is missing";
    // The two plain PCM files with a 16-byte format chunk directly before the data are the only ones
    // that fit the layout in a format that plays; the rest put other chunks first, use longer format
    // chunks, other encodings or sample sizes, or are damaged.
    const std::vector<std::string> playable = {"pcmwaveformat-16bit-44100Hz-mono.wav",
                                               "pcmwaveformat-8bit-44100Hz-mono.wav"};
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
        if (entry.path().extension() != ".wav") continue;
        ++files;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        std::ifstream in(entry.path(), std::ios::binary);
        // The whole file is read into one string, so ReadBothForms sees the same bytes as on disk.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        WaveData wave;
        std::vector<int16_t> frames;
        // `&&` stops at a failed read, so conversion runs only on a file that both forms loaded.
        const bool loads = ReadBothForms(bytes, wave) && ConvertToDeviceFormat(wave, 22050, frames);
        // A file must load exactly when its name is in `playable`: a listed file that fails, or an
        // unlisted file that plays, both fail the test.
        EXPECT_EQ(loads, std::find(playable.begin(), playable.end(), name) != playable.end());
        if (loads) {
            EXPECT_FALSE(frames.empty());
        }
    }
    // More than 10 .wav files must be found, so an emptied or moved corpus cannot pass with
    // nothing checked.
    EXPECT_GT(files, 10);
}

}  // namespace
