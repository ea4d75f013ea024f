#include "gfx2d/sprite_collision.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "collision_cases.h"
#include "gfx2d/renderer.h"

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

// The command over a sprite table whose masks are already made, so no GL is needed: the quick answer for
// boxes apart must agree with the whole test for every argument, the odd ones included.
TEST(TestSpriteCollision, QuickAnswerAgreesWithTheWholeTest) {
    auto renderer = std::make_unique<VavaDARazuruvo>();
    // Slot 0 and slot 1: solid 4 x 3 pictures in 4 x 4 textures; slot 2 stays empty.
    for (int slot = 0; slot < 2; ++slot) {
        renderer->sprites[slot] = {1, 0, 4, 4, 4, 3, 0, 0};
        renderer->collisionMasks[slot] = new uint8_t[16];
        for (int i = 0; i < 16; ++i) renderer->collisionMasks[slot][i] = i < 12 ? 255 : 0;
    }
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    const std::vector<CollisionCase> cases = {
        {"overlapping", 0, 0, 0, 1, 3, 2, 1},
        {"apart across", 0, 0, 0, 1, 10, 0, 0},
        {"apart down", 0, 0, 0, 1, 0, -10, 0},
        {"touching", 0, 0, 0, 1, 4, 0, 0},
        {"fractions truncated toward zero", 0, -0.9, 0, 1, 3.9, 2.5, 1},
        {"empty slot", 2, 0, 0, 1, 0, 0, 0},
        {"slot past the table", 65536, 0, 0, 1, 0, 0, 0},
        {"last slot, a fraction below the end", 65535.5, 0, 0, 1, 0, 0, 0},
        {"negative slot", -1, 0, 0, 1, 0, 0, 0},
        {"slot -0.5 is slot 0", -0.5, 0, 0, 1, 0, 0, 1},
        {"not-a-number slot is slot 0", kNaN, 0, 0, 1, 0, 0, 1},
        {"not-a-number position is 0", 0, kNaN, kNaN, 1, 2, 2, 1},
        // Past the 32-bit range positions saturate: far apart as numbers, on the same pixel as integers.
        {"both far right", 0, 3e9, 0, 1, 5e9, 0, 1},
        {"both far up", 0, 0, -3e9, 1, 0, -1e300, 1},
        {"far right against far left", 0, 1e300, 0, 1, -1e300, 0, 0},
        {"at the ends of the range", 0, 2147483647.0, 0, 1, -2147483648.0, 0, 0},
    };
    renderer2d = renderer.get();
    ExpectCollisions(cases);
    for (const CollisionCase& c : cases) {
        EXPECT_EQ(TestSpritePixels(c.first, c.x1, c.y1, c.second, c.x2, c.y2), c.result)
            << c.name << ", whole";
    }
    renderer2d = nullptr;
    EXPECT_EQ(TestSpriteCollision(0, 0, 0, 1, 0, 0), 0);  // no renderer
}

}  // namespace
