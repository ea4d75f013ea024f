// Movies on the offscreen video driver (pixels read back) and the disk audio driver, with the player's
// keys and buttons from the fake input host.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "audio/video_player.h"
#include "gfx2d/gl_test_support.h"
#include "input/fake_input_host.h"
#include "input/input_state.h"
#include "input/keyboard.h"
#include "media_clips.h"
#include "platform/clock.h"
#include "platform/video_decoder.h"
#include "support/file_helpers.h"
#include "support/temp_folder.h"

namespace {

// Key numbers handed to the fake host's Press and Release and to KeyDownInFrame; Escape is tried
// beside an ordinary key because the player must treat both as keys.
constexpr int kKeyA = 30;
constexpr int kKeyEscape = 1;

// One row of the FitVideo table: the movie's size, the client area's size and the rectangle the
// movie must be drawn at.
struct Placement {
    int movieWidth, movieHeight, clientWidth, clientHeight;
    VideoPlacement expected;
};

TEST(VideoPlacementTest, TheMovieIsScaledByTheSmallerRatioAndCentred) {
    // Worked case: 400x100 in 800x600 gives ratios 800/400 = 2 and 600/100 = 6; the smaller, 2,
    // makes the movie 800x200, and (600 - 200) / 2 puts it at y = 200. For 854x480 in 1920x1080
    // the width ratio 2.248 is smaller, so the width is exactly 1920 and the height 480 × 1920 /
    // 854 = 1079.1 truncates to 1079. A zero-sized movie gives the default placement.
    const Placement cases[] = {
        {320, 240, 800, 600, {0, 0, 800, 600}},
        {400, 100, 800, 600, {0, 200, 800, 200}},
        {100, 400, 800, 600, {325, 0, 150, 600}},
        {640, 480, 640, 480, {0, 0, 640, 480}},
        {1000, 1000, 801, 600, {100, 0, 600, 600}},  // the odd remainder rounds the offset down
        {3, 7, 800, 600, {271, 0, 257, 600}},        // 600/7 × 3 = 257.14... truncated
        // The limiting side fills the client exactly, though its ratio has no exact binary fraction.
        {854, 480, 1920, 1080, {0, 0, 1920, 1079}},
        {700, 393, 1440, 900, {0, 46, 1440, 808}},
        {11, 1, 1920, 1080, {0, 453, 1920, 174}},
        {0, 240, 800, 600, {}},
    };
    // Each field is checked on its own so a failure names which one is wrong and for which movie
    // size.
    for (const Placement& c : cases) {
        const VideoPlacement got = FitVideo(c.movieWidth, c.movieHeight, c.clientWidth, c.clientHeight);
        EXPECT_EQ(got.x, c.expected.x) << c.movieWidth << "x" << c.movieHeight;
        EXPECT_EQ(got.y, c.expected.y) << c.movieWidth << "x" << c.movieHeight;
        EXPECT_EQ(got.width, c.expected.width) << c.movieWidth << "x" << c.movieHeight;
        EXPECT_EQ(got.height, c.expected.height) << c.movieWidth << "x" << c.movieHeight;
    }
}

class VideoTest : public ::testing::Test {
  protected:
    // The environment is set before the renderer is made; the input host, the cleared state and
    // the global input pointer are all in place before InitInput ties input to the renderer's
    // window.
    void SetUp() override {
        // What plays goes to a file of the test's own.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (temp.Path() + "/played.raw").c_str(), 1);
        renderer = MakeRenderer(800, 600);
        UseInputHost(&host);
        ClearInput(state);
        input = &state;
        InitInput(state, renderer->Window(), nullptr, false);
    }
    // Undone in reverse order: host and state are members of this fixture, so the global pointers
    // must not outlive it into the next test.
    void TearDown() override {
        ReleaseInput(state);
        input = nullptr;
        UseInputHost(nullptr);
    }

    std::string PathOf(const std::string& name) const { return temp.Path() + "/" + name; }

    // Milliseconds PlayVideo (or the looping one) takes, with `result` its result.
    double TimedPlay(const std::string& path, RtNumber& result, bool looped = false) {
        const double start = platform::NowMs();
        result = looped ? PlayVideoLooped(path.c_str()) : PlayVideo(path.c_str());
        return platform::NowMs() - start;
    }

