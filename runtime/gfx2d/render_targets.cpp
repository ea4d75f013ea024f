#include "gfx2d/render_targets.h"

#include <GL/gl.h>

#include <algorithm>

#include "gfx2d/drawing_target.h"
#include "gfx2d/gl_extensions.h"
#include "gfx2d/gl_state_claim.h"
#include "gfx2d/image_buffer.h"
#include "gfx2d/primitives.h"
#include "gfx2d/screen_grabs.h"
#include "gfx2d/sprite_drawing.h"
#include "gfx2d/sprite_store.h"
#include "gfx2d/texture_pixels.h"

namespace {

bool FramebuffersAvailable() {
    const GlEntryPoints& gl = glEntryPoints;
    return gl.glGenFramebuffersEXT && gl.glGenRenderbuffersEXT && gl.glBindRenderbufferEXT &&
           gl.glRenderbufferStorageEXT && gl.glCheckFramebufferStatusEXT && gl.glBindFramebufferEXT &&
           gl.glFramebufferTexture2DEXT && gl.glFramebufferRenderbufferEXT && gl.glDeleteFramebuffersEXT &&
           gl.glDeleteRenderbuffersEXT;
}

void AttachTarget(const RenderTargetRecord& target, GLuint texture) {
    glEntryPoints.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, target.framebuffer);
    glEntryPoints.glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, target.depthBuffer);
    glEntryPoints.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D,
                                            texture, 0);
    glEntryPoints.glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT,
                                               GL_RENDERBUFFER_EXT, target.depthBuffer);
}

void ReleaseFramebuffer(RenderTargetRecord& target) {
    if (target.framebuffer && glEntryPoints.glDeleteFramebuffersEXT)
        glEntryPoints.glDeleteFramebuffersEXT(1, &target.framebuffer);
    if (target.depthBuffer && glEntryPoints.glDeleteRenderbuffersEXT)
        glEntryPoints.glDeleteRenderbuffersEXT(1, &target.depthBuffer);
    target = {};
}

// Gives the target a framebuffer with a depth buffer of tw × th drawing into `texture`, and records its
// size only when GL accepts the combination; otherwise the target stays emulated.
void MakeFramebuffer(RenderTargetRecord& target, GLuint texture, int32_t tw, int32_t th) {
    if (!FramebuffersAvailable()) return;
    GLint previousFramebuffer = 0;
    GLint previousRenderbuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &previousFramebuffer);
    glGetIntegerv(GL_RENDERBUFFER_BINDING_EXT, &previousRenderbuffer);
    glEntryPoints.glGenFramebuffersEXT(1, &target.framebuffer);
    glEntryPoints.glGenRenderbuffersEXT(1, &target.depthBuffer);
    glEntryPoints.glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, target.depthBuffer);
    glEntryPoints.glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, tw, th);
    // Completeness depends on the attachments, so it is checked with them in place.
    AttachTarget(target, texture);
    const GLenum status = glEntryPoints.glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    glEntryPoints.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(previousFramebuffer));
    glEntryPoints.glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, static_cast<GLuint>(previousRenderbuffer));
    if (status != GL_FRAMEBUFFER_COMPLETE_EXT) {
        ReleaseFramebuffer(target);
        return;
    }
    target.width = tw;
    target.height = th;
}

// A target can be drawn into while its slot holds a picture, and a framebuffer's texture still has the
// framebuffer's size.
bool CanUse(const VavaDARazuruvo& renderer, const RenderTargetRecord& target) {
    if (target.slot < 0 || target.slot >= kSpriteSlotCount) return false;
    const SpriteRecord& sprite = renderer.sprites[target.slot];
    if (!sprite.texture || sprite.width <= 0 || sprite.height <= 0) return false;
    return !DrawsThroughFramebuffer(target) ||
           (sprite.textureWidth == target.width && sprite.textureHeight == target.height);
}

