/*
 * Draws untextured points, lines and rectangles, and reads single pixels back. Every draw goes
 * through DrawPrimitive, which claims the 2D GL state, sets the scaled colour, unbinds the sprite
 * texture and shifts the projection for the draw. It then restores the colour and the alpha test.
 * OpaqueDrawing saves blending and the colour factor in its constructor and puts both back in its
 * destructor.
 */
#include "gfx2d/primitives.h"

#include <GL/gl.h>

#include "gfx2d/drawing_target.h"
#include "gfx2d/gl_state_claim.h"
#include "gfx2d/pixel_store.h"

namespace {

uint32_t ColourArgument(RtNumber colour) { return static_cast<uint32_t>(TruncateToInt(colour)); }

// Untextured drawing in `colour`, with integer coordinates on pixel centres and the alpha test off so a
// keyed colour is drawn too. `draw` issues the vertices.
template <typename Draw>
void DrawPrimitive(VavaDARazuruvo& renderer, uint32_t colour, Draw draw) {
    Claim2DGlState();
    const float f = renderer.colourFactor;
    glDisable(GL_ALPHA_TEST);
    // Scales one byte by the factor and truncates: f = 0.5 turns 255 into 127.
    const auto scaled = [f](uint32_t component) {
        return static_cast<GLubyte>(static_cast<uint32_t>(f * static_cast<float>(component & 0xFF)));
    };
    // Alpha 0 for the key still draws, since the alpha test stays off until the end.
    const GLubyte alpha = colour == renderer.spriteColourKey ? 0 : scaled(255);
    glColor4ub(scaled(colour), scaled(colour >> 8), scaled(colour >> 16), alpha);
    renderer.BindSpriteTexture(-1, -1, 0, nullptr);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    // Pushed on the projection matrix and popped after, so the shift applies to this draw only.
    glTranslatef(0.375f, 0.375f, 0);
    draw();
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    // The factor-grey colour and the alpha test are restored for drawing outside these primitives.
    glColor4f(f, f, f, f);
    glEnable(GL_ALPHA_TEST);
}

}  // namespace

void DrawPoint(VavaDARazuruvo& renderer, float x, float y, uint32_t colour) {
    DrawPrimitive(renderer, colour, [&] {
        glBegin(GL_POINTS);
        glVertex2f(x, y);
        glEnd();
    });
}

void DrawRect(VavaDARazuruvo& renderer, float x, float y, float width, float height, uint32_t colour) {
    // x = 10, width = -3 gives x = 8, width = 3: pixels 8 to 10, still ending at x.
    if (width < 0) {
        x += width + 1;
        width = -width;
    }
    if (height < 0) {
        y += height + 1;
        height = -height;
    }
    DrawPrimitive(renderer, colour, [&] {
        glBegin(GL_QUADS);
        glVertex2f(x, y + height);
        glVertex2f(x + width, y + height);
        glVertex2f(x + width, y);
        glVertex2f(x, y);
        glEnd();
    });
}

void DrawPoint(RtNumber x, RtNumber y, RtNumber colour) {
    if (!renderer2d) return;
    DrawPoint(*renderer2d, static_cast<float>(x), static_cast<float>(y), ColourArgument(colour));
}

void DrawLine(RtNumber x1, RtNumber y1, RtNumber x2, RtNumber y2, RtNumber colour) {
    if (!renderer2d) return;
    DrawPrimitive(*renderer2d, ColourArgument(colour), [&] {
        // A line leaves out its last pixel; the point puts it in.
        glBegin(GL_LINES);
        glVertex2f(static_cast<float>(x1), static_cast<float>(y1));
        glVertex2f(static_cast<float>(x2), static_cast<float>(y2));
        glEnd();
        glBegin(GL_POINTS);
        glVertex2f(static_cast<float>(x2), static_cast<float>(y2));
        glEnd();
    });
}

void DrawRect(RtNumber x, RtNumber y, RtNumber width, RtNumber height, RtNumber colour) {
    if (!renderer2d) return;
    DrawRect(*renderer2d, static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
             static_cast<float>(height), ColourArgument(colour));
}

uint32_t ReadBackBufferPixel(const VavaDARazuruvo& renderer, int32_t x, int32_t y) {
    Claim2DGlState();
    const int32_t height = DrawingHeight(renderer);
    if (x < 0 || y < 0 || x >= DrawingWidth(renderer) || y >= height) return 0;
    GLubyte pixel[4] = {};
    // A framebuffer target has no back buffer; reads come from the target then.
    if (!DrawingIntoFramebuffer(renderer)) glReadBuffer(GL_BACK);
    UseTightPacking();
    // GL rows count from the bottom: with height 480, y = 0 reads row 479.
    glReadPixels(x, height - 1 - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel);
    // The pixel is read as RGB bytes, so red lands in the low byte, as in the colour arguments.
    return pixel[0] | static_cast<uint32_t>(pixel[1]) << 8 | static_cast<uint32_t>(pixel[2]) << 16;
}

RtNumber GetPixelColour(RtNumber x, RtNumber y) {
    if (!renderer2d) return 0;
    return ReadBackBufferPixel(*renderer2d, TruncateToInt(x), TruncateToInt(y));
}

namespace {

bool ClaimedBlending() {
    Claim2DGlState();
    return glIsEnabled(GL_BLEND) == GL_TRUE;
}

}  // namespace

OpaqueDrawing::OpaqueDrawing(VavaDARazuruvo& renderer)
    : renderer_(renderer), factor_(renderer.colourFactor), blending_(ClaimedBlending()) {
    glDisable(GL_BLEND);
    renderer_.colourFactor = 1.0f;
    glColor4f(1, 1, 1, 1);
}

OpaqueDrawing::~OpaqueDrawing() {
    if (blending_) glEnable(GL_BLEND);
    renderer_.colourFactor = factor_;
    glColor4f(factor_, factor_, factor_, factor_);
}
