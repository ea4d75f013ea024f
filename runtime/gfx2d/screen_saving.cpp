#include "gfx2d/screen_saving.h"

#include <GL/gl.h>

#include <memory>
#include <new>

#include "gfx2d/drawing_target.h"
#include "gfx2d/gl_extensions.h"
#include "gfx2d/gl_state_claim.h"
#include "gfx2d/image_file_writer.h"
#include "gfx2d/pixel_store.h"
#include "gfx2d/renderer.h"

namespace {

// Room for w × h tightly packed BGR pixels, or null when it cannot be had. Cleared, so a read GL refuses
// saves black rather than whatever the heap held.
std::unique_ptr<uint8_t[]> PixelBuffer(int32_t w, int32_t h) {
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[static_cast<size_t>(w) * h * 3]());
}

}  // namespace

RtNumber SaveScreen(const RtString& path) {
    Claim2DGlState();
    if (!renderer2d) return 0;
    const int32_t w = renderer2d->width;
    const int32_t h = renderer2d->height;
    if (w < 1 || h < 1) return 0;
    std::unique_ptr<uint8_t[]> pixels = PixelBuffer(w, h);
    if (!pixels) return 0;
    UseTightPacking();
    // A framebuffer target has no back buffer; the window's is read with the target unbound meanwhile.
    const bool intoFramebuffer = DrawingIntoFramebuffer(*renderer2d);
    if (intoFramebuffer) glEntryPoints.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_BGR, GL_UNSIGNED_BYTE, pixels.get());
    if (intoFramebuffer) {
        const RenderTargetRecord& target = renderer2d->renderTargets[renderer2d->currentRenderTarget];
        glEntryPoints.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, target.framebuffer);
    }
    return WriteImageFile(path.CStr(), pixels.get(), w, h, w, false, renderer2d->spriteColourKey) ? 1 : 0;
}

RtNumber SaveSprite(const RtString& path, RtNumber slotNumber) {
    Claim2DGlState();
    const RtInt slot = TruncateToInt(slotNumber);
    if (!renderer2d || slot < 0 || slot >= kSpriteSlotCount) return 0;
    const SpriteRecord& sprite = renderer2d->sprites[slot];
    if (sprite.texture == 0 || sprite.width <= 0 || sprite.height <= 0) return 0;
    renderer2d->BindSpriteTexture(slot, -1, 0, nullptr);
    // The buffer is sized by what GL holds, not by the slot's record, so a record that disagrees with its
    // texture cannot make the read run past the buffer.
    GLint textureWidth = 0, textureHeight = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &textureWidth);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &textureHeight);
    if (textureWidth < sprite.width || textureHeight < sprite.height) return 0;
    std::unique_ptr<uint8_t[]> pixels = PixelBuffer(textureWidth, textureHeight);
    if (!pixels) return 0;
    UseTightPacking();
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGR, GL_UNSIGNED_BYTE, pixels.get());
    return WriteImageFile(path.CStr(), pixels.get(), sprite.width, sprite.height, textureWidth, false,
                          renderer2d->spriteColourKey)
               ? 1
               : 0;
}
