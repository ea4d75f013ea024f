/*
 * Checks renderer state that needs no GL context, plus three pure helpers. FreeSprite empties a
 * sprite slot but keeps its frame size. The global commands act through the renderer2d pointer and
 * do nothing when it is null. SetFrameRate turns frames per second into a period in milliseconds.
 * The helpers tell a software rasteriser by its name and list multisample counts to try, halving
 * each time.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "gfx2d/renderer.h"
#include "gfx2d/renderer_commands.h"
#include "gfx2d/renderer_window.h"

namespace {

TEST(RendererConstruction, FreeSpriteEmptiesTheSlotButKeepsTheFrameSize) {
    // Built without a window or GL context, so only the sprite table and collision masks are
    // exercised.
    auto renderer = std::make_unique<VavaDARazuruvo>();
    SpriteRecord& sprite = renderer->sprites[7];
    sprite = {.texture = 11,
              .mipmappedTexture = 12,
              .textureWidth = 64,
              .textureHeight = 32,
              .width = 50,
              .height = 20,
              .frameWidth = 10,
              .frameHeight = 20};
    renderer->collisionMasks[7] = new uint8_t[64 * 32]();  // the leak checker sees it if it is not freed

    renderer->FreeSprite(7);
    EXPECT_EQ(sprite.texture, 0u);
    EXPECT_EQ(sprite.mipmappedTexture, 0u);
    // A texture size of -1 marks the slot as empty, unlike a width of 0.
    EXPECT_EQ(sprite.textureWidth, -1);
    EXPECT_EQ(sprite.textureHeight, -1);
    EXPECT_EQ(sprite.width, 0);
    EXPECT_EQ(sprite.height, 0);
    // The frame size outlives the picture, so a later grab or load into this slot keeps slicing
    // frames the same way.
    EXPECT_EQ(sprite.frameWidth, 10);
    EXPECT_EQ(sprite.frameHeight, 20);
    EXPECT_EQ(renderer->collisionMasks[7], nullptr);

    // Slots outside the table are ignored rather than written past its end.
    renderer->FreeSprite(-1);
    renderer->FreeSprite(kSpriteSlotCount);
}

TEST(RendererCommands, SetFrameRateSetsThePeriod) {
    auto renderer = std::make_unique<VavaDARazuruvo>();
    // SetFrameRate, GetScreenSize and IsFullScreen reach the renderer only through this global.
    renderer2d = renderer.get();
    struct Case {
        RtNumber fps;
        double period;
    };
    // The rate is truncated to a whole number first: 30.9 gives 1000 / 30. Zero, negative and NaN
    // rates all give a 2 ms period. A rate past the int32 range is clamped, so 1e12 gives 1000 /
    // INT32_MAX.
    for (const Case& c : std::vector<Case>{{60, 1000.0 / 60},
                                           {30.9, 1000.0 / 30},
                                           {0, 2.0},
                                           {-25, 2.0},
                                           {std::numeric_limits<double>::quiet_NaN(), 2.0},
                                           {1e12, 1000.0 / INT32_MAX}}) {
        SetFrameRate(c.fps);
        EXPECT_DOUBLE_EQ(renderer->framePeriod, c.period) << "fps " << c.fps;
    }
    renderer->width = 640;
    renderer->height = 480;
    renderer->fullScreen = 1;
    RtNumber w = 0, h = 0;
    GetScreenSize(w, h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_EQ(IsFullScreen(), 1);
    // Reset so the global does not outlive the renderer freed when the unique_ptr leaves scope.
    renderer2d = nullptr;
}

TEST(RendererCommands, AreHarmlessBeforeStartUp) {
    renderer2d = nullptr;
    RtNumber w = 5, h = 5;
    GetScreenSize(w, h);
    // With no renderer both outputs are overwritten with 0 rather than left at 5.
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(IsFullScreen(), 0);
    SetFrameRate(60);
    ClearScreen();
}

TEST(SoftwareRendererName, NamesMesaSoftwareRasterisers) {
    struct Case {
        const char* name;
        bool software;
    };
    for (const Case& c : std::vector<Case>{{"llvmpipe (LLVM 15.0.6, 256 bits)", true},
                                           {"softpipe", true},
                                           {"Software Rasterizer", true},
                                           {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                                           {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)", false},
                                           {"", false}}) {
        // Only Mesa's software rasterisers count. A hardware driver name that mentions Mesa or
        // LLVM does not, and neither does an empty name.
        EXPECT_EQ(IsSoftwareRendererName(c.name), c.software) << c.name;
    }
}

TEST(MultisampleTries, HalveDownToOne) {
    struct Case {
        int32_t samples;
        std::vector<int32_t> tries;
    };
    // Integer halving: 6 gives 6, 3, 1 because 3 / 2 is 1. A count below 1 gives no tries at all.
    for (const Case& c : std::vector<Case>{{8, {8, 4, 2, 1}}, {6, {6, 3, 1}}, {1, {1}}, {0, {}}, {-4, {}}}) {
        EXPECT_EQ(MultisampleTries(c.samples), c.tries) << "samples " << c.samples;
    }
}

}  // namespace