// The renderer's hook for the end of a render target's drawing: puts the active target's drawing into its
// slot (and, when emulated, the window contents back). The renderer then draws to the whole window again.
void PutDrawingInSlot(VavaDARazuruvo& renderer) {
    const RenderTargetRecord& target = renderer.renderTargets[renderer.currentRenderTarget];
    if (DrawsThroughFramebuffer(target)) {
        glEntryPoints.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        if (glEntryPoints.glBindRenderbufferEXT) glEntryPoints.glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
    } else if (target.slot >= 0 && target.slot < kSpriteSlotCount) {
        const SpriteRecord& sprite = renderer.sprites[target.slot];
        const int32_t w = sprite.width;
        const int32_t h = sprite.height;
        // Put back where it was saved from, whatever viewport the game set meanwhile.
        renderer.SetupProjection(0, 0, w, h);
        OpaqueDrawing opaque(renderer);
        GrabSprite(renderer, target.slot, 0, 0, w, h);
        DrawRect(renderer, 0, 0, static_cast<float>(w), static_cast<float>(h), 0);
        // Window pixels of any alpha come back, not only those the alpha test lets through.
        glDisable(GL_ALPHA_TEST);
        DrawSprite(kScratchSlot, 0, 0);
    }
}

}  // namespace

void CreateRenderTarget(VavaDARazuruvo& renderer, int32_t n, int32_t slot, int32_t w, int32_t h) {
    if (n < 0 || n >= kRenderTargetCount || slot < 0 || slot >= kSpriteSlotCount || w < 1 || h < 1) return;
    Claim2DGlState();
    const int32_t largest = std::min(MaxTextureSize(), kLargestPictureSide);
    const int32_t tw = TextureSide(w);
    const int32_t th = TextureSide(h);
    if (w > largest || h > largest || tw > largest || th > largest) return;

    // The framebuffer or the slot about to be replaced may be the one being drawn into.
    const int32_t current = renderer.currentRenderTarget;
    if (current >= 0 && current < kRenderTargetCount &&
        (current == n || renderer.renderTargets[current].slot == slot)) {
        renderer.EndRenderTarget();
    }

    RenderTargetRecord& target = renderer.renderTargets[n];
    ReleaseFramebuffer(target);
    renderer.FreeSprite(slot);
    ImageBuffer blank;
    if (!PrepareImage(blank, tw, th)) return;
    SpriteRecord& sprite = renderer.sprites[slot];
    if (!UploadTexture(blank, 0, 0, 0, 0, sprite.texture, nullptr, false, false)) return;
    sprite.textureWidth = static_cast<int16_t>(tw);
    sprite.textureHeight = static_cast<int16_t>(th);
    sprite.width = static_cast<int16_t>(w);
    sprite.height = static_cast<int16_t>(h);

    MakeFramebuffer(target, sprite.texture, tw, th);
    target.slot = slot;
}

void CreateRenderTarget(RtNumber n, RtNumber slot, RtNumber width, RtNumber height) {
    if (!renderer2d) return;
    CreateRenderTarget(*renderer2d, TruncateToInt(n), TruncateToInt(slot), TruncateToInt(width),
                       TruncateToInt(height));
}

void UseRenderTarget(VavaDARazuruvo& renderer, int32_t n) {
    Claim2DGlState();
    if (n < 0) {
        renderer.EndRenderTarget();
        return;
    }
    if (n >= kRenderTargetCount || !CanUse(renderer, renderer.renderTargets[n])) return;
    if (renderer.currentRenderTarget >= 0) renderer.EndRenderTarget();
    SetRenderTargetFinisher(PutDrawingInSlot);
    renderer.currentRenderTarget = n;
    const RenderTargetRecord& target = renderer.renderTargets[n];
    const SpriteRecord& sprite = renderer.sprites[target.slot];
    const int32_t w = sprite.width;
    const int32_t h = sprite.height;
    if (DrawsThroughFramebuffer(target)) {
        AttachTarget(target, sprite.texture);
        renderer.SetupProjection(0, 0, w, h);
        glViewport(0, 0, w, h);
        return;
    }
    // Drawing lands in the window's top-left corner, on the target's earlier contents; what is left in
    // the key colour turns transparent when the corner is grabbed back.
    renderer.SetupProjection(0, 0, w, h);
    OpaqueDrawing opaque(renderer);
    GrabSprite(renderer, kScratchSlot, 0, 0, w, h);
    DrawRect(renderer, 0, 0, static_cast<float>(w), static_cast<float>(h), renderer.spriteColourKey);
    DrawSprite(target.slot, 0, 0);
}

void UseRenderTarget(RtNumber n) {
    if (renderer2d) UseRenderTarget(*renderer2d, TruncateToInt(n));
}
