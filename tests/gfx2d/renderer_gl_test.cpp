/*
 * Exercises the renderer object directly: its projection and viewport fields, the GL entry-point
 * table, frame pacing against the real and a hand-moved clock, full-screen switching, repeated
 * creation, multisampling, background sets, the per-frame state reset and the release of the
 * context. FillRect and MakeColumnTexture draw and build pixels without the sprite functions, so
 * each test depends only on the renderer members it checks. Each test makes its own renderer with
 * MakeRenderer and reads results back with ReadPixel in window coordinates, top row first.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/error_log.h"
#include "gfx2d/gl_extensions.h"
#include "gfx2d/renderer_commands.h"
#include "gfx2d/renderer_window.h"
#include "gl_test_support.h"
#include "platform/clock.h"

namespace {

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};

// An untextured rectangle in the renderer's pixel coordinates, wound as the renderer's quads are.
void FillRect(VavaDARazuruvo& renderer, float x, float y, float w, float h, Rgb colour) {
    // Binding slot -1 leaves the quad without a sprite texture, so the colour alone fills it.
    renderer.BindSpriteTexture(-1, -1, 0, nullptr);
    glColor3ub(colour.r, colour.g, colour.b);
    glBegin(GL_QUADS);
    // Vertices run bottom-left, bottom-right, top-right, top-left in pixel coordinates, where y
    // grows downwards.
    glVertex2f(x, y + h);
    glVertex2f(x + w, y + h);
    glVertex2f(x + w, y);
    glVertex2f(x, y);
    glEnd();
    // Puts the current colour back to opaque white so later textured drawing is not tinted by this
    // rectangle's colour.
    glColor4f(1, 1, 1, 1);
}

// A texture of `rows` (bottom row first, as sprite textures are stored) one pixel wide each.
GLuint MakeColumnTexture(const std::vector<Rgb>& rowsBottomUp) {
    std::vector<unsigned char> pixels;
    for (const Rgb& c : rowsBottomUp) {
        pixels.insert(pixels.end(), {static_cast<unsigned char>(c.r), static_cast<unsigned char>(c.g),
                                     static_cast<unsigned char>(c.b), 255});
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Each row is one RGBA pixel of 4 bytes; tight packing makes the upload independent of the
    // unpack setting left by earlier code.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Nearest filtering keeps each texel a solid colour, so a 1 × 2 texture shows two distinct
    // pixels instead of a blend.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, static_cast<GLsizei>(rowsBottomUp.size()), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels.data());
    // The texture stays bound and the caller owns the name; the tests hand it to a sprite slot or
    // background set.
    return name;
}

TEST(RendererProjection, PutsPixelZeroAtTheTopLeftOfTheViewport) {
    RendererPtr renderer = MakeRenderer(64, 48);
    struct Case {
        int x, y, w, h;        // viewport
        int screenX, screenY;  // where its pixel (0, 0) lands
    };
    for (const Case& c :
         std::vector<Case>{{0, 0, 0, 0, 0, 0}, {10, 20, 30, 16, 10, 20}, {5, 3, 8, 8, 5, 3}}) {
        glClear(GL_COLOR_BUFFER_BIT);
        renderer->SetupProjection(c.x, c.y, c.w, c.h);
        FillRect(*renderer, 0, 0, 1, 1, kRed);
        EXPECT_EQ(ReadPixel(*renderer, c.screenX, c.screenY), kRed) << "viewport at " << c.x << "," << c.y;
        EXPECT_EQ(ReadPixel(*renderer, c.screenX + 1, c.screenY), kBlack);
        EXPECT_EQ(ReadPixel(*renderer, c.screenX, c.screenY + 1), kBlack);
    }
}

TEST(RendererProjection, AnEmptySizeMeansTheClientAreaAndKeepsTheOrigin) {
    RendererPtr renderer = MakeRenderer(64, 48);
    struct Case {
        int x, y, w, h;
        int viewport[4];  // the fields, which are also what GL gets with y flipped
    };
    // A zero width or negative height falls back to the whole 64 × 48 client area but keeps the
    // requested origin (5, 7).
    for (const Case& c : std::vector<Case>{{5, 7, 0, 10, {5, 7, 64, 48}},
                                           {5, 7, 10, -1, {5, 7, 64, 48}},
                                           {0, 0, 0, 0, {0, 0, 64, 48}},
                                           {10, 20, 30, 16, {10, 20, 30, 16}}}) {
        renderer->SetupProjection(c.x, c.y, c.w, c.h);
        EXPECT_EQ(renderer->viewportX, c.viewport[0]);
        EXPECT_EQ(renderer->viewportY, c.viewport[1]);
        EXPECT_EQ(renderer->viewportW, c.viewport[2]);
        EXPECT_EQ(renderer->viewportH, c.viewport[3]);
        GLint gl[4] = {};
        glGetIntegerv(GL_VIEWPORT, gl);
        EXPECT_EQ(gl[0], c.viewport[0]);
        // GL counts y from the bottom: for (10, 20, 30, 16) it gets 48 - 16 - 20 = 12, and for the
        // fallback cases 48 - 48 - 7 = -7.
        EXPECT_EQ(gl[1], 48 - c.viewport[3] - c.viewport[1]) << "y counts from the top";
        EXPECT_EQ(gl[2], c.viewport[2]);
        EXPECT_EQ(gl[3], c.viewport[3]);
    }
}

TEST(RendererExtensions, MesaOffersFramebufferAndMultitextureEntryPoints) {
    RendererPtr renderer = MakeRenderer(32, 32);
    EXPECT_NE(glEntryPoints.glGenFramebuffersEXT, nullptr);
    EXPECT_NE(glEntryPoints.glBindFramebufferEXT, nullptr);
    EXPECT_NE(glEntryPoints.glCheckFramebufferStatusEXT, nullptr);
    EXPECT_NE(glEntryPoints.glFramebufferTexture2DEXT, nullptr);
    EXPECT_NE(glEntryPoints.glRenderbufferStorageEXT, nullptr);
    EXPECT_NE(glEntryPoints.glActiveTextureARB, nullptr);
    EXPECT_NE(glEntryPoints.glGenBuffersARB, nullptr);
    EXPECT_NE(GlExtensionString().find("GL_ARB_multitexture"), std::string::npos);
    EXPECT_TRUE(IsSoftwareRendererName(GlRendererName())) << GlRendererName();
    // Called through the table, the entry points work.
    GLuint framebuffer = 0;
    // The framebuffer name made through the table is deleted again, so the context is left as it
    // was found.
    glEntryPoints.glGenFramebuffersEXT(1, &framebuffer);
    EXPECT_NE(framebuffer, 0u);
    glEntryPoints.glDeleteFramebuffersEXT(1, &framebuffer);
}

TEST(RendererPacing, FrameRateZeroPacesEveryTwoMilliseconds) {
    RendererPtr renderer = MakeRenderer(32, 32, 60);
    // Frame rate 0 still paces, with a 2 ms period.
    SetFrameRate(0);
    EXPECT_DOUBLE_EQ(renderer->framePeriod, 2.0);
    double previousFrameTime = renderer->nextFrameTime;
    for (int frame = 0; frame < 5; ++frame) {
        const double waited = renderer->SwapAndPace();
        const double now = renderer->Now();
        // Each swap waits at least 1 ms of the 2 ms period.
        EXPECT_GE(waited, 1.0);
        // The next frame time is a whole number of periods on, and the first such time not before the
        // moment the wait ended.
        const double periods = (renderer->nextFrameTime - previousFrameTime) / 2.0;
        EXPECT_NEAR(periods, std::round(periods), 1e-6);
        EXPECT_GE(periods, 1.0);
        // With the whole-periods check, this means a late swap skips missed frame times: if a swap
        // ends 5 ms after the previous frame time, the next one is 3 periods on, the first not
        // before that moment.
        EXPECT_LT(renderer->nextFrameTime - now, 2.0);
        previousFrameTime = renderer->nextFrameTime;
    }
}

TEST(RendererPacing, AClockMovedByHandIsPacedWithoutWaitingEvenFromJustBeforeAFrameTime) {
    RendererPtr renderer = MakeRenderer(32, 32, 60);
    // While this clock object lives, the renderer's pacing must move the clock past each frame
    // time, as the checks below show, rather than wait for real time to pass.
    platform::ManualClock clock(5000);
    renderer->nextFrameTime = renderer->Now() + renderer->framePeriod;
    // A whole period ahead (the wait for messages), and a sliver ahead (the spin).
    for (double ahead : {renderer->framePeriod, 0.0005, renderer->framePeriod}) {
        const double frameTime = renderer->Now() + ahead;
        renderer->nextFrameTime = frameTime;
        renderer->SwapAndPace();
        // The clock ends past the frame time by under 1 ms, whichever of the two waiting paths the
        // distance chooses.
        EXPECT_GT(clock.Ms(), frameTime);
        EXPECT_LT(clock.Ms(), frameTime + 1.0);
    }
}

TEST(RendererScreenModes, FullScreenReplacesTheWindowButKeepsContextAndTextures) {
    int desktopWidth = 0, desktopHeight = 0;
    DesktopSize(desktopWidth, desktopHeight);
    RendererPtr renderer = MakeRenderer(desktopWidth, desktopHeight);
    // A two-texel texture in slot 9 shows whether textures survive the change of window.
    const GLuint texture = MakeColumnTexture({kRed, kGreen});
    renderer->sprites[9] = {texture, 0, 2, 2, 1, 2, 0, 0};
    const platform::WindowHandle firstWindow = renderer->Window();
    const double period = renderer->framePeriod;

    ASSERT_TRUE(renderer->EnterFullScreen()) << platform::LastErrorText();
    EXPECT_EQ(IsFullScreen(), 1);
    EXPECT_NE(renderer->Window(), firstWindow);
    EXPECT_FALSE(platform::IsWindow(firstWindow));
    EXPECT_TRUE(platform::IsWindow(renderer->Window()));
    // The period is kept across the switch.
    EXPECT_DOUBLE_EQ(renderer->framePeriod, period) << "60 frames per second stay 60";
    EXPECT_TRUE(glIsTexture(texture));
    EXPECT_EQ(renderer->sprites[9].texture, texture);

    // Mode (0, 0, 0, 0) leaves full screen, as IsFullScreen then reports.
    ASSERT_TRUE(renderer->ChangeScreenMode(0, 0, 0, 0));
    EXPECT_EQ(IsFullScreen(), 0);
    EXPECT_TRUE(glIsTexture(texture));
    // The context still draws into the window it now belongs to.
    glClear(GL_COLOR_BUFFER_BIT);
    FillRect(*renderer, 0, 0, 1, 1, kRed);
    EXPECT_EQ(ReadPixel(*renderer, 0, 0), kRed);
}

TEST(RendererScreenModes, ARefusedFullScreenLeavesTheRendererWindowed) {
    RendererPtr renderer = MakeRenderer(320, 200);
    const platform::WindowHandle window = renderer->Window();
    // Full screen at 320 × 200 is refused: the call fails, logs one line and keeps the window and
    // the screen size.
    EXPECT_FALSE(renderer->ChangeScreenMode(0, 0, 0, 1));
    EXPECT_EQ(IsFullScreen(), 0);
    EXPECT_EQ(renderer->Window(), window);
    EXPECT_TRUE(platform::IsWindow(window));
    EXPECT_EQ(CountOccurrences(ReadErrorLog(), "No Fullscreen Mode available\r\n"), 1);
    RtNumber w = 0, h = 0;
    GetScreenSize(w, h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
}

TEST(RendererCreation, ReportsASoftwareRendererOncePerProcess) {
    const int before = CountOccurrences(ReadErrorLog(), "OpenGL Software Emulation\r\n");
    testing::internal::CaptureStderr();
    { RendererPtr first = MakeRenderer(32, 32); }
    // The first renderer is destroyed before the second is made, and the second is then re-created
    // on its context; none of this adds a second log line.
    RendererPtr second = MakeRenderer(32, 32);
    ASSERT_TRUE(second->CreateRenderer(nullptr, 40, 30, 0, 60, 0));  // re-created on the same context
    const std::string warnings = testing::internal::GetCapturedStderr();
    const int after = CountOccurrences(ReadErrorLog(), "OpenGL Software Emulation\r\n");
    // llvmpipe is the renderer here: one line in the log for the whole process, whatever test came first.
    EXPECT_EQ(after, 1);
    // The stderr warning appears only when this test creates the process's first renderer, so its
    // count must equal the log's growth, 0 or 1.
    EXPECT_EQ(CountOccurrences(warnings, "!!OpenGL Software Emulation!!"), after - before);
}

TEST(RendererCreation, ASecondCreationReplacesTheWindow) {
    RendererPtr renderer = MakeRenderer(32, 32);
    const platform::WindowHandle first = renderer->Window();
    ASSERT_TRUE(renderer->CreateRenderer(nullptr, 48, 40, 0, 30, 0));
    EXPECT_FALSE(platform::IsWindow(first)) << "no window is left behind without a renderer";
    EXPECT_EQ(renderer->width, 48);
    EXPECT_EQ(renderer->height, 40);
    // A rate of 30 gives a period of 1000 / 30, about 33.3 ms.
    EXPECT_DOUBLE_EQ(renderer->framePeriod, 1000.0 / 30);
}

TEST(RendererCreation, MultisamplingFallsBackToWhatTheDriverOffers) {
    RendererPtr renderer = MakeRenderer(32, 32, 60, 8);
    // Mesa's offscreen configurations stop below 8 samples; the halving finds the largest one offered.
    EXPECT_GT(renderer->samples, 0u);
    EXPECT_LE(renderer->samples, 8u);
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    // The field records the count the context really got, which may be below the 8 asked for.
    EXPECT_EQ(static_cast<uint32_t>(samples), renderer->samples);

    RendererPtr plain = MakeRenderer(32, 32, 60, 0);
    // Asking for 0 samples turns multisampling off and records 0.
    EXPECT_EQ(plain->samples, 0u);
}

TEST(RendererBackground, DrawsTilesUprightAndClearScreenEmptiesSetZero) {
    RendererPtr renderer = MakeRenderer(16, 16);
    BackgroundSet& set = renderer->backgroundSets[0];
    // Two columns: a 1 x 2 tile (red at the bottom, green at the top) and a 1 x 1 red one beside it.
    set.tileTexture[0][0] = static_cast<int32_t>(MakeColumnTexture({kRed, kGreen}));
    set.tileTexture[1][0] = static_cast<int32_t>(MakeColumnTexture({kRed}));
    // Each tile's drawn size equals its texture size, so the whole texture is shown at one texel
    // per pixel.
    set.tileWidth[0][0] = 1, set.tileHeight[0][0] = 2, set.tileTextureWidth[0][0] = 1,
    set.tileTextureHeight[0][0] = 2;
    set.tileWidth[1][0] = 1, set.tileHeight[1][0] = 1, set.tileTextureWidth[1][0] = 1,
    set.tileTextureHeight[1][0] = 1;
    set.tilesAcross = 2;
    set.tilesDown = 1;

    glClear(GL_COLOR_BUFFER_BIT);
    // Reset before drawing so the tiles draw in opaque white without blending.
    renderer->ResetFrameState();
    renderer->DrawBackgroundSet(0);
    EXPECT_EQ(ReadPixel(*renderer, 0, 0), kGreen) << "the picture's top row is at the top";
    EXPECT_EQ(ReadPixel(*renderer, 0, 1), kRed);
    EXPECT_EQ(ReadPixel(*renderer, 1, 0), kRed) << "the second column starts after the first one's width";
    EXPECT_EQ(ReadPixel(*renderer, 2, 0), kBlack);
    // Drawing a background leaves the alpha test on and no sprite slot bound.
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_EQ(renderer->boundSlot, -1);

    const GLuint tile = static_cast<GLuint>(set.tileTexture[0][0]);
    // ClearScreen empties background set 0: its tile count goes to 0, its tile textures are
    // deleted and the window is cleared.
    ClearScreen();
    EXPECT_EQ(set.tilesAcross, 0);
    EXPECT_EQ(set.tileTexture[0][0], 0);
    EXPECT_FALSE(glIsTexture(tile)) << "the tile textures are deleted";
    EXPECT_EQ(ReadPixel(*renderer, 0, 0), kBlack);
    renderer->DrawBackgroundSet(0);  // an empty set draws nothing
    EXPECT_EQ(ReadPixel(*renderer, 0, 0), kBlack);
}

TEST(RendererFrame, ResetFrameStateLeavesOpaqueWhiteDrawing) {
    RendererPtr renderer = MakeRenderer(16, 16);
    // Blending, current colour and colour factor are spoiled so the reset has something to undo.
    glEnable(GL_BLEND);
    glColor4f(0.2f, 0.3f, 0.4f, 0.5f);
    renderer->colourFactor = 0.25f;
    renderer->ResetFrameState();
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(renderer->colourFactor, 1.0f);
    GLfloat colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(std::vector<GLfloat>(colour, colour + 4), (std::vector<GLfloat>{1, 1, 1, 1}));
}

TEST(RendererRelease, ReleaseContextDestroysTheWindowAndEmptiesTheSlots) {
    RendererPtr renderer = MakeRenderer(16, 16);
    // A one-texel texture in slot 3 shows whether the release empties the slots.
    renderer->sprites[3] = {MakeColumnTexture({kRed}), 0, 2, 2, 1, 1, 0, 0};
    const platform::WindowHandle window = renderer->Window();
    // The first release destroys the window, sets the width to 0 and empties slot 3, leaving
    // texture 0 and textureWidth -1.
    EXPECT_TRUE(renderer->ReleaseContext());
    EXPECT_FALSE(platform::IsWindow(window));
    EXPECT_EQ(renderer->Window(), 0u);
    EXPECT_EQ(renderer->width, 0);
    EXPECT_EQ(renderer->sprites[3].texture, 0u);
    EXPECT_EQ(renderer->sprites[3].textureWidth, -1);
    EXPECT_FALSE(renderer->ReleaseContext()) << "nothing is left to destroy";
}

}  // namespace
