// Background music on SDL's disk audio driver: what the device plays is written to a file the test reads.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/music_player.h"
#include "audio/sound_slots.h"
#include "core/window_procedure.h"
#include "gfx2d/gl_test_support.h"
#include "gfx2d/renderer_window.h"
#include "media_clips.h"
#include "platform/clock.h"
#include "platform/music_stream.h"
#include "support/file_helpers.h"
#include "support/temp_folder.h"

namespace {

class MusicTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // What plays goes to a file of the test's own.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", Output().c_str(), 1);
        // The runtime's own procedure, which loops the music on the player's end notice.
        SetRendererWindowProcedure(WindowProcedure);
        renderer = MakeRenderer(320, 240);
    }
    void TearDown() override { StopMusic(); }

    std::string Output() const { return temp.Path() + "/played.raw"; }
    std::string PathOf(const std::string& name) const { return temp.Path() + "/" + name; }

    void PumpFor(int milliseconds) {
        const double until = platform::NowMs() + milliseconds;
        while (platform::NowMs() < until) {
            renderer->PumpMessages();
            platform::SleepMs(5);
        }
    }

    // The loudest sample the device plays during the next `milliseconds`.
    int PeakOfNext(int milliseconds) {
        const auto from = static_cast<std::streamoff>(std::filesystem::file_size(Output()) & ~uintmax_t{3});
        platform::SleepMs(milliseconds);
        std::ifstream file(Output(), std::ios::binary);
        file.seekg(from);
        std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        int peak = 0;
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
            int16_t sample;
            std::memcpy(&sample, &bytes[i], 2);
            peak = std::max(peak, std::abs(int{sample}));
        }
        return peak;
    }

    ScopedTempFolder temp;
    RendererPtr renderer;
};

TEST_F(MusicTest, APieceThatEndsIsStartedAgainByTheWindowProcedure) {
    const std::string path = PathOf("short.ogg");
    ASSERT_TRUE(MakeToneOgg(path, 0.3));
    EXPECT_EQ(PlayMusic(path.c_str()), 0);
    const platform::MusicStream piece = CurrentMusic();
    ASSERT_NE(piece, 0u);
    EXPECT_TRUE(platform::MusicStreamPlaying(piece));
    const int64_t length = platform::MusicStreamLength(piece);
    EXPECT_NEAR(length, 300, 30);

    // While no message is handled, the piece plays to its end and stays there.
    platform::SleepMs(900);
    EXPECT_FALSE(platform::MusicStreamPlaying(piece));
    EXPECT_EQ(platform::MusicStreamPosition(piece), length);

    // The end notice waits in the window's queue; the procedure plays the piece again from its start.
    renderer->PumpMessages();
    EXPECT_TRUE(platform::MusicStreamPlaying(piece));
    EXPECT_LT(platform::MusicStreamPosition(piece), length);

    // And again at every end, for as long as messages are handled.
    PumpFor(1000);
    EXPECT_TRUE(platform::MusicStreamPlaying(piece));
    EXPECT_GT(std::filesystem::file_size(Output()), 0u);
}

TEST_F(MusicTest, PlayingASecondPieceStopsTheFirstAndItsNoticesAreIgnored) {
    const std::string first = PathOf("first.ogg");
    const std::string second = PathOf("second.ogg");
    ASSERT_TRUE(MakeToneOgg(first, 2));
    ASSERT_TRUE(MakeToneOgg(second, 2));
    EXPECT_EQ(PlayMusic(first.c_str()), 0);
    const platform::MusicStream firstPiece = CurrentMusic();
    EXPECT_EQ(PlayMusic(second.c_str()), 0);
    const platform::MusicStream secondPiece = CurrentMusic();
    ASSERT_NE(secondPiece, 0u);
    EXPECT_NE(secondPiece, firstPiece);
    // The first piece is closed: its number names nothing any more.
    EXPECT_FALSE(platform::MusicStreamPlaying(firstPiece));
    EXPECT_FALSE(platform::SetMusicStreamVolume(firstPiece, kMusicNormalVolume));
    EXPECT_TRUE(platform::MusicStreamPlaying(secondPiece));

    // A late notice of the first piece does not restart the second one.
    platform::SleepMs(300);
    LoopMusicOnNotice(firstPiece);
    EXPECT_GE(platform::MusicStreamPosition(secondPiece), 200);

    EXPECT_EQ(StopMusic(), 0);
    EXPECT_EQ(CurrentMusic(), 0u);
    EXPECT_FALSE(platform::MusicStreamPlaying(secondPiece));
}

