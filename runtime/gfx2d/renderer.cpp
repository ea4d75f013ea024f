/*
 * Implements the renderer's GL-side work: the sprite table and background sets with their
 * textures, the orthographic projection and fixed-function state that drawing relies on, texture
 * binding across two units, and frame swapping and pacing. Most methods call Claim2DGlState before
 * touching GL. FreeSprite and ClearBackgroundSet make GL calls only while contextReady is set, so
 * the constructor and ForgetAllTextures can reset records without a context. EndRenderTarget
 * passes a render target's finish to the finisher set through SetRenderTargetFinisher, and
 * SwapAndPace calls it before every swap, so drawing always returns to the window.
 */
#include "gfx2d/renderer.h"

#include <algorithm>
#include <cstring>

#include "gfx2d/gl_extensions.h"
#include "gfx2d/gl_state_claim.h"
#include "platform/clock.h"

VavaDARazuruvo* renderer2d = nullptr;
PolygonVertexArray polygonVertices;

namespace {

// Null until the render target code registers one; EndRenderTarget then skips the finish step but
// still resets the projection.
RenderTargetFinisher renderTargetFinisher = nullptr;

}  // namespace

void SetRenderTargetFinisher(RenderTargetFinisher finisher) { renderTargetFinisher = finisher; }

// Every slot and set is reset through FreeSprite and ClearBackgroundSet while contextReady is
// still 0, so no GL call is made before a context exists.
VavaDARazuruvo::VavaDARazuruvo() {
    sprites = new SpriteRecord[kSpriteSlotCount]();
    const uint64_t frequency = platform::CounterFrequency();
    counterFrequency = static_cast<double>(frequency);
    // A zero frequency means there is no high-resolution counter, and Now falls back to the tick
    // count.
    hasCounter = frequency > 0 ? 1 : 0;
    nextFrameTime = Now();
    for (int32_t slot = 0; slot < kSpriteSlotCount; ++slot) FreeSprite(slot);
    for (int32_t set = 0; set < kBackgroundSetCount; ++set) ClearBackgroundSet(set);
    colourFactor = 0.0f;
    currentRenderTarget = -1;
}

double VavaDARazuruvo::Now() const {
    // Counter ticks become milliseconds: for example, 3,000,000 ticks at 1,000,000 Hz gives
    // 3000.0.
    if (hasCounter) return static_cast<double>(platform::ReadCounter()) * 1000.0 / counterFrequency;
    return platform::TickCountMs();
}

void VavaDARazuruvo::FreeSprite(int32_t slot) {
    if (slot < 0 || slot >= kSpriteSlotCount) return;
    SpriteRecord& sprite = sprites[slot];
    // GL ignores texture name 0 on delete, so an empty slot, or a slot with no mipmapped copy,
    // costs nothing here.
    if (contextReady) {
        const GLuint names[2] = {sprite.texture, sprite.mipmappedTexture};
        glDeleteTextures(2, names);
    }
    sprite.texture = 0;
    sprite.mipmappedTexture = 0;
    sprite.textureWidth = -1;
    sprite.textureHeight = -1;
    sprite.width = 0;
    sprite.height = 0;
    // The renderer owns the mask, and it is made again on first use, so dropping it keeps it from
    // describing a picture that is gone.
    delete[] collisionMasks[slot];
    collisionMasks[slot] = nullptr;
}

void VavaDARazuruvo::ClearBackgroundSet(int32_t set) {
    if (set < 0 || set >= kBackgroundSetCount) return;
    BackgroundSet& background = backgroundSets[set];
    if (contextReady) {
        // Only tiles within tilesAcross × tilesDown, each capped at kBackgroundTiles, have their
        // textures deleted.
        for (int32_t c = 0; c < background.tilesAcross && c < kBackgroundTiles; ++c) {
            for (int32_t r = 0; r < background.tilesDown && r < kBackgroundTiles; ++r) {
                const GLuint name = static_cast<GLuint>(background.tileTexture[c][r]);
                glDeleteTextures(1, &name);
            }
        }
    }
    // All zero is the empty state, tilesAcross and tilesDown included, so a later draw or clear
    // loops over nothing.
    std::memset(&background, 0, sizeof background);
}

// Empties every slot and set without GL calls: for a context that is gone, taking its textures with it.
void VavaDARazuruvo::ForgetAllTextures() {
    // The flag is saved and cleared so FreeSprite and ClearBackgroundSet skip glDeleteTextures,
    // then put back as it was.
    const uint8_t ready = contextReady;
    contextReady = 0;
    for (int32_t slot = 0; slot < kSpriteSlotCount; ++slot) FreeSprite(slot);
    for (int32_t set = 0; set < kBackgroundSetCount; ++set) ClearBackgroundSet(set);
    contextReady = ready;
}

