#include <GL/gl.h>
#include <gtest/gtest.h>

#include "gfx2d/sprite_drawing.h"
#include "gfx2d/sprite_store.h"
#include "gl_test_support.h"

namespace {

void UploadSolidSprite(VavaDARazuruvo& renderer, int slot, Rgb c) {
    ImageBuffer image;
    ASSERT_TRUE(PrepareImage(image, 4, 4));
    for (int i = 0; i < 16; ++i) {
        uint8_t* p = image.pixels.get() + i * 4;
        p[0] = static_cast<uint8_t>(c.r), p[1] = static_cast<uint8_t>(c.g), p[2] = static_cast<uint8_t>(c.b);
        p[3] = 255;
    }
    ASSERT_TRUE(PutImageInSlot(renderer, slot, image, false));
}

// Repeated sprites of one slot skip rebinding its texture; texture state changed behind the renderer's
// back must still be noticed.
TEST(DrawSprite, RebindsWhenTheTextureStateChangedBehindItsBack) {
    RendererPtr renderer = MakeRenderer(32, 16);
    constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0};
    UploadSolidSprite(*renderer, 1, kRed);
    glClear(GL_COLOR_BUFFER_BIT);
    DrawSprite(1, 0, 0);
    UploadSolidSprite(*renderer, 2, kGreen);  // leaves slot 2's texture bound
    DrawSprite(1, 6, 0);
    glDisable(GL_TEXTURE_2D);
    DrawSprite(1, 12, 0);
    DrawSprite(1, 18, 0);
    for (int x : {1, 7, 13, 19}) EXPECT_EQ(ReadPixel(*renderer, x, 1), kRed) << x;
}

}  // namespace
