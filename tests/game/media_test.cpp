// The generated media as the game loads them: every file through the runtime's readers, with the shapes
// and limits the game's rules and the loaders' colour keys depend on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "audio/sample_conversion.h"
#include "audio/sound_commands.h"
#include "audio/sound_mixer.h"
#include "audio/sound_slots.h"
#include "audio/wave_file.h"
#include "gfx2d/bmp_image.h"
#include "gfx2d/image_buffer.h"
#include "gfx2d/png_image.h"
#include "support/temp_folder.h"

namespace {

constexpr uint32_t kSpriteKey = 0x8000FF;  // RGB(255, 0, 128)
constexpr uint32_t kFontKey = 0;

const std::vector<std::string> kAllFiles = {
    "frame.png",     "bat1.png",       "bat2.png",        "bat3.png",     "ball.png",
    "blue48.png",    "green48.png",    "purple48.png",    "red48.png",    "yellow48.png",
    "blue_part.png", "green_part.png", "purple_part.png", "red_part.png", "yellow_part.png",
    "smalfont.bmp",  "zephyrine.png",  "beep3.wav",       "beep4.wav",    "Hit bottle.wav"};

int RunGenerator(const std::string& folder) {
    const std::string command = std::string("'") + ZEPHYRINE_MEDIA_TOOL + "' '" + folder + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

int Luminance(const uint8_t* pixel) { return (pixel[0] * 3 + pixel[1] * 6 + pixel[2]) / 10; }

class GeneratedMedia : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        temp_ = new ScopedTempFolder;
        ASSERT_EQ(RunGenerator(Folder()), 0);
    }
    static void TearDownTestSuite() {
        delete temp_;
        temp_ = nullptr;
    }

    static std::string Folder() { return temp_->Path() + "/media"; }
    static std::string PathOf(const std::string& name) { return Folder() + "/" + name; }

    static ImageBuffer Png(const std::string& name, uint32_t key = kSpriteKey) {
        ImageBuffer image;
        EXPECT_TRUE(ReadPngImage(image, PathOf(name).c_str(), key)) << name;
        return image;
    }

  private:
    static ScopedTempFolder* temp_;
};

ScopedTempFolder* GeneratedMedia::temp_ = nullptr;

TEST_F(GeneratedMedia, PicturesLoadAtTheirSizesAndNoShownPixelHasTheSpriteKeyColour) {
    const struct {
        const char* name;
        int32_t width, height;
    } pictures[] = {{"frame.png", 800, 600},    {"bat1.png", 96, 16},     {"bat2.png", 96, 16},
                    {"bat3.png", 96, 16},       {"ball.png", 16, 16},     {"blue48.png", 48, 16},
                    {"green48.png", 48, 16},    {"purple48.png", 48, 16}, {"red48.png", 48, 16},
                    {"yellow48.png", 48, 16},   {"blue_part.png", 8, 8},  {"green_part.png", 8, 8},
                    {"purple_part.png", 8, 8},  {"red_part.png", 8, 8},   {"yellow_part.png", 8, 8},
                    {"zephyrine.png", 128, 128}};
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.name);
        const ImageBuffer image = Png(picture.name);
        ASSERT_EQ(image.width, picture.width);
        ASSERT_EQ(image.height, picture.height);
        int32_t shown = 0;
        for (int32_t y = 0; y < image.height; ++y) {
            for (int32_t x = 0; x < image.width; ++x) {
                const uint8_t* pixel = image.Pixel(x, y);
                if (pixel[3] == 0) continue;
                ++shown;
                EXPECT_FALSE(MatchesColourKey(pixel[0], pixel[1], pixel[2], kSpriteKey)) << x << "," << y;
            }
        }
        EXPECT_GT(shown, image.width * image.height / 3);
    }
}

