#include "gfx2d/video_frame.h"

#include <GL/gl.h>

#include "gfx2d/sprite_store.h"
#include "gfx2d/texture_pixels.h"

namespace {

void UploadArea(const uint8_t* pixels, int32_t pictureWidth, int32_t fromX, int32_t fromY, int32_t toX,
                int32_t toY, int32_t w, int32_t h) {
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pictureWidth);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, fromX);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, fromY);
    glTexSubImage2D(GL_TEXTURE_2D, 0, toX, toY, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

// The picture into the texture's corner, its last column and row once more beside it, so the linear
// filter at the picture's right and bottom edges does not blend in the texture's unused part.
void UploadPicture(const uint8_t* pixels, int32_t w, int32_t h, int32_t sideW, int32_t sideH) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    UploadArea(pixels, w, 0, 0, 0, 0, w, h);
    if (w < sideW) UploadArea(pixels, w, w - 1, 0, w, 0, 1, h);
    if (h < sideH) UploadArea(pixels, w, 0, h - 1, 0, h, w, 1);
    if (w < sideW && h < sideH) UploadArea(pixels, w, w - 1, h - 1, w, h, 1, 1);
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
    const int32_t largest = MaxTextureSize();
    if (pictureWidth > largest || pictureHeight > largest) return false;

    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT | GL_TEXTURE_BIT | GL_PIXEL_MODE_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    if (!texture.texture) glGenTextures(1, &texture.texture);
    glBindTexture(GL_TEXTURE_2D, texture.texture);
    const int32_t sideW = TextureSide(pictureWidth);
    const int32_t sideH = TextureSide(pictureHeight);
    // A picture shown at its own size needs no filtering, which software GL does at a high price.
    const GLint filter = (w == pictureWidth && h == pictureHeight) ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    if (sideW != texture.width || sideH != texture.height) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, sideW, sideH, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        texture.width = sideW;
        texture.height = sideH;
    }
    UploadPicture(pixels, pictureWidth, pictureHeight, sideW, sideH);

    glDisable(GL_SCISSOR_TEST);
    // Black around a picture that does not cover the whole window.
    if (x > 0 || y > 0 || x + w < renderer.width || y + h < renderer.height) glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // The picture's rows were uploaded top row first: texture row 0 is the top of the rectangle.
    const float s = static_cast<float>(pictureWidth) / sideW;
    const float t = static_cast<float>(pictureHeight) / sideH;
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
    glPopClientAttrib();
    glPopAttrib();
    platform::SwapWindowBuffers(renderer.window);
    return true;
}

void ReleaseVideoFrameTexture(VideoFrameTexture& texture) {
    if (texture.texture) glDeleteTextures(1, &texture.texture);
    texture = {};
}
