/*
 * Checks render targets, which send the free drawing functions into a sprite slot's picture, in
 * both their forms: through framebuffer objects and, while a WithoutFramebuffers object clears the
 * framebuffer entry points, emulated in the window's top-left corner. DrawThroughTarget runs one
 * fixed drawing sequence and returns the 20 × 12 pixels the slot then shows, so the first test can
 * compare both forms pixel by pixel. The other tests cover leaving an emulated target under a
 * changed alpha mode and viewport, bad arguments, recreating the active target and reads inside a
 * framebuffer target.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "gfx2d/gl_extensions.h"
#include "gfx2d/primitives.h"
#include "gfx2d/render_targets.h"
#include "gfx2d/screen_grabs.h"
#include "gfx2d/sprite_drawing.h"
#include "gfx2d/sprite_store.h"
#include "gfx2d/viewport.h"
#include "gl_test_support.h"

namespace {

constexpr Rgb kGreyRgb{0x80, 0x80, 0x80};

// Returns the w × h block row by row from its top, so pixel (i, j) is at index j * w + i.
std::vector<Rgb> ReadArea(const VavaDARazuruvo& renderer, int x, int y, int w, int h) {
    std::vector<Rgb> pixels;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) pixels.push_back(ReadPixel(renderer, x + i, y + j));
    return pixels;
}

// Without the framebuffer entry points every target is emulated in the window.
class WithoutFramebuffers {
  public:
    // Copies the whole entry-point table before nulling the ten framebuffer and renderbuffer
    // entries; the destructor copies it back, so only code inside the object's scope sees
    // emulation and later tests get the real entry points.
    WithoutFramebuffers() : saved_(glEntryPoints) {
        glEntryPoints.glBindRenderbufferEXT = nullptr;
        glEntryPoints.glDeleteRenderbuffersEXT = nullptr;
        glEntryPoints.glGenRenderbuffersEXT = nullptr;
        glEntryPoints.glRenderbufferStorageEXT = nullptr;
        glEntryPoints.glBindFramebufferEXT = nullptr;
        glEntryPoints.glDeleteFramebuffersEXT = nullptr;
        glEntryPoints.glGenFramebuffersEXT = nullptr;
        glEntryPoints.glCheckFramebufferStatusEXT = nullptr;
        glEntryPoints.glFramebufferTexture2DEXT = nullptr;
        glEntryPoints.glFramebufferRenderbufferEXT = nullptr;
    }
    ~WithoutFramebuffers() { glEntryPoints = saved_; }

  private:
    GlEntryPoints saved_;
};

class RenderTargets : public ::testing::Test {
  protected:
    void SetUp() override {
        renderer = MakeRenderer(64, 48);
        renderer->ResetFrameState();
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Blue window with a white band and a pixel in the key colour in the top-left corner, where emulated
    // targets draw.
    void DrawWindowContents() {
        DrawRect(*renderer, 0, 0, 64, 48, 0xFF0000);
        DrawRect(*renderer, 0, 5, 64, 3, 0xFFFFFF);
        DrawPoint(*renderer, 1, 1, renderer->spriteColourKey);
    }
    // Draws into target 0 (slot 5, 20 × 12) twice, finishing once by returning to the window and once by
    // presenting the frame, and returns what the slot then shows on grey at (30, 20).
    std::vector<Rgb> DrawThroughTarget() {
        CreateRenderTarget(0, 5, 20, 12);
        DrawWindowContents();
        // A glyph-like sprite: green, with a hole in the key colour.
        DrawRect(*renderer, 40, 20, 3, 2, 0x00FF00);
        DrawPoint(*renderer, 41, 20, renderer->spriteColourKey);
        GrabSprite(8, 40, 20, 3, 2);
        // The window before the target is used; leaving the target must give back exactly these
        // pixels, although an emulated target draws over the window's corner.
        const std::vector<Rgb> window = ReadArea(*renderer, 0, 0, 64, 48);

        UseRenderTarget(0);
        DrawRect(2, 3, 6, 4, 0x0000FF);
        DrawPoint(0, 0, 0x00FF00);
        DrawRect(10, 0, 3, 3, renderer->spriteColourKey);  // stays transparent
        UseRenderTarget(-1);
        EXPECT_EQ(ReadArea(*renderer, 0, 0, 64, 48), window) << "the window's contents are back";

        UseRenderTarget(0);  // continues on what the target holds
        DrawLine(0, 11, 19, 11, 0x00FFFF);
        DrawSprite(8, 15, 8);
        // Presenting the frame while target 0 is active finishes the target too, as the check on
        // currentRenderTarget shows.
        renderer->SwapAndPace();
        EXPECT_EQ(renderer->currentRenderTarget, -1);

        DrawRect(*renderer, 0, 0, 64, 48, 0x808080);
        // Slot 5 is drawn over grey so that every transparent pixel of the target reads as 0x80
        // grey.
        DrawSprite(5, 30, 20);
        return ReadArea(*renderer, 30, 20, 20, 12);
    }
    RendererPtr renderer;
};

TEST_F(RenderTargets, FramebufferAndEmulationGiveTheSamePicture) {
    const std::vector<Rgb> throughFramebuffer = DrawThroughTarget();
    // The framebuffer form gives the slot a 32 × 16 surface for the requested 20 × 12.
    EXPECT_EQ(renderer->renderTargets[0].width, 32) << "the driver offers framebuffer objects";
    EXPECT_EQ(renderer->renderTargets[0].height, 16);
    EXPECT_NE(renderer->renderTargets[0].framebuffer, 0u);

    std::vector<Rgb> emulated;
    {
        WithoutFramebuffers emulation;
        emulated = DrawThroughTarget();
        EXPECT_EQ(renderer->renderTargets[0].width, 0);
        EXPECT_EQ(renderer->renderTargets[0].framebuffer, 0u);
    }
    EXPECT_EQ(emulated, throughFramebuffer);

    // Indexes the returned picture, stored row by row with 20 pixels per row.
    const auto at = [&](int x, int y) { return throughFramebuffer[y * 20 + x]; };
    EXPECT_EQ(at(0, 0), (Rgb{0, 255, 0}));
    // Rectangle (2, 3, 6, 4) covers columns 2 to 7 and rows 3 to 6, so (7, 6) is its last pixel
    // and (8, 6) lies just past it; 0x0000FF reads back as red.
    EXPECT_EQ(at(2, 3), (Rgb{255, 0, 0}));
    EXPECT_EQ(at(7, 6), (Rgb{255, 0, 0}));
    EXPECT_EQ(at(8, 6), kGreyRgb) << "untouched pixels are transparent";
    EXPECT_EQ(at(11, 1), kGreyRgb) << "so are those drawn in the key colour";
    // The 0x00FFFF line along row 11 reads as full red and green at both of its end points.
    EXPECT_EQ(at(0, 11), (Rgb{255, 255, 0}));
    EXPECT_EQ(at(19, 11), (Rgb{255, 255, 0}));
    // Sprite 8 was grabbed at (40, 20) with its key-coloured pixel at (41, 20); drawn at (15, 8),
    // that hole lands at (16, 8) between green pixels.
    EXPECT_EQ(at(15, 8), (Rgb{0, 255, 0}));
    EXPECT_EQ(at(16, 8), kGreyRgb) << "the sprite's hole stays a hole";
    EXPECT_EQ(at(17, 9), (Rgb{0, 255, 0}));
}

TEST_F(RenderTargets, AnEmulatedTargetIsSetUpAndPutBackWhateverTheAlphaModeAndViewport) {
    WithoutFramebuffers emulation;
    CreateRenderTarget(1, 6, 8, 8);
    DrawWindowContents();
    const std::vector<Rgb> window = ReadArea(*renderer, 0, 0, 64, 48);
    SetAlphaMode(0.5);  // additive: would turn the key colour and the saved window into other colours
    UseRenderTarget(1);
    // Mode 0 while drawing, so the green reaches the target unchanged.
    SetAlphaMode(0);
    DrawRect(0, 0, 4, 8, 0x00FF00);
    SetAlphaMode(0.5);
    // Both changed inside the target, so returning to the window must undo the target's setup
    // whatever the viewport and alpha mode then are.
    SetViewport(20, 20, 30, 20);
    UseRenderTarget(-1);
    EXPECT_EQ(ReadArea(*renderer, 0, 0, 64, 48), window);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(renderer->colourFactor, 0.5f) << "the alpha mode is kept";

    SetAlphaMode(0);
    DrawRect(*renderer, 0, 0, 64, 48, 0x808080);
    // Target 1 is 8 × 8 in slot 6 with its left four columns green: drawn at (40, 40), x 43 is the
    // last green column and x 44 the first untouched one.
    DrawSprite(6, 40, 40);
    EXPECT_EQ(ReadPixel(*renderer, 43, 43), (Rgb{0, 255, 0}));
    EXPECT_EQ(ReadPixel(*renderer, 44, 43), kGreyRgb) << "the part not drawn on is transparent";
}

TEST_F(RenderTargets, BadNumbersAndSizesAreIgnored) {
    SetViewport(4, 5, 10, 10);
    // 40 is no target number; the call changes neither the current target nor the viewport.
    UseRenderTarget(40);
    EXPECT_EQ(renderer->currentRenderTarget, -1);
    EXPECT_EQ(renderer->viewportX, 4) << "an unknown target changes nothing";
    GrabSprite(0, 0, 0, 16, 16);
    UseRenderTarget(3);  // never created: slot 0's picture is not its drawing surface
    EXPECT_EQ(renderer->currentRenderTarget, -1);

    DrawRect(*renderer, 0, 0, 64, 48, 0x00FF00);
    const std::vector<Rgb> window = ReadArea(*renderer, 0, 0, 64, 48);
    // Called with no target active, this still resets the projection to the whole 64 × 48 window.
    UseRenderTarget(-1);
    EXPECT_EQ(renderer->viewportX, 0) << "returning to the window resets the projection";
    EXPECT_EQ(renderer->viewportW, 64);
    EXPECT_EQ(ReadArea(*renderer, 0, 0, 64, 48), window) << "and draws nothing";

    const int32_t tooLarge = MaxTextureSize() + 1;
    struct Case {
        int32_t n, slot, w, h;
    };
    // Each case spoils one argument: the target number, the slot number, a zero or negative size,
    // or a width one past MaxTextureSize; none may give slot 7 a texture or fill target 2.
    for (const Case& c : std::vector<Case>{{-1, 7, 8, 8},
                                           {kRenderTargetCount, 7, 8, 8},
                                           {2, -1, 8, 8},
                                           {2, kSpriteSlotCount, 8, 8},
                                           {2, 7, 0, 8},
                                           {2, 7, 8, -3},
                                           {2, 7, tooLarge, 8}}) {
        CreateRenderTarget(*renderer, c.n, c.slot, c.w, c.h);
        EXPECT_EQ(renderer->sprites[7].texture, 0u) << c.n << " " << c.slot << " " << c.w << "x" << c.h;
        EXPECT_EQ(renderer->renderTargets[2].slot, -1);
        EXPECT_EQ(renderer->renderTargets[2].framebuffer, 0u);
    }
}

TEST_F(RenderTargets, RecreatingTheActiveTargetFinishesItFirst) {
    CreateRenderTarget(0, 5, 16, 16);
    UseRenderTarget(0);
    // Recreating target 0 while it is in use first leaves it, so drawing returns to the window
    // before the target takes slot 6.
    CreateRenderTarget(0, 6, 8, 8);
    EXPECT_EQ(renderer->currentRenderTarget, -1);
    EXPECT_EQ(renderer->renderTargets[0].slot, 6);
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
    EXPECT_EQ(bound, 0) << "drawing goes to the window again";
}

TEST_F(RenderTargets, ReadsAndGrabsInAFramebufferTargetCountRowsFromItsTop) {
    CreateRenderTarget(0, 5, 20, 12);
    UseRenderTarget(0);
    ASSERT_NE(renderer->renderTargets[0].width, 0);
    DrawRect(0, 0, 20, 12, 0x00FF00);
    DrawRect(2, 1, 3, 2, 0x0000FF);
    // Rows count from the target's top as in the window: (2, 1) is inside the blue rectangle and
    // (2, 3) is just below it.
    EXPECT_EQ(GetPixelColour(2, 1), 0x0000FF);
    EXPECT_EQ(GetPixelColour(2, 3), 0x00FF00);
    GrabSprite(9, 2, 1, 3, 2);
    UseRenderTarget(-1);

    DrawSprite(9, 40, 30);
    // The grab at (2, 1) took the 3 × 2 rectangle the right way up; drawn at (40, 30) it fills
    // (40, 30) to (42, 31) in red.
    EXPECT_EQ(ReadPixel(*renderer, 40, 30), (Rgb{255, 0, 0}));
    EXPECT_EQ(ReadPixel(*renderer, 42, 31), (Rgb{255, 0, 0}));
}

}  // namespace