void VavaDARazuruvo::EndRenderTarget() {
    Claim2DGlState();
    // Only an index in 0..kRenderTargetCount−1 is finished; −1 means the window, which needs
    // nothing.
    if (currentRenderTarget >= 0 && currentRenderTarget < kRenderTargetCount && renderTargetFinisher) {
        renderTargetFinisher(*this);
    }
    SetupProjection(0, 0, 0, 0);
    currentRenderTarget = -1;
}

void VavaDARazuruvo::SetupProjection(int32_t x, int32_t y, int32_t w, int32_t h) {
    Claim2DGlState();
    // A non-positive width or height stands for the whole client area; this is how callers passing
    // zeros reset to the window.
    if (w <= 0 || h <= 0) {
        w = width;
        h = height;
    }
    viewportX = x;
    viewportY = y;
    viewportW = w;
    viewportH = h;
    // The caller's y counts from the top of the client area, GL's from the bottom. Worked out in 64 bits:
    // a game's far-off viewport must not overflow.
    const int64_t bottom = static_cast<int64_t>(height) - h - y;
    // For example, a 600-pixel-high client with y = 100 and h = 200 gives a GL bottom of 600 − 200
    // − 100 = 300, clamped into GLint range.
    glViewport(x, static_cast<GLint>(std::clamp<int64_t>(bottom, INT32_MIN, INT32_MAX)), w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom and top are swapped so y grows downward and (0, 0) is the viewport's top-left corner,
    // matching the caller's coordinates.
    glOrtho(0, w, h, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.15f);
    glColor4f(1, 1, 1, 1);
    glClearColor(0, 0, 0, 1);
    glShadeModel(GL_FLAT);
    for (GLenum capability :
         {GL_DITHER, GL_FOG, GL_LINE_SMOOTH, GL_POINT_SMOOTH, GL_POLYGON_SMOOTH, GL_STENCIL_TEST,
          GL_POLYGON_OFFSET_POINT, GL_COLOR_MATERIAL, GL_AUTO_NORMAL, GL_NORMALIZE, GL_LIGHTING}) {
        glDisable(capability);
    }
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_FASTEST);
}

void VavaDARazuruvo::BindSpriteTexture(int32_t slot, int32_t second, int32_t mipmapped,
                                       const uint32_t* textureNames) {
    Claim2DGlState();
    // The bound slots are recorded on the renderer and the slot on polygonVertices, where a
    // negative value marks untextured drawing.
    boundSlot = slot;
    secondUnitSlot = second;
    boundMipmapped = mipmapped;
    polygonVertices.slot = slot;
    // A slot outside the table gives name 0, the default texture; when textureNames is given, it
    // replaces the sprite table and is indexed by slot number.
    auto nameOf = [&](int32_t s) -> GLuint {
        if (s < 0 || s >= kSpriteSlotCount) return 0;
        if (textureNames) return textureNames[s];
        return mipmapped ? sprites[s].mipmappedTexture : sprites[s].texture;
    };
    // With multitexturing, unit 1 receives slot and unit 0 receives second if there is one, else
    // slot; unit 0 is left active. For example, slot 5 with second 7 puts 5 on unit 1 and 7 on
    // unit 0, and slot 5 with second −1 leaves unit 1 disabled and binds 5 on unit 0.
    if (glEntryPoints.glActiveTextureARB) {
        glEntryPoints.glActiveTextureARB(GL_TEXTURE1_ARB);
        if (second < 0 || slot < 0) {
            glDisable(GL_TEXTURE_2D);
        } else {
            glBindTexture(GL_TEXTURE_2D, nameOf(slot));
            glEnable(GL_TEXTURE_2D);
        }
        glEntryPoints.glActiveTextureARB(GL_TEXTURE0_ARB);
        if (slot < 0) {
            glDisable(GL_TEXTURE_2D);
            return;
        }
        glBindTexture(GL_TEXTURE_2D, nameOf(second >= 0 ? second : slot));
        glEnable(GL_TEXTURE_2D);
        return;
    }
    // Without multitexturing only slot is bound, and second is ignored.
    if (slot < 0) {
        glDisable(GL_TEXTURE_2D);
        return;
    }
    glBindTexture(GL_TEXTURE_2D, nameOf(slot));
    glEnable(GL_TEXTURE_2D);
}

