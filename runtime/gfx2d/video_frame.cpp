#include "gfx2d/video_frame.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "gfx2d/gl_extensions.h"
#include "gfx2d/gl_state_claim.h"
#include "gfx2d/sprite_store.h"
#include "gfx2d/texture_pixels.h"

namespace {

void UploadArea(const uint8_t* pixels, int32_t pictureWidth, int32_t fromX, int32_t fromY, int32_t toX,
                int32_t toY, int32_t w, int32_t h) {
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pictureWidth);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, fromX);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, fromY);
    glTexSubImage2D(GL_TEXTURE_2D, 0, toX, toY, w, h, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
}

// The picture into the texture's corner. For a filtered picture, its last column and row once more
// beside it, so the linear filter at the picture's right and bottom edges does not blend in the
// texture's unused part.
void UploadPicture(const uint8_t* pixels, int32_t w, int32_t h, int32_t sideW, int32_t sideH, bool filtered) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    UploadArea(pixels, w, 0, 0, 0, 0, w, h);
    if (!filtered) return;
    if (w < sideW) UploadArea(pixels, w, w - 1, 0, w, 0, 1, h);
    if (h < sideH) UploadArea(pixels, w, 0, h - 1, 0, h, w, 1);
    if (w < sideW && h < sideH) UploadArea(pixels, w, w - 1, h - 1, w, h, 1, 1);
}

// The texture sized for the picture, made or remade only when the size changes, so a movie's pictures
// replace the pixels of one texture.
void PrepareTexture(VideoFrameTexture& texture, int32_t sideW, int32_t sideH) {
    if (!texture.texture) glGenTextures(1, &texture.texture);
    glBindTexture(GL_TEXTURE_2D, texture.texture);
    if (sideW == texture.width && sideH == texture.height) return;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Given in BGRA, the texture is kept in that order where the driver can, and uploads are plain copies.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, sideW, sideH, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    texture.width = sideW;
    texture.height = sideH;
    // A framebuffer made for the earlier storage is made and checked again.
    if (texture.framebuffer) glEntryPoints.glDeleteFramebuffersEXT(1, &texture.framebuffer);
    texture.framebuffer = 0;
}

// The texture's framebuffer bound for reading; false when the driver has none to offer.
bool BindForCopy(VideoFrameTexture& texture) {
    const GlEntryPoints& gl = glEntryPoints;
    if (texture.copyUnusable) return false;
    if (!gl.glBlitFramebufferEXT || !gl.glGenFramebuffersEXT || !gl.glBindFramebufferEXT ||
        !gl.glFramebufferTexture2DEXT || !gl.glCheckFramebufferStatusEXT || !gl.glDeleteFramebuffersEXT) {
        texture.copyUnusable = true;
        return false;
    }
    if (texture.framebuffer) {
        gl.glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, texture.framebuffer);
        return true;
    }
    gl.glGenFramebuffersEXT(1, &texture.framebuffer);
    gl.glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, texture.framebuffer);
    gl.glFramebufferTexture2DEXT(GL_READ_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D,
                                 texture.texture, 0);
    if (gl.glCheckFramebufferStatusEXT(GL_READ_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT) return true;
    gl.glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, 0);
    gl.glDeleteFramebuffersEXT(1, &texture.framebuffer);
    texture.framebuffer = 0;
    texture.copyUnusable = true;
    return false;
}

// An unscaled picture is copied to the window as it is: texels land on pixels one to one, which is what
// drawing it with nearest filtering gives, at a fraction of the cost on software GL. False when the
// driver cannot copy.
bool CopyPicture(VavaDARazuruvo& renderer, VideoFrameTexture& texture, int32_t x, int32_t y, int32_t w,
                 int32_t h) {
    if (!BindForCopy(texture)) return false;
    // Texture row 0 is the picture's top row; the window's rows count from the bottom.
    const GLint top = renderer.height - y;
    glEntryPoints.glBlitFramebufferEXT(0, 0, w, h, x, top, x + w, top - h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glEntryPoints.glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, 0);
    return true;
}

void DrawPicture(const VideoFrameTexture& texture, int32_t pictureWidth, int32_t pictureHeight, int32_t x,
                 int32_t y, int32_t w, int32_t h, GLint filter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // The picture's rows were uploaded top row first: texture row 0 is the top of the rectangle.
    const float s = static_cast<float>(pictureWidth) / texture.width;
    const float t = static_cast<float>(pictureHeight) / texture.height;
    const auto left = static_cast<float>(x);
    const auto top = static_cast<float>(y);
    const auto right = static_cast<float>(x + w);
    const auto bottom = static_cast<float>(y + h);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0), glVertex2f(left, top);
    glTexCoord2f(0, t), glVertex2f(left, bottom);
    glTexCoord2f(s, t), glVertex2f(right, bottom);
    glTexCoord2f(s, 0), glVertex2f(right, top);
    glEnd();
}

}  // namespace

void BeginVideoFrames(VavaDARazuruvo& renderer) {
    renderer.EndRenderTarget();
    // Nothing of the game's texturing (a second unit) may tint the pictures.
    renderer.BindSpriteTexture(-1, -1, 0, nullptr);
}

bool ShowVideoFrame(VavaDARazuruvo& renderer, VideoFrameTexture& texture, const uint8_t* pixels,
                    int32_t pictureWidth, int32_t pictureHeight, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (!pixels || pictureWidth < 1 || pictureHeight < 1) return false;
    Claim2DGlState();
    const int32_t largest = MaxTextureSize();
    if (pictureWidth > largest || pictureHeight > largest) return false;

    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT | GL_TEXTURE_BIT | GL_PIXEL_MODE_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    PrepareTexture(texture, TextureSide(pictureWidth), TextureSide(pictureHeight));
    // A picture shown at its own size needs no filtering, which software GL does at a high price.
    const bool scaled = w != pictureWidth || h != pictureHeight;
    UploadPicture(pixels, pictureWidth, pictureHeight, texture.width, texture.height, scaled);

    glDisable(GL_SCISSOR_TEST);
    // Black around a picture that does not cover the whole window.
    if (x > 0 || y > 0 || x + w < renderer.width || y + h < renderer.height) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (scaled || !CopyPicture(renderer, texture, x, y, w, h)) {
        DrawPicture(texture, pictureWidth, pictureHeight, x, y, w, h, scaled ? GL_LINEAR : GL_NEAREST);
    }
    glPopClientAttrib();
    glPopAttrib();
    platform::SwapWindowBuffers(renderer.window);
    return true;
}

void ReleaseVideoFrameTexture(VideoFrameTexture& texture) {
    if (texture.framebuffer && glEntryPoints.glDeleteFramebuffersEXT)
        glEntryPoints.glDeleteFramebuffersEXT(1, &texture.framebuffer);
    if (texture.texture) glDeleteTextures(1, &texture.texture);
    texture = {};
}