    // Only a press sets the pressed-since-query flag; a release leaves a press already recorded
    // for the player to find.
    void SetLeftButton(bool down) {
        host.virtualKeyDown[platform::kVirtualKeyLeftButton] = down;
        if (down) host.virtualKeyPressedSinceQuery[platform::kVirtualKeyLeftButton] = true;
    }

    ScopedTempFolder temp;
    RendererPtr renderer;
    FakeInputHost host;
    InputState state;
};

// Colours may drift by up to 12 steps per channel between the clip's colour and the pixel read
// back.
bool Near(Rgb got, Rgb want) {
    return std::abs(got.r - want.r) <= 12 && std::abs(got.g - want.g) <= 12 && std::abs(got.b - want.b) <= 12;
}

constexpr Rgb kBlack{0, 0, 0};

TEST_F(VideoTest, MoviesAreDrawnAtTheirFittedRectangles) {
    struct Case {
        const char* name;
        int width, height;
        const char* colour;
        Rgb rgb;
        std::vector<std::pair<int, int>> inside, outside;
    };
    // The 400x100 movie fits the 800x600 client as 800x200 at y = 200, so rows 200 to 399 are red
    // and rows 199 and 400 stay black; the 4:3 movie fills the whole client and has no black
    // border to probe.
    const Case cases[] = {
        {"wide.avi",
         400,
         100,
         "0xFF0000",
         {255, 0, 0},
         {{0, 200}, {799, 200}, {400, 300}, {0, 399}, {799, 399}},
         {{400, 199}, {400, 400}, {0, 0}, {799, 599}}},
        {"four-three.avi",
         320,
         240,
         "0x00FF00",
         {0, 255, 0},
         {{0, 0}, {799, 0}, {400, 300}, {0, 599}, {799, 599}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(MakeColourClip(PathOf(c.name), c.colour, c.width, c.height, 0.3));
        RtNumber result = -1;
        TimedPlay(PathOf(c.name), result);
        EXPECT_EQ(result, 0);
        // The last picture stays on the screen.
        for (const auto& [x, y] : c.inside)
            EXPECT_PRED2(Near, ReadPixel(*renderer, x, y), c.rgb) << x << "," << y;
        for (const auto& [x, y] : c.outside)
            EXPECT_PRED2(Near, ReadPixel(*renderer, x, y), kBlack) << x << "," << y;
    }
}

TEST_F(VideoTest, AMovieLastsItsLengthAndAKeyEndsItEarly) {
    ASSERT_TRUE(MakeColourClip(PathOf("short.avi"), "blue", 160, 120, 0.5));
    ASSERT_TRUE(MakeColourClip(PathOf("long.avi"), "blue", 160, 120, 6));
    RtNumber result = -1;
    const double whole = TimedPlay(PathOf("short.avi"), result);
    EXPECT_EQ(result, 0);
    // A 0.5 s movie: the lower bound leaves 20 ms slack for timing, the upper one catches a player
    // that never ends it.
    EXPECT_GE(whole, 480);
    EXPECT_LT(whole, 1500);

    // A key pressed 300 ms into the long movie ends it, the looping one too; Escape types no character
    // but is a key all the same.
    for (const int key : {kKeyA, kKeyEscape}) {
        for (const bool looped : {false, true}) {
            SCOPED_TRACE(testing::Message() << "key " << key << (looped ? " looped" : ""));
            const double start = platform::NowMs();
            // Runs at every keyboard read of the player; from 300 ms on the key is held down until
            // the play returns.
            host.onKeyboardRead = [&](int) {
                if (platform::NowMs() - start > 300) host.Press(key);
            };
            const double ended = TimedPlay(PathOf("long.avi"), result, looped);
            EXPECT_EQ(result, 0);
            EXPECT_GE(ended, 300);
            EXPECT_LT(ended, 1500);
            // Released so the next round starts with every key up.
            host.Release(key);
        }
    }
}

TEST_F(VideoTest, ATapOverBetweenTwoReadsEndsTheMovieToo) {
    ASSERT_TRUE(MakeColourClip(PathOf("long.avi"), "blue", 160, 120, 6));
    for (const int key : {kKeyA, kKeyEscape}) {
        SCOPED_TRACE(testing::Message() << "key " << key);
        const double start = platform::NowMs();
        bool tapped = false;
        // Press and release happen inside one read, so the key is already up when the player next
        // looks; only the recorded press can end the movie. The flag keeps it to one tap.
        host.onKeyboardRead = [&](int) {
            if (tapped || platform::NowMs() - start < 300) return;
            host.Press(key);
            host.Release(key);
            tapped = true;
        };
        // Well before the six seconds the movie lasts when the tap is lost.
        RtNumber result = -1;
        const double ended = TimedPlay(PathOf("long.avi"), result);
        EXPECT_EQ(result, 0);
        EXPECT_LT(ended, 5000);
        // The frame after the movie still sees the tap, so Escape goes on to end the program.
        if (key == kKeyEscape) {
            EXPECT_TRUE(KeyDownInFrame(state, kKeyEscape));
        }
        // Closes the key frame so the tap is not carried into the next round.
        EndKeyFrame(state);
    }
    // The callback captures locals of this test that are about to go out of scope.
    host.onKeyboardRead = nullptr;
}

TEST_F(VideoTest, TheGamesViewportIsKeptAcrossAMovie) {
    ASSERT_TRUE(MakeColourClip(PathOf("clip.avi"), "red", 160, 120, 0.2));
    // The movie draws over its own fitted rectangle of the 800x600 client; afterwards the game's
    // viewport set here must be back.
    renderer->SetupProjection(100, 50, 200, 150);
    RtNumber result = -1;
    TimedPlay(PathOf("clip.avi"), result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(renderer->viewportX, 100);
    EXPECT_EQ(renderer->viewportY, 50);
    EXPECT_EQ(renderer->viewportW, 200);
    EXPECT_EQ(renderer->viewportH, 150);
}

TEST_F(VideoTest, TheLoopingMovieRepeatsUntilAMouseButton) {
    ASSERT_TRUE(MakeColourClip(PathOf("loop.avi"), "white", 160, 120, 0.2));
    const double start = platform::NowMs();
    host.onKeyboardRead = [&](int) {
        // The button goes down after 1 s of a 0.2 s movie, so the loop must have run at least five
        // times before it can end.
        if (platform::NowMs() - start > 1000) SetLeftButton(true);
    };
    RtNumber result = -1;
    const double took = TimedPlay(PathOf("loop.avi"), result, true);
    EXPECT_EQ(result, 0);
    EXPECT_GE(took, 1000);  // five times round at least
    EXPECT_LT(took, 2500);
}

TEST_F(VideoTest, AButtonHeldAtTheStartIsWaitedOutBeforeTheMoviePlays) {
    ASSERT_TRUE(MakeColourClip(PathOf("clip.avi"), "red", 160, 120, 0.5));
    // Held before the play starts and released after 400 ms; a player that took the held button as
    // a click would end at once.
    SetLeftButton(true);
    const double start = platform::NowMs();
    double releasedAt = 0;
    host.onKeyboardRead = [&](int) {
        if (releasedAt == 0 && platform::NowMs() - start > 400) {
            SetLeftButton(false);
            releasedAt = platform::NowMs();
        }
    };
    RtNumber result = -1;
    TimedPlay(PathOf("clip.avi"), result);
    EXPECT_EQ(result, 0);
    ASSERT_GT(releasedAt, 0);
    // The whole movie played after the release, not a held button ending it at once.
    EXPECT_GE(platform::NowMs() - releasedAt, 480);
}

TEST_F(VideoTest, FilesThatAreNoMovieGiveThreeAtOnce) {
    ASSERT_TRUE(MakeColourClip(PathOf("good.avi"), "red", 160, 120, 1));
    ASSERT_TRUE(MakeToneOgg(PathOf("sound-only.ogg"), 0.5));
    std::ifstream in(PathOf("good.avi"), std::ios::binary);
    const std::string goodBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    WriteText(PathOf("cut.avi"), goodBytes.substr(0, 200));
    WriteText(PathOf("text.avi"), "these words are no movie at all\n");
    WriteText(PathOf("empty.avi"), "");
    // A picture stream that claims to be far larger than any screen.
    WriteText(PathOf("huge.y4m"),
              "YUV4MPEG2 W30000 H30000 F10:1 Ip A1:1 C420jpeg\nFRAME\n" + std::string(4096, 'x'));
    // A FIFO with no writer: opening it for reading could wait forever, so the 500 ms limit checks
    // it is not opened that way. mkfifo gives 0 on success.
    ASSERT_EQ(mkfifo(PathOf("pipe.avi").c_str(), 0600), 0);

    // Each file fails a different way: absent, a pipe, no media, empty, truncated after 200 bytes,
    // a stream declaring a 30000x30000 picture, and sound with no picture stream.
    for (const char* name :
         {"missing.avi", "pipe.avi", "text.avi", "empty.avi", "cut.avi", "huge.y4m", "sound-only.ogg"}) {
        SCOPED_TRACE(name);
        RtNumber result = -1;
        EXPECT_LT(TimedPlay(PathOf(name), result), 500);
        EXPECT_EQ(result, kVideoNotPlayable);
    }
}

TEST_F(VideoTest, ADamagedMovieShowsWhatItHasAndEnds) {
    ASSERT_TRUE(MakeColourClip(PathOf("good.avi"), "red", 160, 120, 1));
    std::ifstream in(PathOf("good.avi"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The second half cut off, and bytes of the first half overwritten.
    bytes.resize(bytes.size() / 2);
    // From byte 4096 on, every 997th byte is replaced by the low byte of its offset, damaging the
    // data past the first 4 KiB.
    for (size_t at = 4096; at < bytes.size(); at += 997) bytes[at] = static_cast<char>(at);
    WriteText(PathOf("damaged.avi"), bytes);
    for (const bool looped : {false, true}) {
        SCOPED_TRACE(looped);
        const double start = platform::NowMs();
        // The key at 3 s bounds the wait, so even a looped damaged movie must return within 3.5 s
        // with success.
        host.onKeyboardRead = [&](int) {
            if (platform::NowMs() - start > 3000) host.Press(kKeyA);
        };
        RtNumber result = -1;
        EXPECT_LT(TimedPlay(PathOf("damaged.avi"), result, looped), 3500);
        EXPECT_EQ(result, 0);
        host.Release(kKeyA);
    }
}

TEST(VideoDecoderTest, PicturesComeInOrderWithTheirTimesAndTheSoundTrack) {
    ScopedTempFolder temp;
    const std::string path = temp.Path() + "/clip.avi";
    ASSERT_TRUE(MakeColourClip(path, "0x0000FF", 64, 48, 0.5));
    // Opened without a pixel order, so the checks below are in the decoder's default order.
    const auto decoder = platform::VideoDecoder::Open(path, 22050, 2);
    ASSERT_TRUE(decoder);
    EXPECT_EQ(decoder->Width(), 64);
    EXPECT_EQ(decoder->Height(), 48);
    EXPECT_NEAR(decoder->DurationMs(), 500, 50);

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        std::vector<double> times;
        platform::VideoPicture picture;
        while (decoder->NextPicture(picture)) {
            ASSERT_EQ(picture.width, 64);
            ASSERT_EQ(picture.height, 48);
            // The centre pixel at row 24, column 32: (24 × 64 + 32) × 4 = 6272 bytes in; for the
            // blue clip the first two bytes stay dark, the third is near full and the fourth is
            // opaque.
            const uint8_t* centre = picture.pixels + (24 * 64 + 32) * 4;
            EXPECT_LT(centre[0], 16);
            EXPECT_LT(centre[1], 16);
            EXPECT_GT(centre[2], 235);
            EXPECT_EQ(centre[3], 255);
            times.push_back(std::round(picture.timeMs));
        }
        // Pictures of the 0.5 s clip come 100 ms apart, rounded to whole milliseconds.
        EXPECT_EQ(times, (std::vector<double>{0, 100, 200, 300, 400}));
        // Half a second of stereo at 22050 Hz.
        EXPECT_NEAR(static_cast<double>(decoder->Sound().size()), 22050, 1500);
        decoder->Sound().clear();
        // The second pass after the rewind must give the same times and the same amount of sound
        // as the first.
        ASSERT_TRUE(decoder->Rewind());
    }
}

}  // namespace
