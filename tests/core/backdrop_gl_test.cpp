#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

#include "core/backdrop_commands.h"
#include "gfx2d/gl_test_support.h"
#include "gfx2d/primitives.h"
#include "gfx2d/screen_grabs.h"
#include "support/file_helpers.h"
#include "support/temp_folder.h"

namespace {

// A 24-bit BMP of one colour.
std::string SolidBmp(int width, int height, Rgb colour) {
    const int rowSize = (width * 3 + 3) / 4 * 4;
    std::string file;
    const auto put = [&file](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) file += static_cast<char>(value >> (8 * i) & 0xFF);
    };
    file += "BM";
    put(54 + rowSize * height, 4), put(0, 4), put(54, 4);
    put(40, 4), put(width, 4), put(height, 4), put(1, 2), put(24, 2), put(0, 4), put(rowSize * height, 4);
    put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) put(colour.b, 1), put(colour.g, 1), put(colour.r, 1);
        for (int pad = width * 3; pad < rowSize; ++pad) put(0, 1);
    }
    return file;
}

TEST(CrossfadeBackground, FadesForOneAndAHalfSecondsAndLeavesThePictureAsTheBackdrop) {
    ScopedTempFolder folder;
    const std::string picture = folder.Path() + "/sky.bmp";
    WriteText(picture, SolidBmp(64, 48, {0, 0, 255}));
    RendererPtr renderer = MakeRenderer(64, 48, 60);
    renderer->ResetFrameState();
    DrawRect(*renderer, 0, 0, 64, 48, 0x0000FF);  // the old screen and backdrop: red
    GrabBackground();

    WriteText(folder.Path() + "/notes.bmp", "not a picture");
    for (const char* name : {"/missing.bmp", "/notes.bmp"}) {
        EXPECT_EQ(CrossfadeBackground(RtString((folder.Path() + name).c_str())), 0) << name;
        EXPECT_EQ(ReadPixel(*renderer, 10, 10), (Rgb{255, 0, 0})) << name << " changes nothing";
        EXPECT_EQ(renderer->backgroundSets[0].tilesAcross, 1) << name;
        EXPECT_EQ(renderer->backgroundSets[2].tilesAcross, 0) << name;
    }

    const double start = renderer->Now();
    EXPECT_EQ(CrossfadeBackground(RtString(picture.c_str())), 1);
    const double took = renderer->Now() - start;
    EXPECT_GE(took, 1500);
    EXPECT_LT(took, 2500) << "the fade ends a frame or so after 1.5 s";

    EXPECT_EQ(renderer->backgroundSets[0].tilesAcross, 1) << "the picture is the backdrop";
    EXPECT_EQ(renderer->backgroundSets[1].tilesAcross, 0);
    EXPECT_EQ(renderer->backgroundSets[2].tilesAcross, 0);
    EXPECT_EQ(ReadPixel(*renderer, 10, 10), (Rgb{0, 0, 255})) << "and begins the next frame";
    EXPECT_EQ(renderer->colourFactor, 1.0f);
}

TEST(CrossfadeBackground, WithoutRendererGivesZero) {
    ASSERT_EQ(renderer2d, nullptr);
    EXPECT_EQ(CrossfadeBackground(RtString("anything.bmp")), 0);
}

}  // namespace
