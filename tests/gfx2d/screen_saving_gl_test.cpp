/*
 * Tests SaveScreen and SaveSprite against files parsed back from a temporary folder. A name ending
 * in PNG, upper case included, is written as RGBA PNG; other names, one with no extension
 * included, as 24-bit BMP. The back buffer is written top row first, and the sprite colour key
 * becomes alpha 0 in a PNG. Both calls return 1 on success and 0 on failure. They return 0 without
 * creating a file when the folder is missing, the slot is empty or out of range, or there is no
 * renderer.
 */
#include "gfx2d/screen_saving.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gfx2d/sprite_store.h"
#include "gl_test_support.h"
#include "support/temp_folder.h"
#include "written_picture.h"

namespace {

// Fills a rectangle of the back buffer (top-left origin) with a colour.
void Paint(const VavaDARazuruvo& renderer, int x, int y, int w, int h, Rgb c) {
    glEnable(GL_SCISSOR_TEST);
    // GL scissor rectangles start at the bottom-left, so y is flipped. For example, height 23 with
    // y = 20 and h = 1 gives 2.
    glScissor(x, renderer.height - y - h, w, h);
    glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    // The clear colour goes back to black, so later glClear calls and unpainted pixels read as
    // black.
    glClearColor(0, 0, 0, 1);
}

// Pictures are compared as RGBA, so expected RGB colours get full alpha.
Rgba Opaque(Rgb c) { return {c.r, c.g, c.b, 255}; }

TEST(SaveScreen, WritesTheBackBufferTopRowFirstInEitherFormat) {
    ScopedTempFolder folder;
    RendererPtr renderer = MakeRenderer(37, 23);  // odd width: BMP rows need padding
    glClear(GL_COLOR_BUFFER_BIT);
    Paint(*renderer, 0, 0, 1, 1, {255, 0, 0});
    Paint(*renderer, 36, 22, 1, 1, {0, 255, 0});
    Paint(*renderer, 10, 5, 4, 3, {20, 40, 60});
    Paint(*renderer, 2, 20, 1, 1, {255, 0, 128});  // the sprite colour key

    // A name with no extension is parsed as BMP below, so BMP is the fallback format.
    for (const char* name : {"shot.bmp", "shot.PNG", "shot"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(SaveScreen((folder.Path() + "/" + name).c_str()), 1);
        const std::string bytes = folder.Read(name);
        const bool png = std::string(name) == "shot.PNG";
        const WrittenPicture picture = png ? ParsePngRgba(bytes) : ParseBmp24(bytes);
        ASSERT_EQ(picture.width, 37);
        ASSERT_EQ(picture.height, 23);
        EXPECT_EQ(picture.At(0, 0), Opaque({255, 0, 0}));
        EXPECT_EQ(picture.At(36, 22), Opaque({0, 255, 0}));
        // The pixel next to the painted corner stays black, so Paint covered exactly one pixel.
        EXPECT_EQ(picture.At(1, 0), Opaque({0, 0, 0}));
        for (int x : {10, 13}) {
            for (int y : {5, 7}) EXPECT_EQ(picture.At(x, y), Opaque({20, 40, 60})) << x << "," << y;
        }
        EXPECT_EQ(picture.At(14, 5), Opaque({0, 0, 0}));
        EXPECT_EQ(picture.At(10, 8), Opaque({0, 0, 0}));
        // The key pixel: transparent in a PNG, the key colour in a BMP.
        if (png) {
            EXPECT_EQ(picture.At(2, 20).a, 0);
        } else {
            EXPECT_EQ(picture.At(2, 20), Opaque({255, 0, 128}));
        }
    }
}

TEST(SaveScreen, FailsWithoutCreatingAnythingInAMissingFolder) {
    ScopedTempFolder folder;
    RendererPtr renderer = MakeRenderer(16, 16);
    EXPECT_EQ(SaveScreen((folder.Path() + "/missing/shot.bmp").c_str()), 0);
    // The folder is missing, so no file can be made and 0 is returned.
    EXPECT_EQ(SaveSprite((folder.Path() + "/missing/shot.png").c_str(), kFirstFontSlot), 0);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/missing"));
}

TEST(SaveSprite, WritesThePictureOfTheSlotWithoutItsTexturePadding) {
    ScopedTempFolder folder;
    RendererPtr renderer = MakeRenderer(16, 16);
    // 20 × 10 in a 32 × 16 texture, every pixel distinct.
    ImageBuffer image;
    ASSERT_TRUE(PrepareImage(image, 20, 10));
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x) {
            uint8_t* p = image.Pixel(x, y);
            // Channel values reach 190 and 180, so every pixel fits in a byte and no two are
            // alike.
            p[0] = static_cast<uint8_t>(x * 10), p[1] = static_cast<uint8_t>(y * 20), p[2] = 77, p[3] = 255;
        }
    }
    ASSERT_TRUE(PutImageInSlot(*renderer, 5, image, false));
    // The 20-wide picture sits in a 32-wide texture, so the 12 padding columns must not be saved.
    ASSERT_EQ(renderer->sprites[5].textureWidth, 32);

    for (const char* name : {"sprite.bmp", "sprite.png"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(SaveSprite((folder.Path() + "/" + name).c_str(), 5), 1);
        const std::string bytes = folder.Read(name);
        // Index 7 is the first letter of the extension: 'p' in "sprite.png" and 'b' in
        // "sprite.bmp".
        const WrittenPicture picture = name[7] == 'p' ? ParsePngRgba(bytes) : ParseBmp24(bytes);
        ASSERT_EQ(picture.width, 20);
        ASSERT_EQ(picture.height, 10);
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 20; ++x) {
                ASSERT_EQ(picture.At(x, y), (Rgba{x * 10, y * 20, 77, 255})) << x << "," << y;
            }
        }
    }

    // Slot 6 was never filled; -1 and 65536 are refused as well.
    for (double slot : {6.0, -1.0, 65536.0}) {
        EXPECT_EQ(SaveSprite((folder.Path() + "/none.bmp").c_str(), slot), 0) << slot;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/none.bmp"));
}

TEST(SaveScreen, NothingWithoutARenderer) {
    ScopedTempFolder folder;
    // Needs the global renderer pointer unset; the test stops here if an earlier test left it set.
    ASSERT_EQ(renderer2d, nullptr);
    EXPECT_EQ(SaveScreen((folder.Path() + "/a.bmp").c_str()), 0);
    EXPECT_EQ(SaveSprite((folder.Path() + "/a.bmp").c_str(), 0), 0);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/a.bmp"));
}

}  // namespace
