#include "gfx2d/texture_pixels.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Texel = std::array<int, 4>;

Texel TexelAt(const std::vector<uint8_t>& pixels, int width, int column, int row) {
    const uint8_t* p = pixels.data() + (row * width + column) * 4;
    return {p[0], p[1], p[2], p[3]};
}

void SetTexel(std::vector<uint8_t>& pixels, int width, int column, int row, Texel value) {
    for (int channel = 0; channel < 4; ++channel) {
        pixels[(row * width + column) * 4 + channel] = static_cast<uint8_t>(value[channel]);
    }
}

// A picture whose pixel (x, y) is (x, y, 10 · x + y, 255), so every copied pixel shows where it came from.
ImageBuffer NumberedPicture(int width, int height) {
    ImageBuffer image;
    EXPECT_TRUE(PrepareImage(image, width, height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = image.Pixel(x, y);
            p[0] = static_cast<uint8_t>(x), p[1] = static_cast<uint8_t>(y),
            p[2] = static_cast<uint8_t>(10 * x + y);
            p[3] = 255;
        }
    }
    return image;
}

TEST(TexturePixels, TextureSideIsThePowerOfTwoFromTwo) {
    for (auto [size, side] : std::vector<std::array<int32_t, 2>>{
             {0, 2}, {1, 2}, {2, 2}, {3, 4}, {64, 64}, {65, 128}, {512, 512}, {16384, 16384}}) {
        EXPECT_EQ(TextureSide(size), side) << "size " << size;
    }
}

TEST(TexturePixels, PadToTextureStoresTheAreaUpsideDownWithTransparentPadding) {
    const ImageBuffer image = NumberedPicture(5, 4);
    struct Case {
        int x, y, w, h, textureWidth, textureHeight;
    };
    for (const Case& c : std::vector<Case>{{0, 0, 5, 4, 8, 4}, {1, 2, 3, 2, 4, 2}, {-2, 3, 4, 3, 4, 4}}) {
        const std::vector<uint8_t> texture =
            PadToTexture(image, c.x, c.y, c.w, c.h, c.textureWidth, c.textureHeight);
        ASSERT_EQ(texture.size(), static_cast<size_t>(c.textureWidth * c.textureHeight * 4));
        for (int row = 0; row < c.textureHeight; ++row) {
            for (int column = 0; column < c.textureWidth; ++column) {
                // Texture row 0 holds the area's bottom row.
                const int px = c.x + column;
                const int py = c.y + (c.h - 1 - row);
                const bool inside =
                    column < c.w && row < c.h && px >= 0 && px < image.width && py >= 0 && py < image.height;
                const Texel expected = inside ? Texel{px, py, 10 * px + py, 255} : Texel{0, 0, 0, 0};
                EXPECT_EQ(TexelAt(texture, c.textureWidth, column, row), expected)
                    << "area at " << c.x << "," << c.y << ", texel " << column << "," << row;
            }
        }
    }
}

TEST(TexturePixels, BleedingAveragesOpaqueNeighboursInsideTheOuterRing) {
    // 5 × 5: the inner 3 × 3 may lend colour, the outer ring never does.
    constexpr int kSide = 5;
    std::vector<uint8_t> pixels(kSide * kSide * 4, 0);
    for (int row = 0; row < kSide; ++row) {
        for (int column = 0; column < kSide; ++column)
            SetTexel(pixels, kSide, column, row, {250, 250, 250, 255});
    }
    // A transparent pixel at (1, 1) keeps opaque inner neighbours (2, 1), (1, 2), (2, 2) with these colours;
    // its other five neighbours lie on the ring.
    SetTexel(pixels, kSide, 1, 1, {99, 99, 99, 0});
    SetTexel(pixels, kSide, 2, 1, {10, 20, 30, 255});
    SetTexel(pixels, kSide, 1, 2, {20, 30, 40, 255});
    SetTexel(pixels, kSide, 2, 2, {31, 0, 0, 255});
    // A transparent inner neighbour of (3, 3) does not count: it is itself transparent.
    SetTexel(pixels, kSide, 3, 3, {1, 1, 1, 0});
    SetTexel(pixels, kSide, 3, 2, {0, 0, 0, 0});
    // A transparent corner whose only inner neighbour (1, 1) is transparent: no neighbour counts, so black.
    SetTexel(pixels, kSide, 0, 0, {77, 77, 77, 0});

    BleedIntoTransparentPixels(pixels.data(), kSide, kSide);
    // Truncated averages: 61 / 3, 50 / 3, 70 / 3.
    EXPECT_EQ(TexelAt(pixels, kSide, 1, 1), (Texel{20, 16, 23, 0}));
    // (3, 3): inner opaque neighbours (2, 2) and (2, 3); (3, 2) is transparent.
    EXPECT_EQ(TexelAt(pixels, kSide, 3, 3), (Texel{(31 + 250) / 2, 250 / 2, 250 / 2, 0}));
    EXPECT_EQ(TexelAt(pixels, kSide, 0, 0), (Texel{0, 0, 0, 0}));
    // Opaque pixels are not touched.
    EXPECT_EQ(TexelAt(pixels, kSide, 2, 1), (Texel{10, 20, 30, 255}));
}