TEST_F(GeneratedMedia, FrameWallsEndWhereTheBallTurnsAndTheFieldIsDark) {
    const ImageBuffer frame = Png("frame.png");
    ASSERT_EQ(frame.width, 800);
    for (int32_t y = 0; y < frame.height; ++y) {
        for (int32_t x = 0; x < frame.width; ++x) ASSERT_EQ(frame.Pixel(x, y)[3], 255) << x << "," << y;
    }
    // Each pair: a wall pixel and the field pixel just across the wall's inner edge.
    struct Edge {
        int32_t wallX, wallY, fieldX, fieldY;
    };
    std::vector<Edge> edges;
    for (int32_t y = 40; y < 600; y += 37) {
        edges.push_back({15, y, 16, y});    // left wall
        edges.push_back({596, y, 595, y});  // right wall
    }
    for (int32_t x = 40; x < 590; x += 37) edges.push_back({x, 15, x, 16});  // top wall
    for (const Edge& edge : edges) {
        const int wall = Luminance(frame.Pixel(edge.wallX, edge.wallY));
        const int field = Luminance(frame.Pixel(edge.fieldX, edge.fieldY));
        EXPECT_GT(wall, field + 15) << edge.wallX << "," << edge.wallY;
        EXPECT_GT(wall, field * 2) << edge.wallX << "," << edge.wallY;
    }
    for (int32_t y = 16; y < 600; y += 7) {
        for (int32_t x = 16; x < 596; x += 7) ASSERT_LT(Luminance(frame.Pixel(x, y)), 40) << x << "," << y;
    }
    // The game prints the level at (700, 350) and the frame rate at (700, 520) in 10 × 16 cells: the
    // backdrop under the digits, as many as fit in the window, is a plain dark box.
    for (int32_t top : {350, 520}) {
        for (int32_t y = top; y < top + 16; ++y) {
            for (int32_t x = 700; x < 790; ++x) ASSERT_LT(Luminance(frame.Pixel(x, y)), 24) << x << "," << y;
        }
    }
}

TEST_F(GeneratedMedia, SpriteShapes) {
    const ImageBuffer ball = Png("ball.png");
    for (auto [x, y] : {std::pair{0, 0}, {15, 0}, {0, 15}, {15, 15}}) EXPECT_EQ(ball.Pixel(x, y)[3], 0);
    for (auto [x, y] : {std::pair{8, 8}, {7, 7}, {8, 2}, {2, 8}}) EXPECT_EQ(ball.Pixel(x, y)[3], 255);

    for (const char* name : {"blue48.png", "green48.png", "purple48.png", "red48.png", "yellow48.png"}) {
        const ImageBuffer brick = Png(name);
        for (int32_t i = 0; i < brick.width * brick.height; ++i)
            ASSERT_EQ(brick.pixels[i * 4 + 3], 255) << name;
        // Lit top-left edge, shaded bottom-right edge.
        EXPECT_GT(Luminance(brick.Pixel(1, 8)), Luminance(brick.Pixel(46, 8)) + 20) << name;
        EXPECT_GT(Luminance(brick.Pixel(24, 1)), Luminance(brick.Pixel(24, 14)) + 20) << name;
    }

    for (const char* name :
         {"blue_part.png", "green_part.png", "purple_part.png", "red_part.png", "yellow_part.png"}) {
        const ImageBuffer spark = Png(name);
        EXPECT_EQ(spark.Pixel(0, 0)[3], 0) << name;
        EXPECT_GT(spark.Pixel(3, 3)[3], 200) << name;
        EXPECT_LT(spark.Pixel(0, 3)[3], spark.Pixel(3, 3)[3]) << name;
    }

    // The three bat frames share one outline, so the bat's hit shape does not change as it animates, but
    // their colours differ.
    const ImageBuffer bats[] = {Png("bat1.png"), Png("bat2.png"), Png("bat3.png")};
    for (int a = 0; a < 3; ++a) {
        for (int b = a + 1; b < 3; ++b) {
            int32_t colourDifferences = 0;
            for (int32_t i = 0; i < 96 * 16; ++i) {
                ASSERT_EQ(bats[a].pixels[i * 4 + 3], bats[b].pixels[i * 4 + 3]) << a << " " << b << " " << i;
                if (std::memcmp(&bats[a].pixels[i * 4], &bats[b].pixels[i * 4], 3) != 0) ++colourDifferences;
            }
            EXPECT_GT(colourDifferences, 20) << a << " " << b;
        }
    }
    // Solid in the middle, so the ball's pixel test against the bat hits wherever the ball lands on it.
    for (int32_t x = 8; x < 88; ++x) EXPECT_EQ(bats[0].Pixel(x, 8)[3], 255) << x;
}

