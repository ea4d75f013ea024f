// Pictures decoded ahead on a worker thread: the same pictures, times and sound as the decoder gives on
// its own, across rewinds at the end and in the middle, and a reader stopped or destroyed at any point.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "media_clips.h"
#include "platform/clock.h"
#include "platform/video_decoder.h"
#include "platform/video_read_ahead.h"
#include "support/temp_folder.h"

namespace {

constexpr int kPictures = 12;

struct Shown {
    double timeMs;
    std::vector<uint8_t> pixels;
    bool operator==(const Shown&) const = default;
};

// Moving pictures, every one different, with a sound track.
std::string MakeMovingClip(const ScopedTempFolder& temp) {
    const std::string path = temp.Path() + "/moving.avi";
    const bool made = RunFfmpeg(
        "-f lavfi -i testsrc=size=48x32:rate=10:duration=1.2 -f lavfi -i "
        "sine=frequency=440:duration=1.2 -c:v mpeg4 -q:v 2 -pix_fmt yuv420p "
        "-c:a pcm_s16le -shortest",
        path);
    return made ? path : "";
}

std::unique_ptr<platform::VideoDecoder> OpenClip(const std::string& path) {
    return platform::VideoDecoder::Open(path, 22050, 2, platform::PixelOrder::Bgra);
}

// Up to `count` pictures of the reader or decoder, and the sound given along with them.
template <typename Reader>
std::vector<Shown> Read(Reader& reader, size_t& soundSamples, int count = kPictures * 2) {
    std::vector<Shown> shown;
    platform::VideoPicture picture;
    for (int i = 0; i < count; ++i) {
        const bool more = reader.NextPicture(picture);
        soundSamples += reader.Sound().size();
        reader.Sound().clear();
        if (!more) break;
        const size_t bytes = static_cast<size_t>(picture.width) * picture.height * 4;
        shown.push_back({picture.timeMs, std::vector<uint8_t>(picture.pixels, picture.pixels + bytes)});
    }
    return shown;
}

class VideoReadAheadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        path = MakeMovingClip(temp);
        ASSERT_FALSE(path.empty());
        const auto decoder = OpenClip(path);
        ASSERT_TRUE(decoder);
        alone = Read(*decoder, aloneSound[0]);
        ASSERT_EQ(alone.size(), static_cast<size_t>(kPictures));
        ASSERT_NE(alone[0].pixels, alone[1].pixels);
        ASSERT_TRUE(decoder->Rewind());
        ASSERT_EQ(Read(*decoder, aloneSound[1]), alone);
    }

    ScopedTempFolder temp;
    std::string path;
    std::vector<Shown> alone;   // what the decoder gives on its own
    size_t aloneSound[2] = {};  // in the first pass and in one after a rewind
};

TEST_F(VideoReadAheadTest, GivesWhatTheDecoderGivesAcrossRewinds) {
    const auto decoder = OpenClip(path);
    ASSERT_TRUE(decoder);
    platform::VideoReadAhead reader(*decoder);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        size_t sound = 0;
        EXPECT_EQ(Read(reader, sound), alone);
        EXPECT_EQ(sound, aloneSound[pass]);
        platform::VideoPicture picture;
        EXPECT_FALSE(reader.NextPicture(picture));  // the end stays the end
        EXPECT_TRUE(reader.Sound().empty());
        ASSERT_TRUE(reader.Rewind());
    }
    // A rewind in the middle, with pictures read ahead, drops them and starts again.
    size_t sound = 0;
    ASSERT_EQ(Read(reader, sound, 3).size(), 3u);
    platform::SleepMs(50);
    ASSERT_TRUE(reader.Rewind());
    EXPECT_EQ(Read(reader, sound), alone);
}

TEST_F(VideoReadAheadTest, StopsAtAnyPointWithoutHangingOrLeaking) {
    // Destroyed before reading, with its slots full, and in the middle of the movie.
    for (const int read : {0, 1, 5}) {
        SCOPED_TRACE(read);
        const auto decoder = OpenClip(path);
        ASSERT_TRUE(decoder);
        platform::VideoReadAhead reader(*decoder);
        size_t sound = 0;
        EXPECT_EQ(Read(reader, sound, read).size(), static_cast<size_t>(read));
        platform::SleepMs(30);
    }
    // Stopped ahead of destruction, it reads as ended, and the decoder can be used again.
    const auto decoder = OpenClip(path);
    ASSERT_TRUE(decoder);
    platform::VideoReadAhead reader(*decoder);
    size_t sound = 0;
    ASSERT_EQ(Read(reader, sound, 2).size(), 2u);
    reader.Stop();
    platform::VideoPicture picture;
    EXPECT_FALSE(reader.NextPicture(picture));
    EXPECT_FALSE(reader.Rewind());
    ASSERT_TRUE(decoder->Rewind());
    EXPECT_EQ(Read(*decoder, sound), alone);
}

}  // namespace
