// Movie pictures on the window: an unscaled picture lands pixel for pixel, in the right channel order and
// the right way up, whether it is copied or drawn; a scaled one is drawn filtered; the rest is black.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gfx2d/gl_test_support.h"
#include "gfx2d/video_frame.h"

namespace {

constexpr int kPictureWidth = 40;
constexpr int kPictureHeight = 30;

// Every pixel different, and no channel equal to another, so a swapped channel or a mirrored row shows.
Rgb PictureColour(int x, int y) { return {x * 6 + 3, y * 8 + 1, 250 - x * 2 - y * 3}; }

std::vector<uint8_t> BgraPicture() {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < kPictureWidth; ++x) {
            const Rgb c = PictureColour(x, y);
            pixels.insert(pixels.end(), {static_cast<uint8_t>(c.b), static_cast<uint8_t>(c.g),
                                         static_cast<uint8_t>(c.r), 255});
        }
    }
    return pixels;
}

TEST(VideoFrameTest, AnUnscaledPictureLandsPixelForPixelCopiedOrDrawn) {
    const RendererPtr renderer = MakeRenderer(100, 80);
    ASSERT_TRUE(renderer);
    BeginVideoFrames(*renderer);
    const std::vector<uint8_t> picture = BgraPicture();
    constexpr int kLeft = 13, kTop = 21;
    for (const bool copyUnusable : {false, true}) {
        SCOPED_TRACE(copyUnusable ? "drawn" : "copied");
        VideoFrameTexture texture;
        texture.copyUnusable = copyUnusable;
        // Shown twice: the second picture replaces the first in a texture made once.
        for (int pass = 0; pass < 2; ++pass) {
            ASSERT_TRUE(ShowVideoFrame(*renderer, texture, picture.data(), kPictureWidth, kPictureHeight,
                                       kLeft, kTop, kPictureWidth, kPictureHeight));
        }
        int wrong = 0;
        for (int y = 0; y < kPictureHeight; ++y) {
            for (int x = 0; x < kPictureWidth; ++x) {
                const Rgb got = ReadPixel(*renderer, kLeft + x, kTop + y);
                if (got != PictureColour(x, y) && ++wrong <= 3) {
                    ADD_FAILURE() << "at " << x << "," << y << ": " << got.r << " " << got.g << " " << got.b;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
        for (const auto& [x, y] : {std::pair{kLeft - 1, kTop},
                                   {kLeft, kTop - 1},
                                   {kLeft + kPictureWidth, kTop},
                                   {kLeft, kTop + kPictureHeight},
                                   {0, 0},
                                   {99, 79}}) {
            EXPECT_EQ(ReadPixel(*renderer, x, y), (Rgb{0, 0, 0})) << x << "," << y;
        }
        ReleaseVideoFrameTexture(texture);
    }
}

TEST(VideoFrameTest, AScaledPictureFillsItsRectangle) {
    const RendererPtr renderer = MakeRenderer(80, 60);
    ASSERT_TRUE(renderer);
    BeginVideoFrames(*renderer);
    const std::vector<uint8_t> picture = BgraPicture();
    VideoFrameTexture texture;
    ASSERT_TRUE(
        ShowVideoFrame(*renderer, texture, picture.data(), kPictureWidth, kPictureHeight, 0, 0, 80, 60));
    // Twice the size: the centre of each 2 × 2 block is the picture's pixel, filtered only at its edges.
    for (const auto& [x, y] : {std::pair{5, 5}, {20, 15}, {39, 29}, {0, 29}, {39, 0}}) {
        const Rgb want = PictureColour(x, y);
        const Rgb got = ReadPixel(*renderer, 2 * x, 2 * y);
        EXPECT_NEAR(got.r, want.r, 6) << x << "," << y;
        EXPECT_NEAR(got.g, want.g, 8) << x << "," << y;
        EXPECT_NEAR(got.b, want.b, 6) << x << "," << y;
    }
    ReleaseVideoFrameTexture(texture);
    EXPECT_FALSE(ShowVideoFrame(*renderer, texture, nullptr, kPictureWidth, kPictureHeight, 0, 0, 80, 60));
    EXPECT_FALSE(ShowVideoFrame(*renderer, texture, picture.data(), 0, kPictureHeight, 0, 0, 80, 60));
}

}  // namespace
