/*
 * Decides whether drawing goes to a render target's framebuffer or to the window, and gives the
 * size in pixels of whichever it is.
 */
#include "gfx2d/drawing_target.h"

#include "gfx2d/gl_extensions.h"

bool DrawsThroughFramebuffer(const RenderTargetRecord& target) {
    // A zero width or height, or a missing framebuffer bind entry point, leaves the target drawn
    // in the window instead.
    return target.width && target.height && glEntryPoints.glBindFramebufferEXT;
}

bool DrawingIntoFramebuffer(const VavaDARazuruvo& renderer) {
    const int32_t current = renderer.currentRenderTarget;
    return current >= 0 && current < kRenderTargetCount &&
           DrawsThroughFramebuffer(renderer.renderTargets[current]);
}

int32_t DrawingWidth(const VavaDARazuruvo& renderer) {
    if (!DrawingIntoFramebuffer(renderer)) return renderer.width;
    return renderer.sprites[renderer.renderTargets[renderer.currentRenderTarget].slot].width;
}

int32_t DrawingHeight(const VavaDARazuruvo& renderer) {
    if (!DrawingIntoFramebuffer(renderer)) return renderer.height;
    return renderer.sprites[renderer.renderTargets[renderer.currentRenderTarget].slot].height;
}