TEST_F(MusicTest, MusicSharesTheDeviceTheSoundEffectsOpened) {
    const std::string path = PathOf("tone.ogg");
    ASSERT_TRUE(MakeToneOgg(path, 2));
    soundDevice = CreateSoundDevice();
    ASSERT_EQ(InitSound(*soundDevice), 1);
    platform::SleepMs(100);

    // Music comes and goes on the open device: it is never closed and opened again under the sound
    // effects, which would start the device's output anew.
    uintmax_t played = std::filesystem::file_size(Output());
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(PlayMusic(path.c_str()), 0);
        EXPECT_TRUE(platform::MusicStreamPlaying(CurrentMusic()));
        platform::SleepMs(150);
        StopMusic();
        platform::SleepMs(100);
        EXPECT_GT(std::filesystem::file_size(Output()), played);
        played = std::filesystem::file_size(Output());
    }
    ReleaseSoundDevice(soundDevice);
}

TEST_F(MusicTest, VolumeIsInThousandthsOfNormalAndCannotAmplify) {
    const std::string path = PathOf("long.ogg");
    ASSERT_TRUE(MakeToneOgg(path, 6, 0.5));
    EXPECT_EQ(PlayMusic(path.c_str()), 0);
    EXPECT_EQ(platform::MixerMusicVolume(), 128);
    platform::SleepMs(300);
    const int normal = PeakOfNext(400);
    EXPECT_GT(normal, 12000);  // the tone at half of full scale

    // What the device has mixed already plays at the old volume; the look starts after it.
    SetMusicVolume(0.5);
    EXPECT_EQ(platform::MixerMusicVolume(), 64);
    platform::SleepMs(200);
    const int half = PeakOfNext(400);
    EXPECT_NEAR(static_cast<double>(half) / normal, 0.5, 0.05);

    SetMusicVolume(2);
    EXPECT_EQ(platform::MixerMusicVolume(), 128);
    platform::SleepMs(200);
    const int doubled = PeakOfNext(400);
    EXPECT_NEAR(static_cast<double>(doubled) / normal, 1.0, 0.05);

    SetMusicVolume(-1);
    EXPECT_EQ(platform::MixerMusicVolume(), 0);
}

TEST_F(MusicTest, FilesThatAreNoPlayableMusicLeaveNoMusicAndNeverBlock) {
    const std::string good = PathOf("good.ogg");
    ASSERT_TRUE(MakeToneOgg(good, 1));
    std::ifstream in(good, std::ios::binary);
    const std::string goodBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    WriteText(PathOf("text.ogg"), "these words are no music at all\n");
    WriteText(PathOf("empty.ogg"), "");
    WriteText(PathOf("cut.ogg"), goodBytes.substr(0, 100));
    ASSERT_EQ(mkfifo(PathOf("pipe.ogg").c_str(), 0600), 0);

    struct Case {
        const char* name;
        RtNumber result;
    };
    for (const Case& c : {Case{"missing.ogg", 0}, Case{"pipe.ogg", 0}, Case{"text.ogg", kMusicNotPlayable},
                          Case{"empty.ogg", kMusicNotPlayable}, Case{"cut.ogg", kMusicNotPlayable}}) {
        SCOPED_TRACE(c.name);
        // Music that played before is stopped whatever the new file turns out to be.
        ASSERT_EQ(PlayMusic(good.c_str()), 0);
        const platform::MusicStream before = CurrentMusic();
        EXPECT_EQ(PlayMusic(PathOf(c.name).c_str()), c.result);
        EXPECT_EQ(CurrentMusic(), 0u);
        EXPECT_FALSE(platform::MusicStreamPlaying(before));
        SetMusicVolume(1);  // without music: nothing
    }
}

}  // namespace