void VavaDARazuruvo::DrawBackgroundSet(int32_t set) {
    if (set < 0 || set >= kBackgroundSetCount) return;
    const BackgroundSet& background = backgroundSets[set];
    Claim2DGlState();
    // With alpha testing off every tile texel is drawn, and disabling unit 1 stops an earlier
    // sprite bind from combining with the tiles.
    glDisable(GL_ALPHA_TEST);
    if (glEntryPoints.glActiveTextureARB) {
        glEntryPoints.glActiveTextureARB(GL_TEXTURE1_ARB);
        glDisable(GL_TEXTURE_2D);
        glEntryPoints.glActiveTextureARB(GL_TEXTURE0_ARB);
    }
    glEnable(GL_TEXTURE_2D);
    // Tiles are laid out column by column from the origin: y restarts at 0 for each column, and x
    // advances by the width of that column's first tile.
    float x = 0;
    for (int32_t c = 0; c < background.tilesAcross && c < kBackgroundTiles; ++c) {
        float y = 0;
        for (int32_t r = 0; r < background.tilesDown && r < kBackgroundTiles; ++r) {
            const float tw = static_cast<float>(background.tileWidth[c][r]);
            const float th = static_cast<float>(background.tileHeight[c][r]);
            const int32_t ttw = background.tileTextureWidth[c][r];
            const int32_t tth = background.tileTextureHeight[c][r];
            // A tile that was never filled has no texture size to divide by; it covers nothing anyway.
            if (ttw > 0 && tth > 0) {
                // s and t are the fraction of the tile's texture in use; for example, a 100-pixel
                // tile in a 128-pixel texture gives s = 0.78125.
                const float s = tw / static_cast<float>(ttw);
                const float t = th / static_cast<float>(tth);
                glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(background.tileTexture[c][r]));
                glBegin(GL_QUADS);
                glTexCoord2f(0, 0), glVertex2f(x, y + th);
                glTexCoord2f(s, 0), glVertex2f(x + tw, y + th);
                glTexCoord2f(s, t), glVertex2f(x + tw, y);
                glTexCoord2f(0, t), glVertex2f(x, y);
                glEnd();
            }
            // A tile without a texture still moves y on by its recorded height.
            y += th;
        }
        x += static_cast<float>(background.tileWidth[c][0]);
    }
    glEnable(GL_ALPHA_TEST);
    // Alpha testing is restored and both units are unbound, which is the state sprite drawing
    // starts from.
    BindSpriteTexture(-1, -1, 0, nullptr);
}

void VavaDARazuruvo::ResetFrameState() {
    Claim2DGlState();
    glEnable(GL_BLEND);
    glDisable(GL_BLEND);
    colourFactor = 1.0f;
    glColor4f(1, 1, 1, 1);
}

namespace {

// The renderer's clock, a real sleep, and its window's messages, which also end a wait for them.
class RendererWaitHooks : public SystemFrameWaitHooks {
  public:
    explicit RendererWaitHooks(VavaDARazuruvo& renderer)
        : SystemFrameWaitHooks([](void* r) { static_cast<VavaDARazuruvo*>(r)->PumpMessages(); }, &renderer),
          renderer_(renderer) {}
    double Now() override { return renderer_.Now(); }
    void WaitForMessages(double milliseconds) override {
        // The int conversion truncates fractional milliseconds.
        platform::WaitForWindowEvent(static_cast<int>(milliseconds));
    }

  private:
    VavaDARazuruvo& renderer_;
};

}  // namespace

double VavaDARazuruvo::SwapAndPace() {
    // Any active render target is finished first, so its drawing reaches its slot before the frame
    // is shown.
    EndRenderTarget();
    platform::SwapWindowBuffers(window);
    // The new back buffer is cleared straight after the swap, before the wait, so each frame
    // starts empty.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const double start = Now();
    RendererWaitHooks hooks(*this);
    // The wait uses the renderer's clock, a real sleep and message pumping through the hooks;
    // oversleep carries its estimate over to later frames.
    const double now = WaitForFrameTime(nextFrameTime, hooks, oversleep);
    nextFrameTime = AdvanceFrameTime(nextFrameTime, framePeriod, now);
    // For example, a 12.4 ms wait returns 13.4.
    return now - start + 1;
}

int VavaDARazuruvo::PumpMessages() {
    platform::WindowMessage message;
    while (window && platform::PeekWindowMessage(window, message)) platform::DispatchWindowMessage(message);
    return 1;
}
