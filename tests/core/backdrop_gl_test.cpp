/*
 * Tests the backdrop commands on a live GL renderer. GrabBackground copies the screen into
 * background set 0 and DrawBackgroundSet draws it back. CrossfadeBackground fades from the grabbed
 * screen to a picture file. Each test makes its own renderer with MakeRenderer and calls
 * ResetFrameState before drawing, then reads pixels back with ReadPixel. SolidBmp writes a plain
 * 24-bit BMP into a temporary folder for the fade to load.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/backdrop_commands.h"
#include "core/frame.h"
#include "gfx2d/gl_test_support.h"
#include "gfx2d/primitives.h"
#include "gfx2d/screen_grabs.h"
#include "support/file_helpers.h"
#include "support/temp_folder.h"

namespace {

// A 24-bit BMP of one colour.
std::string SolidBmp(int width, int height, Rgb colour) {
    // Each BMP row is padded to a multiple of 4 bytes: width 64 gives 192 bytes with no padding,
    // width 5 gives 15 rounded up to 16.
    const int rowSize = (width * 3 + 3) / 4 * 4;
    std::string file;
    const auto put = [&file](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) file += static_cast<char>(value >> (8 * i) & 0xFF);
    };
    file += "BM";
    // File header: the total size, two reserved zero fields, and the pixel offset 54 = a 14-byte
    // file header plus a 40-byte info header.
    put(54 + rowSize * height, 4), put(0, 4), put(54, 4);
    // Info header: its size 40, width, a positive height (rows stored bottom-up), 1 plane, 24
    // bits, no compression, and the pixel bytes.
    put(40, 4), put(width, 4), put(height, 4), put(1, 2), put(24, 2), put(0, 4), put(rowSize * height, 4);
    // 2835 pixels per metre both ways, then zero palette counts.
    put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
    for (int y = 0; y < height; ++y) {
        // BMP stores each pixel as blue, green, red.
        for (int x = 0; x < width; ++x) put(colour.b, 1), put(colour.g, 1), put(colour.r, 1);
        for (int pad = width * 3; pad < rowSize; ++pad) put(0, 1);
    }
    return file;
}

// A grabbed screen comes back when set 0 is drawn over other drawing in the same frame, and again by itself
// at the next frame's start, in every corner of windows small, large, and as wide as GL and the window system
// allow; its tiles take memory for the window, not for the largest texture GL could make.
TEST(GrabBackground, TheGrabbedScreenDrawsBackInTheSameFrameAndTheNext) {
    // The third window size is the desktop capped at 1280 × 1024.
    int desktopWidth = 0, desktopHeight = 0;
    DesktopSize(desktopWidth, desktopHeight);
    const struct {
        int w, h;
    } sizes[] = {{64, 48}, {640, 480}, {std::min(desktopWidth, 1280), std::min(desktopHeight, 1024)},
                 {16384, 40}};
    for (const auto& size : sizes) {
        RendererPtr renderer = MakeRenderer(size.w, size.h, 60);
        renderer->ResetFrameState();
        // Four coloured quarters, so a tile drawn in the wrong place or flipped shows.
        const int halfW = size.w / 2, halfH = size.h / 2;
        // Colours here read back with the low byte as red: 0x0000FF probes as {255, 0, 0}.
        DrawRect(0, 0, halfW, halfH, 0x0000FF);
        DrawRect(halfW, 0, size.w - halfW, halfH, 0x00FF00);
        DrawRect(0, halfH, halfW, size.h - halfH, 0xFF0000);
        DrawRect(halfW, halfH, size.w - halfW, size.h - halfH, 0xFFFFFF);
        GrabBackground();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << size.w << "x" << size.h;
        const BackgroundSet& set = renderer->backgroundSets[0];
        int64_t texels = 0;
        // Tiles are indexed [column][row]; their texel counts are summed in 64 bits so a
        // 16384-wide window cannot overflow.
        for (int c = 0; c < set.tilesAcross; ++c)
            for (int r = 0; r < set.tilesDown; ++r)
                texels += int64_t{set.tileTextureWidth[c][r]} * set.tileTextureHeight[c][r];
        // At 640 × 480 the tiles may hold at most 4 × 307200 = 1228800 texels.
        EXPECT_LE(texels, int64_t{4} * size.w * size.h) << size.w << "x" << size.h;

        // One pixel in from each corner, each inside a different quarter, so a misplaced or
        // flipped tile shows as a wrong colour.
        const struct {
            int x, y;
            Rgb colour;
        } probes[] = {{1, 1, {255, 0, 0}},
                      {size.w - 2, 1, {0, 255, 0}},
                      {1, size.h - 2, {0, 0, 255}},
                      {size.w - 2, size.h - 2, {255, 255, 255}}};
        const auto expectGrabbed = [&](const char* when) {
            for (const auto& probe : probes)
                EXPECT_EQ(ReadPixel(*renderer, probe.x, probe.y), probe.colour)
                    << size.w << "x" << size.h << " " << when << " at " << probe.x << "," << probe.y;
        };

        // Clearing first means the probes can only see what set 0 draws.
        glClear(GL_COLOR_BUFFER_BIT);
        renderer->DrawBackgroundSet(0);
        expectGrabbed("after a clear");
        // The whole screen is overdrawn in another colour, so set 0 must cover all of it with no
        // gaps or blending.
        DrawRect(0, 0, size.w, size.h, 0x123456);
        renderer->DrawBackgroundSet(0);
        expectGrabbed("drawn over");
        DrawRect(0, 0, size.w, size.h, 0x123456);
        // After covering the screen again, presenting the frame must bring the grabbed screen back
        // without a further draw call.
        PresentFrame();
        expectGrabbed("at the next frame's start");
    }
}

TEST(CrossfadeBackground, FadesForOneAndAHalfSecondsAndLeavesThePictureAsTheBackdrop) {
    ScopedTempFolder folder;
    const std::string picture = folder.Path() + "/sky.bmp";
    WriteText(picture, SolidBmp(64, 48, {0, 0, 255}));
    RendererPtr renderer = MakeRenderer(64, 48, 60);
    renderer->ResetFrameState();
    DrawRect(*renderer, 0, 0, 64, 48, 0x0000FF);  // the old screen and backdrop: red
    // Set 0 now holds the red screen that the failed fades must leave alone.
    GrabBackground();

    // A file that exists but is not a picture, checked next to one that does not exist.
    WriteText(folder.Path() + "/notes.bmp", "not a picture");
    for (const char* name : {"/missing.bmp", "/notes.bmp"}) {
        EXPECT_EQ(CrossfadeBackground(RtString((folder.Path() + name).c_str())), 0) << name;
        EXPECT_EQ(ReadPixel(*renderer, 10, 10), (Rgb{255, 0, 0})) << name << " changes nothing";
        // A 64 × 48 screen fits in one tile, so set 0 stays one tile across.
        EXPECT_EQ(renderer->backgroundSets[0].tilesAcross, 1) << name;
        EXPECT_EQ(renderer->backgroundSets[2].tilesAcross, 0) << name;
    }

    // Now() counts milliseconds, judging by the 1500 bound below.
    const double start = renderer->Now();
    // The call returns only when the fade is over, so the time it took is its length.
    EXPECT_EQ(CrossfadeBackground(RtString(picture.c_str())), 1);
    const double took = renderer->Now() - start;
    EXPECT_GE(took, 1500);
    EXPECT_LT(took, 2500) << "the fade ends a frame or so after 1.5 s";

    // After the fade only set 0 holds tiles; sets 1 and 2 are emptied.
    EXPECT_EQ(renderer->backgroundSets[0].tilesAcross, 1) << "the picture is the backdrop";
    EXPECT_EQ(renderer->backgroundSets[1].tilesAcross, 0);
    EXPECT_EQ(renderer->backgroundSets[2].tilesAcross, 0);
    EXPECT_EQ(ReadPixel(*renderer, 10, 10), (Rgb{0, 0, 255})) << "and begins the next frame";
    // The colour factor must be back at 1.0 when the fade ends.
    EXPECT_EQ(renderer->colourFactor, 1.0f);
}

TEST(CrossfadeBackground, WithoutRendererGivesZero) {
    // No renderer may exist here, so the command has nothing to draw on.
    ASSERT_EQ(renderer2d, nullptr);
    EXPECT_EQ(CrossfadeBackground(RtString("anything.bmp")), 0);
}

}  // namespace