TEST_F(GeneratedMedia, FontCellsHoldDistinctGlyphsThatTheKeyDoesNotPunch) {
    ImageBuffer font;
    ASSERT_TRUE(ReadBmpImage(font, PathOf("smalfont.bmp").c_str(), kFontKey));
    ASSERT_EQ(font.width, 160);
    ASSERT_EQ(font.height, 128);
    const auto shown = [&](int32_t x, int32_t y) { return font.Pixel(x, y)[3] != 0; };
    // Ink: the bright glyph body inside the dark outline.
    const auto ink = [&](int32_t x, int32_t y) { return shown(x, y) && Luminance(font.Pixel(x, y)) >= 100; };
    const auto cellMask = [&](int code) {
        std::string mask;
        for (int32_t y = 0; y < 16; ++y) {
            for (int32_t x = 0; x < 10; ++x) mask += ink(code % 16 * 10 + x, code / 16 * 16 + y) ? '#' : '.';
        }
        return mask;
    };
    std::set<std::string> digits;
    for (int code = '0'; code <= '9'; ++code) {
        const std::string mask = cellMask(code);
        EXPECT_NE(mask.find('#'), std::string::npos) << static_cast<char>(code);
        digits.insert(mask);
    }
    EXPECT_EQ(digits.size(), 10u);
    for (int code = 33; code <= 126; ++code) EXPECT_NE(cellMask(code).find('#'), std::string::npos) << code;
    EXPECT_EQ(cellMask(' '), std::string(160, '.'));
    // Glyph ink is ringed by its dark outline so it reads on any backdrop: a bright pixel with a keyed-out
    // neighbour means an outline pixel came out pure black, or the ring was cut off at the cell's edge.
    for (int32_t y = 0; y < font.height; ++y) {
        for (int32_t x = 0; x < font.width; ++x) {
            if (!ink(x, y)) continue;
            const bool cellEdge = x % 10 == 0 || x % 10 == 9 || y % 16 == 0 || y % 16 == 15;
            EXPECT_FALSE(cellEdge) << x << "," << y;
            if (cellEdge) continue;
            for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                EXPECT_TRUE(shown(x + dx, y + dy)) << x << "," << y;
            }
        }
    }
}

TEST_F(GeneratedMedia, SoundsAreShortCleanMonoPcm) {
    const struct {
        const char* name;
        double shortest, longest;  // seconds
    } sounds[] = {{"beep3.wav", 0.08, 0.12}, {"beep4.wav", 0.04, 0.07}, {"Hit bottle.wav", 0.2, 0.35}};
    for (const auto& sound : sounds) {
        SCOPED_TRACE(sound.name);
        WaveData wave;
        ASSERT_TRUE(ReadWaveFile(PathOf(sound.name), wave));
        EXPECT_EQ(wave.format.formatTag, 1);
        EXPECT_EQ(wave.format.channels, 1);
        EXPECT_EQ(wave.format.samplesPerSecond, 22050u);
        EXPECT_EQ(wave.format.bitsPerSample, 16);
        EXPECT_EQ(wave.format.blockAlign, 2);
        ASSERT_EQ(wave.samples.size() % 2, 0u);
        std::vector<int16_t> samples(wave.samples.size() / 2);
        for (size_t i = 0; i < samples.size(); ++i) {
            samples[i] = static_cast<int16_t>(wave.samples[2 * i] | wave.samples[2 * i + 1] << 8);
        }
        const double seconds = samples.size() / 22050.0;
        EXPECT_GE(seconds, sound.shortest);
        EXPECT_LE(seconds, sound.longest);
        int peak = 0;
        for (int16_t sample : samples) peak = std::max(peak, std::abs(static_cast<int>(sample)));
        EXPECT_GT(peak, 5000);
        // Faded in and out: no click at either end.
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_LT(std::abs(samples[i]), peak / 5) << i;
            EXPECT_LT(std::abs(samples[samples.size() - 1 - i]), peak / 5) << i;
        }
        EXPECT_LT(std::abs(samples.front()), 300);
        EXPECT_LT(std::abs(samples.back()), 300);
    }
}