TEST(TexturePixels, NormalMapFollowsTheHeightSlopes) {
    // 3 × 3 height fields in the blue bytes; neighbours wrap, so the middle pixel sees both ramps fully.
    struct Case {
        const char* name;
        int heights[3][3];  // [row][column]
        int column, row;
        Texel expected;
    };
    const std::vector<Case> cases = {
        {"flat", {{40, 40, 40}, {40, 40, 40}, {40, 40, 40}}, 1, 1, {127, 127, 255, 77}},
        // Rising to the right: the normal leans left (red below the middle).
        {"ramp in x", {{0, 51, 102}, {0, 51, 102}, {0, 51, 102}}, 1, 1, {19, 127, 195, 77}},
        // Wrapping at the left edge: column -1 is column 2.
        {"ramp in x, left edge", {{0, 51, 102}, {0, 51, 102}, {0, 51, 102}}, 0, 1, {207, 127, 227, 77}},
        // Rising with the row number (towards the picture's top): green above the middle.
        {"ramp in rows", {{0, 0, 0}, {51, 51, 51}, {102, 102, 102}}, 1, 1, {127, 235, 195, 77}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> pixels(3 * 3 * 4);
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column)
                SetTexel(pixels, 3, column, row, {200, 100, c.heights[row][column], 77});
        }
        ConvertToNormalMap(pixels.data(), 3, 3);
        EXPECT_EQ(TexelAt(pixels, 3, c.column, c.row), c.expected) << c.name;
    }
}

TEST(TexturePixels, MipLevelsHalveDownToOnePixel) {
    // 4 × 2 → 2 × 1 → 1 × 1, each pixel the rounded average of the block it covers.
    std::vector<uint8_t> pixels(4 * 2 * 4);
    const int reds[2][4] = {{0, 10, 100, 101}, {20, 31, 200, 255}};
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 4; ++column)
            SetTexel(pixels, 4, column, row, {reds[row][column], 0, 0, 255});
    }
    int32_t width = 4, height = 2;
    HalveMipLevel(pixels.data(), width, height);
    ASSERT_EQ(width, 2);
    ASSERT_EQ(height, 1);
    EXPECT_EQ(TexelAt(pixels, 2, 0, 0), (Texel{15, 0, 0, 255}));   // 61 / 4 rounded
    EXPECT_EQ(TexelAt(pixels, 2, 1, 0), (Texel{164, 0, 0, 255}));  // 656 / 4
    HalveMipLevel(pixels.data(), width, height);
    ASSERT_EQ(width, 1);
    ASSERT_EQ(height, 1);
    EXPECT_EQ(TexelAt(pixels, 1, 0, 0), (Texel{90, 0, 0, 255}));  // (15 + 164) / 2 rounded
    // A 1 × 1 level stays as it is.
    HalveMipLevel(pixels.data(), width, height);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 1);
    EXPECT_EQ(TexelAt(pixels, 1, 0, 0), (Texel{90, 0, 0, 255}));
}

}  // namespace
