/*
 * Drives GrabSprite on a 64 × 48 GL renderer along two paths, picked by the alpha-bits argument. A
 * non-zero value keeps the copy on the GPU; 0 reads the pixels back. The tests check texture
 * sizing, rejected grabs, colour-key transparency, texture reuse, and that GL and screen state
 * survive the read-back probe. They also check that off-screen coordinates do no harm and that
 * copying the screen into a background set round-trips. The fixture gives each test a freshly
 * reset frame state and a cleared back buffer.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gfx2d/primitives.h"
#include "gfx2d/screen_grabs.h"
#include "gfx2d/sprite_drawing.h"
#include "gfx2d/sprite_store.h"
#include "gfx2d/viewport.h"
#include "gl_test_support.h"

namespace {

// Background drawn behind a grabbed sprite, so transparent pixels read back as this grey.
constexpr uint32_t kGrey = 0x808080;
constexpr Rgb kGreyRgb{0x80, 0x80, 0x80};

// One grab path: a label for failure messages and the alpha-bits value passed to GrabSprite.
struct GrabPath {
    const char* name;
    int32_t alphaBits;
};
// The copy stays on the GPU with destination alpha; the read-back finds keyed pixels itself.
constexpr GrabPath kPaths[] = {{"copy", 8}, {"read-back", 0}};

// The pixels of a w × h area, row by row.
std::vector<Rgb> ReadArea(const VavaDARazuruvo& renderer, int x, int y, int w, int h) {
    // Row-major, so pixel (i, j) of the area sits at index j * w + i.
    std::vector<Rgb> pixels;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) pixels.push_back(ReadPixel(renderer, x + i, y + j));
    return pixels;
}

// Red and blue halves, white corners, and a square in the sprite colour key at (5, 4) of the area.
void DrawPattern(VavaDARazuruvo& renderer, int x, int y, int w, int h) {
    // w / 2 and w - w / 2 together cover the whole width even when w is odd.
    DrawRect(renderer, x, y, w / 2, h, 0x0000FF);
    DrawRect(renderer, x + w / 2, y, w - w / 2, h, 0xFF0000);
    DrawPoint(renderer, x, y, 0xFFFFFF);
    DrawPoint(renderer, x + w - 1, y + h - 1, 0xFFFFFF);
    // The key square covers columns 5 to 8 and rows 4 to 7 of the area, the range blanked to grey
    // in the drawing-back test.
    DrawRect(renderer, x + 5, y + 4, 4, 4, renderer.spriteColourKey);
}

class ScreenGrabs : public ::testing::Test {
  protected:
    void SetUp() override {
        renderer = MakeRenderer(64, 48);
        // Clears state left from renderer construction before each test draws.
        renderer->ResetFrameState();
        glClear(GL_COLOR_BUFFER_BIT);
    }
    RendererPtr renderer;
};

TEST_F(ScreenGrabs, TextureSidesArePowersOfTwoOfAtLeast32AndBadGrabsChangeNothing) {
    struct Case {
        int32_t slot, w, h;
        int16_t textureWidth, textureHeight;  // -1: the slot stays empty
    };
    // One past the GL limit, so the grab must be refused, not clamped.
    const int32_t tooLarge = MaxTextureSize() + 1;
    for (const GrabPath& path : kPaths) {
        // Each side rounds up to a power of two of at least 32: 20 × 40 gives 32 × 64, 100 × 10
        // gives 128 × 32, and 1 × 1 gives 32 × 32. Zero or negative sizes, oversize grabs and
        // out-of-range slots leave the slot empty.
        for (const Case& c : std::vector<Case>{{1, 20, 40, 32, 64},
                                               {1, 100, 10, 128, 32},
                                               {2, 1, 1, 32, 32},
                                               {3, 0, 10, -1, -1},
                                               {3, 10, -4, -1, -1},
                                               {3, tooLarge, 10, -1, -1},
                                               {-1, 10, 10, -1, -1},
                                               {kSpriteSlotCount, 10, 10, -1, -1}}) {
            GrabSprite(*renderer, c.slot, 0, 0, c.w, c.h, path.alphaBits);
            if (c.slot < 0 || c.slot >= kSpriteSlotCount) continue;
            const SpriteRecord& sprite = renderer->sprites[c.slot];
            EXPECT_EQ(sprite.textureWidth, c.textureWidth) << path.name << " " << c.w << "x" << c.h;
            EXPECT_EQ(sprite.textureHeight, c.textureHeight) << path.name << " " << c.w << "x" << c.h;
            EXPECT_EQ(sprite.width, c.textureWidth < 0 ? 0 : c.w);
            EXPECT_EQ(sprite.height, c.textureWidth < 0 ? 0 : c.h);
            EXPECT_EQ(sprite.texture != 0, c.textureWidth > 0);
        }
        EXPECT_EQ(renderer->sprites[kSpriteSlotCount - 1].texture, 0u);
        // Emptied so the next path starts from free slots rather than reusing textures from this
        // one.
        for (int32_t slot = 1; slot <= 3; ++slot) renderer->FreeSprite(slot);
    }
}

TEST_F(ScreenGrabs, GrabbedPixelsDrawBackAsTheyWereWithTheKeyTransparent) {
    constexpr int kX = 5, kY = 6, kW = 20, kH = 40;
    for (const GrabPath& path : kPaths) {
        glClear(GL_COLOR_BUFFER_BIT);
        DrawPattern(*renderer, kX, kY, kW, kH);
        std::vector<Rgb> expected = ReadArea(*renderer, kX, kY, kW, kH);
        GrabSprite(*renderer, 1, kX, kY, kW, kH, path.alphaBits);
        // The key shows the grey behind the sprite where it is transparent: always on the read-back path,
        // on the copy path when the frame buffer keeps the alpha the key was drawn with.
        if (path.alphaBits == 0 || FrameBufferAlphaBits(*renderer) > 0) {
            // The expected pixels are blanked to grey over the 4 × 4 key square; indices use the
            // row-major layout from ReadArea.
            for (int j = 4; j < 8; ++j)
                for (int i = 5; i < 9; ++i) expected[j * kW + i] = kGreyRgb;
        }

        // Grey over the whole screen, so transparent and undrawn pixels alike read back as grey.
        DrawRect(*renderer, 0, 0, 64, 48, kGrey);
        DrawSprite(1, 30, 4);
        EXPECT_EQ(ReadArea(*renderer, 30, 4, kW, kH), expected) << path.name;
        // The pixels just left and right of the sprite stay grey: only the 20-pixel-wide picture
        // is drawn, not the rest of its 32-wide texture.
        EXPECT_EQ(ReadPixel(*renderer, 29, 4), kGreyRgb) << path.name;
        EXPECT_EQ(ReadPixel(*renderer, 30 + kW, 4), kGreyRgb) << path.name;
        renderer->FreeSprite(1);
    }
}

TEST_F(ScreenGrabs, AGrabOfTheSameSizeReusesTheTextureAndDropsStaleCopies) {
    for (const GrabPath& path : kPaths) {
        GrabSprite(*renderer, 4, 0, 0, 20, 20, path.alphaBits);
        SpriteRecord& sprite = renderer->sprites[4];
        const uint32_t first = sprite.texture;
        sprite.frameWidth = 10;
        renderer->collisionMasks[4] = new uint8_t[32 * 32]();
        // A bare texture name stands in the mipmapped slot so the test can see it dropped.
        glGenTextures(1, &sprite.mipmappedTexture);

        GrabSprite(*renderer, 4, 0, 0, 30, 17, path.alphaBits);  // still 32 × 32
        EXPECT_EQ(sprite.texture, first) << path.name;
        EXPECT_EQ(sprite.width, 30);
        EXPECT_EQ(sprite.frameWidth, 10) << "the frame size is kept";
        EXPECT_EQ(sprite.mipmappedTexture, 0u) << "a mipmapped copy of the old picture is dropped";
        EXPECT_EQ(renderer->collisionMasks[4], nullptr) << "so is the old collision mask";

        // A width of 33 needs a 64-wide texture, so the old 32-wide texture is deleted rather than
        // reused.
        GrabSprite(*renderer, 4, 0, 0, 33, 17, path.alphaBits);
        EXPECT_EQ(sprite.textureWidth, 64);
        EXPECT_FALSE(glIsTexture(first)) << path.name;
        renderer->FreeSprite(4);
    }
}

TEST_F(ScreenGrabs, ReadBackUnderAViewportAndAnAlphaModeLeavesTheScreenAlone) {
    // Viewports the key probe must not depend on: inside the window, at its right edge, and too small to
    // hold the probe's pixel.
    struct Viewport {
        int32_t x, y, w, h;
    };
    for (const Viewport& v : std::vector<Viewport>{{10, 8, 40, 30}, {62, 0, 40, 40}, {0, 46, 2, 2}}) {
        renderer->SetupProjection(0, 0, 0, 0);
        DrawRect(*renderer, 0, 0, 64, 48, 0x204060);
        // The key square sits at the grab's top-left, covering its pixels 0 to 7 in each
        // direction. So pixel (3, 3) of the drawn-back sprite is transparent and (8, 8) is the
        // dark background.
        DrawRect(*renderer, 10, 8, 8, 8, renderer->spriteColourKey);
        const std::vector<Rgb> before = ReadArea(*renderer, 0, 0, 64, 48);
        renderer->SetupProjection(v.x, v.y, v.w, v.h);
        // Blending and a colour factor are switched on to show the grab leaves them as it found
        // them.
        SetAlphaMode(0.5);

        // Alpha bits of 0 take the read-back path, the one that probes the screen to find keyed
        // pixels.
        GrabSprite(*renderer, 1, 10, 8, 16, 16, 0);
        EXPECT_EQ(ReadArea(*renderer, 0, 0, 64, 48), before) << "the key probe puts its pixel back";
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        EXPECT_EQ(renderer->colourFactor, 0.5f);

        // Drawn back opaque, the keyed square lets the background through, the rest is the grab.
        SetAlphaMode(0);
        renderer->SetupProjection(0, 0, 0, 0);
        DrawRect(*renderer, 0, 0, 64, 48, kGrey);
        DrawSprite(1, 0, 0);
        EXPECT_EQ(ReadPixel(*renderer, 3, 3), kGreyRgb) << "viewport at " << v.x << "," << v.y;
        // The packed colour 0x204060 reads back as Rgb{0x60, 0x40, 0x20}, its low byte being red.
        EXPECT_EQ(ReadPixel(*renderer, 8, 8), (Rgb{0x60, 0x40, 0x20})) << "viewport at " << v.x << "," << v.y;
    }
}

TEST_F(ScreenGrabs, FarOffRectanglesAndViewportsAreHarmless) {
    DrawRect(*renderer, 0, 0, 64, 48, 0x204060);
    const std::vector<Rgb> before = ReadArea(*renderer, 0, 0, 64, 48);
    // Extreme and NaN coordinates pass through TruncateToInt for the grab and straight into
    // SetViewport.
    const double far[] = {-1e300, -2147483648.0, 2147483647.0, 1e300, std::nan("")};
    for (const GrabPath& path : kPaths) {
        for (const double x : far) {
            for (const double y : far) {
                GrabSprite(*renderer, 1, TruncateToInt(x), TruncateToInt(y), 10, 10, path.alphaBits);
                // A grab of an area far off screen still records the requested 10 × 10 size.
                EXPECT_EQ(renderer->sprites[1].width, 10) << path.name;
                SetViewport(x, y, 10, 10);
                SetViewport(0, 0, x, y);
            }
        }
    }
    SetViewport(0, 0, 0, 0);
    // Neither the far-off grabs nor the extreme viewports drew anything on the screen.
    EXPECT_EQ(ReadArea(*renderer, 0, 0, 64, 48), before);
}

TEST_F(ScreenGrabs, TheScreenCopiedToASetDrawsBackUnchanged) {
    DrawPattern(*renderer, 0, 0, 64, 48);
    // A lone point in the top-right corner, so a flipped or mirrored copy would not match.
    DrawPoint(*renderer, 63, 0, 0x00FF00);
    const std::vector<Rgb> screen = ReadArea(*renderer, 0, 0, 64, 48);
    CopyScreenToSet(*renderer, 3);
    const BackgroundSet& set = renderer->backgroundSets[3];
    EXPECT_EQ(set.tilesAcross, 1);
    EXPECT_EQ(set.tilesDown, 1);
    // The whole 64 × 48 screen fits in one tile.
    EXPECT_EQ(set.tileWidth[0][0], 64);
    EXPECT_EQ(set.tileHeight[0][0], 48);
    const int32_t tile = set.tileTexture[0][0];

    glClear(GL_COLOR_BUFFER_BIT);
    renderer->DrawBackgroundSet(3);
    EXPECT_EQ(ReadArea(*renderer, 0, 0, 64, 48), screen);

    CopyScreenToSet(*renderer, 3);
    // Copying again at the same size keeps the tile's texture rather than making a new one.
    EXPECT_EQ(set.tileTexture[0][0], tile) << "a tile of the right size is reused";

    GrabBackground();
    // GrabBackground copies into set 0.
    EXPECT_EQ(renderer->backgroundSets[0].tilesAcross, 1);
    CopyScreenToSet(*renderer, kBackgroundSetCount);  // out of range: nothing
}

}  // namespace