TEST_F(GeneratedMedia, TheLoudestThreeSoundsTheGameCanPlayAtOnceDoNotClip) {
    // Every buffer the game loads can sound at the same time: the brick sound has four.
    const struct {
        const char* name;
        int buffers;
    } sounds[] = {{"beep3.wav", 1}, {"beep4.wav", 1}, {"Hit bottle.wav", 4}};
    struct Voice {
        std::vector<int16_t> frames;  // as the game plays them: the device's stereo
        int peak = 0;
    };
    std::vector<Voice> voices;
    for (const auto& sound : sounds) {
        WaveData wave;
        ASSERT_TRUE(ReadWaveFile(PathOf(sound.name), wave)) << sound.name;
        Voice voice;
        ASSERT_TRUE(ConvertToDeviceFormat(wave, kDeviceSamplesPerSecond, voice.frames)) << sound.name;
        for (int16_t sample : voice.frames) voice.peak = std::max(voice.peak, std::abs(int{sample}));
        voices.insert(voices.end(), sound.buffers, voice);
    }
    std::sort(voices.begin(), voices.end(), [](const Voice& a, const Voice& b) { return a.peak > b.peak; });
    voices.resize(3);

    // Two or three bricks broken in one frame start together, at full volume and in the middle.
    SoundMixer mixer;
    size_t longest = 0;
    for (int i = 0; i < 3; ++i) {
        const std::vector<int16_t>& frames = voices[i].frames;
        mixer.Start(i, frames.data(), static_cast<uint32_t>(frames.size() / 2), BufferVolume(1),
                    BufferPan(0));
        longest = std::max(longest, frames.size());
    }
    std::vector<int16_t> mixed(longest);
    mixer.Mix(mixed.data(), static_cast<int>(longest / 2));
    int mixedPeak = 0;
    for (int16_t sample : mixed) mixedPeak = std::max(mixedPeak, std::abs(int{sample}));
    EXPECT_LT(mixedPeak, 32767);
    // However the three fall on each other in time, their peaks together stay below full scale.
    EXPECT_LT(voices[0].peak + voices[1].peak + voices[2].peak, 32767);
}

TEST_F(GeneratedMedia, ASecondRunWritesTheSameFilesAndNothingElse) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
        names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::set<std::string>(kAllFiles.begin(), kAllFiles.end()));

    const std::string again = Folder() + "-again";
    ASSERT_EQ(RunGenerator(again), 0);
    for (const std::string& name : kAllFiles) {
        const std::string first = ReadBytes(PathOf(name));
        EXPECT_FALSE(first.empty()) << name;
        EXPECT_EQ(first, ReadBytes(again + "/" + name)) << name;
    }
}

TEST(MediaGenerator, FailsWhenItCannotWrite) {
    ScopedTempFolder temp;
    const std::string blocker = temp.Path() + "/file";
    std::ofstream(blocker) << "x";
    EXPECT_NE(RunGenerator(blocker + "/media"), 0);
}

}  // namespace
