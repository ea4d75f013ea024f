#include "gfx2d/sprite_collision.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A mask laid out as a texture stores it: `stride` bytes a row, the picture's bottom row first, with
// padding to the right of and above the picture. `solid` lists picture pixels (x, y from the top-left).
struct MaskFixture {
    int32_t width, height, stride, textureHeight;
    std::vector<uint8_t> bytes;

    MaskFixture(int32_t w, int32_t h, int32_t s, int32_t th)
        : width(w), height(h), stride(s), textureHeight(th) {
        // The padding is solid: a mask read past the picture's rows or columns would show as a collision.
        bytes.assign(static_cast<size_t>(stride) * textureHeight, 255);
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) At(x, y) = 0;
        }
    }
    uint8_t& At(int32_t x, int32_t y) { return bytes[static_cast<size_t>(height - 1 - y) * stride + x]; }
    MaskFixture& Fill() {
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) At(x, y) = 255;
        }
        return *this;
    }
    PlacedMask Placed(int64_t x, int64_t y) const { return {bytes.data(), stride, x, y, width, height}; }
};

TEST(MasksCollide, BoxesAndSolidPixels) {
    MaskFixture block(4, 3, 8, 4);
    block.Fill();
    MaskFixture dot(1, 1, 2, 2);
    dot.At(0, 0) = 255;
    // Solid only at the picture's top-left; everything else of the picture transparent.
    MaskFixture corner(4, 3, 8, 4);
    corner.At(0, 0) = 1;
    // Solid at one pixel; under a block at (2, 0) it is the first overlap pixel of the last pass (odd
    // row, odd column).
    MaskFixture odd(4, 4, 4, 4);
    odd.At(3, 1) = 7;

    struct Case {
        const char* name;
        PlacedMask first, second;
        bool collide;
    };
    const std::vector<Case> cases = {
        {"overlapping blocks", block.Placed(0, 0), block.Placed(3, 2), true},
        {"touching side by side", block.Placed(0, 0), block.Placed(4, 0), false},
        {"touching one above the other", block.Placed(0, 0), block.Placed(0, 3), false},
        {"apart", block.Placed(0, 0), block.Placed(100, -100), false},
        {"dot on the solid corner", corner.Placed(10, 20), dot.Placed(10, 20), true},
        // The corner's bottom-left pixel is transparent: the rows of the mask are not taken upside down.
        {"dot on the bottom-left corner", corner.Placed(10, 20), dot.Placed(10, 22), false},
        {"dot on a transparent pixel", corner.Placed(10, 20), dot.Placed(11, 20), false},
        {"dot on the odd pixel", odd.Placed(-5, -5), dot.Placed(-2, -4), true},
        {"dot next to the odd pixel", odd.Placed(-5, -5), dot.Placed(-3, -4), false},
        {"block over the odd pixel", odd.Placed(0, 0), block.Placed(2, 0), true},
        {"no first mask", {nullptr, 8, 0, 0, 4, 3}, block.Placed(0, 0), false},
        {"no second mask", block.Placed(0, 0), {nullptr, 8, 0, 0, 4, 3}, false},
        // Positions at the ends of the 32-bit range add without wrapping.
        {"far right against far left", block.Placed(INT32_MAX, 0), block.Placed(INT32_MIN, 0), false},
        {"both at the far right", block.Placed(INT32_MAX - 1, INT32_MIN),
         block.Placed(INT32_MAX - 2, INT32_MIN + 1), true},
        {"at the far right, touching", block.Placed(INT32_MAX - 4, 0), block.Placed(INT32_MAX, 0), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MasksCollide(c.first, c.second), c.collide) << c.name;
        EXPECT_EQ(MasksCollide(c.second, c.first), c.collide) << c.name << ", swapped";
    }
}

TEST(MasksCollide, OverlapOfBoxes) {
    const PlacedMask a{nullptr, 8, 10, 20, 5, 4};
    const PlacedMask b{nullptr, 8, 12, 18, 10, 3};
    const Overlap area = OverlapOf(a, b);
    EXPECT_EQ(area.x, 12);
    EXPECT_EQ(area.y, 20);
    EXPECT_EQ(area.w, 3);
    EXPECT_EQ(area.h, 1);
    const Overlap touching = OverlapOf(a, {nullptr, 8, 15, 20, 3, 3});
    EXPECT_EQ(touching.w, 0);
}

}  // namespace
