/*
 * Draws points, lines and rectangles into a 32 × 24 renderer through the free drawing functions
 * and checks them by reading the frame back. LitArea reduces a frame to the bounding box and count
 * of its non-black pixels, so each case states only what it expects lit. Every case clears the
 * colour buffer first so that earlier drawing cannot widen the box. The last test has no fixture,
 * so no renderer exists.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "gfx2d/primitives.h"
#include "gfx2d/sprite_drawing.h"
#include "gfx2d/viewport.h"
#include "gl_test_support.h"

namespace {

constexpr Rgb kBlack{0, 0, 0};

// The smallest rectangle holding every pixel that is not black.
struct Area {
    int left = -1, top = -1, right = -1, bottom = -1;  // inclusive; -1 when nothing is lit
    int lit = 0;
    bool operator==(const Area&) const = default;
};

// Scans every pixel; an all-black frame returns the default Area, so an expected {} means nothing
// was drawn.
Area LitArea(const VavaDARazuruvo& renderer) {
    Area area;
    for (int y = 0; y < renderer.height; ++y) {
        for (int x = 0; x < renderer.width; ++x) {
            if (ReadPixel(renderer, x, y) == kBlack) continue;
            // The first lit pixel overwrites the whole Area, lit included, after the
            // post-increment saw 0; later pixels only widen the box and raise lit.
            if (area.lit++ == 0) area = {x, y, x, y, 1};
            area.left = std::min(area.left, x), area.right = std::max(area.right, x);
            area.top = std::min(area.top, y), area.bottom = std::max(area.bottom, y);
        }
    }
    return area;
}

std::ostream& operator<<(std::ostream& out, const Area& a) {
    return out << a.left << "," << a.top << " .. " << a.right << "," << a.bottom << " (" << a.lit << ")";
}

class Primitives : public ::testing::Test {
  protected:
    void SetUp() override {
        renderer = MakeRenderer(32, 24);
        renderer->ResetFrameState();
        glClear(GL_COLOR_BUFFER_BIT);
    }
    RendererPtr renderer;
};

TEST_F(Primitives, RectanglesCoverWholePixelsAndNegativeSizesExtendLeftAndUp) {
    struct Case {
        float x, y, w, h;
        Area expected;
    };
    // Width -5 from x 10 lights columns 6 to 10 and height -4 from y 10 lights rows 7 to 10, so a
    // negative size covers that many pixels ending at the start position; a zero width lights
    // nothing.
    for (const Case& c : std::vector<Case>{{10, 10, -5, 3, {6, 10, 10, 12, 15}},
                                           {10, 10, 5, 3, {10, 10, 14, 12, 15}},
                                           {10, 10, 2, -4, {10, 7, 11, 10, 8}},
                                           {0, 0, 1, 1, {0, 0, 0, 0, 1}},
                                           {4, 4, 0, 3, {}}}) {
        glClear(GL_COLOR_BUFFER_BIT);
        DrawRect(c.x, c.y, c.w, c.h, 0xFFFFFF);
        EXPECT_EQ(LitArea(*renderer), c.expected) << c.x << "," << c.y << " size " << c.w << "x" << c.h;
    }
}

TEST_F(Primitives, LinesIncludeBothEndPoints) {
    struct Case {
        float x1, y1, x2, y2;
        Area expected;
    };
    // Both orders of the same line light the 11 pixels from x 2 to 12.
    for (const Case& c : std::vector<Case>{{0, 0, 0, 0, {0, 0, 0, 0, 1}},
                                           {2, 5, 12, 5, {2, 5, 12, 5, 11}},
                                           {12, 5, 2, 5, {2, 5, 12, 5, 11}},
                                           {3, 1, 3, 9, {3, 1, 3, 9, 9}}}) {
        glClear(GL_COLOR_BUFFER_BIT);
        DrawLine(c.x1, c.y1, c.x2, c.y2, 0x00FF00);
        EXPECT_EQ(LitArea(*renderer), c.expected) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    }
}

TEST_F(Primitives, AViewportMovesTheOriginAndClipsAndAnEmptyOneIsTheWholeWindow) {
    struct Case {
        double x, y, w, h;
        Area point, rect;  // what DrawPoint(1, 1) and a rectangle larger than the window light
    };
    // At (10, 5) sized 20 × 10 the point (1, 1) lands at (11, 6) and the large rectangle is
    // clipped to 20 × 10 = 200 pixels; a zero width or negative height gives the whole 32 × 24
    // window, 768 pixels, with the point at the window's own (1, 1).
    for (const Case& c : std::vector<Case>{{10, 5, 20, 10, {11, 6, 11, 6, 1}, {10, 5, 29, 14, 200}},
                                           {10, 5, 0, 10, {1, 1, 1, 1, 1}, {0, 0, 31, 23, 768}},
                                           {10, 5, 20, -3, {1, 1, 1, 1, 1}, {0, 0, 31, 23, 768}}}) {
        SetViewport(c.x, c.y, c.w, c.h);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawPoint(1, 1, 0xFFFFFF);
        EXPECT_EQ(LitArea(*renderer), c.point) << c.x << "," << c.y << " size " << c.w << "x" << c.h;
        glClear(GL_COLOR_BUFFER_BIT);
        DrawRect(-50, -50, 200, 200, 0xFFFFFF);
        EXPECT_EQ(LitArea(*renderer), c.rect) << c.x << "," << c.y << " size " << c.w << "x" << c.h;
    }
}

TEST_F(Primitives, ColourIsScaledByTheFactorAndTheKeyColourHasNoAlpha) {
    DrawPoint(3, 4, 0x336699);
    // Red sits in the low byte: 0x336699 reads back as red 0x99, green 0x66, blue 0x33, and
    // GetPixelColour packs it the same way again.
    EXPECT_EQ(ReadPixel(*renderer, 3, 4), (Rgb{0x99, 0x66, 0x33}));
    EXPECT_EQ(GetPixelColour(3, 4), 0x336699);

    // Blending off, factor 0.5: each component halved and truncated.
    renderer->colourFactor = 0.5f;
    DrawPoint(5, 4, 0x336699);
    // 153 gives 76.5, 102 gives 51 and 51 gives 25.5, each truncated.
    EXPECT_EQ(ReadPixel(*renderer, 5, 4), (Rgb{76, 51, 25}));

    // Alpha blending by the source alpha: the key colour draws nothing, any other colour draws.
    SetAlphaMode(-1);
    DrawRect(0, 10, 32, 2, renderer->spriteColourKey);
    EXPECT_EQ(ReadPixel(*renderer, 7, 10), kBlack);
    DrawRect(0, 10, 32, 2, 0x8000FE);
    EXPECT_EQ(ReadPixel(*renderer, 7, 10), (Rgb{0xFE, 0, 0x80}));

    // Afterwards sprites are drawn in the alpha mode's colour and through the alpha test again.
    GLfloat colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(std::vector<GLfloat>(colour, colour + 4), (std::vector<GLfloat>{1, 1, 1, 1}));
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
}

TEST_F(Primitives, PixelColourReadsTheFrameBeingDrawnNotTheOneShown) {
    DrawRect(0, 0, 32, 24, 0x0000FF);
    EXPECT_EQ(GetPixelColour(31, 23), 0x0000FF);
    renderer->SwapAndPace();  // shows the red frame and clears the next one
    EXPECT_EQ(GetPixelColour(31, 23), 0);
    DrawPoint(1, 2, 0xFF0000);
    EXPECT_EQ(GetPixelColour(1, 2), 0xFF0000);
    EXPECT_EQ(GetPixelColour(1.9, 2.7), 0xFF0000) << "positions are truncated";
    // -1, 32 (one past the last column) and 1e12 all lie outside the 32-pixel width and read as 0.
    for (const double outside : {-1.0, 32.0, 1e12}) EXPECT_EQ(GetPixelColour(outside, 2), 0);
}

TEST(PrimitivesWithoutRenderer, DoNothing) {
    ASSERT_EQ(renderer2d, nullptr);
    DrawPoint(1, 1, 0xFFFFFF);
    DrawLine(0, 0, 5, 5, 0xFFFFFF);
    DrawRect(0, 0, 5, 5, 0xFFFFFF);
    EXPECT_EQ(GetPixelColour(1, 1), 0);
}

}  // namespace
