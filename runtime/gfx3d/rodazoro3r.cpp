#include "gfx3d/rodazoro3r.h"

#include <GL/gl.h>

#include <cmath>
#include <vector>

#include "gfx2d/drawing_target.h"
#include "gfx2d/gl_extensions.h"
#include "gfx2d/renderer.h"
#include "gfx3d/fixed_function_drawing.h"
#include "gfx3d/key_frames.h"
#include "gfx3d/model_buffers.h"
#include "gfx3d/model_slots.h"
#include "gfx3d/model_textures.h"

Rodazoro3R* renderer3d = nullptr;

namespace {

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void ColourToRgb(uint32_t colour, float (&rgb)[3]) {
    for (int c = 0; c < 3; ++c) rgb[c] = static_cast<float>((colour >> (8 * c)) & 0xFF) / 255.0f;
}

// The texture of each part: the sprite's picture given to the model, else the part's own (made now if not
// yet).
const std::vector<uint32_t>& PartTextures(Model& model) {
    ModelBuffers& buffers = BuffersOf(model);
    if (buffers.partTextures.size() != model.parts.size()) {
        for (size_t k = buffers.partTextures.size(); k < model.parts.size(); ++k)
            buffers.partTextures.push_back(UploadModelPicture(model.parts[k].texture));
    }
    if (buffers.spriteTexture) {
        static std::vector<uint32_t> sprite;
        sprite.assign(model.parts.size(), buffers.spriteTexture);
        return sprite;
    }
    return buffers.partTextures;
}

// The GL state the shader path changes, saved on construction and put back on destruction. 2D drawing
// relies on the rest as it is, and the alpha test passes the program's opaque pixels whatever its mode.
class SavedDrawingState {
  public:
    SavedDrawingState() {
        glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &activeUnit_);
        if (activeUnit_ != GL_TEXTURE0_ARB) glEntryPoints.glActiveTextureARB(GL_TEXTURE0_ARB);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture_);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING_ARB, &arrayBuffer_);
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING_ARB, &elementBuffer_);
        glGetIntegerv(GL_FRONT_FACE, &frontFace_);
        glGetIntegerv(GL_CULL_FACE_MODE, &cullFace_);
        glGetIntegerv(GL_DEPTH_FUNC, &depthFunc_);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask_);
        program_ = glEntryPoints.glGetHandleARB(GL_PROGRAM_OBJECT_ARB);
        depthTest_ = glIsEnabled(GL_DEPTH_TEST);
        blend_ = glIsEnabled(GL_BLEND);
        cull_ = glIsEnabled(GL_CULL_FACE);
    }
    ~SavedDrawingState() {
        const GlEntryPoints& gl = glEntryPoints;
        for (uint32_t a = 0; a < kModelAttributeCount; ++a) gl.glDisableVertexAttribArrayARB(a);
        gl.glUseProgramObjectARB(program_);
        gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, static_cast<GLuint>(arrayBuffer_));
        gl.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, static_cast<GLuint>(elementBuffer_));
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture_));
        if (activeUnit_ != GL_TEXTURE0_ARB) gl.glActiveTextureARB(static_cast<GLenum>(activeUnit_));
        glFrontFace(static_cast<GLenum>(frontFace_));
        glCullFace(static_cast<GLenum>(cullFace_));
        glDepthFunc(static_cast<GLenum>(depthFunc_));
        glDepthMask(depthMask_);
        Set(GL_DEPTH_TEST, depthTest_);
        Set(GL_BLEND, blend_);
        Set(GL_CULL_FACE, cull_);
    }
    SavedDrawingState(const SavedDrawingState&) = delete;
    SavedDrawingState& operator=(const SavedDrawingState&) = delete;

  private:
    static void Set(GLenum capability, GLboolean on) { on ? glEnable(capability) : glDisable(capability); }

    GLint activeUnit_ = 0, texture_ = 0, arrayBuffer_ = 0, elementBuffer_ = 0;
    GLint frontFace_ = 0, cullFace_ = 0, depthFunc_ = 0;
    GLboolean depthMask_ = GL_TRUE, depthTest_ = GL_FALSE, blend_ = GL_FALSE, cull_ = GL_FALSE;
    GLhandleARB program_ = 0;
};

}  // namespace

Rodazoro3R::Rodazoro3R(VavaDARazuruvo* renderer) : renderer2d_(renderer) {
    modelGlContextLive = renderer && renderer->contextReady;
}

// Shutdown releases the GL objects first (ReleaseGlObjects); a renderer going without it, as in tests,
// leaves the models to whoever frees them.
Rodazoro3R::~Rodazoro3R() = default;

void Rodazoro3R::ResetFrameState() {
    ++startedFrames_;
    depthCleared_ = 0;
}

bool Rodazoro3R::SetCamera(const Vector3& eye, const Vector3& target) {
    if (!Finite(eye) || !Finite(target) || (eye.x == target.x && eye.y == target.y && eye.z == target.z))
        return false;
    eye_ = eye;
    target_ = target;
    return true;
}

bool Rodazoro3R::SetLens(const Lens& lens) {
    if (!(lens.fieldOfView > 0 && lens.fieldOfView < 180 && lens.nearDistance > 0 &&
          lens.farDistance > lens.nearDistance && std::isfinite(lens.farDistance)))
        return false;
    lens_ = lens;
    return true;
}

bool Rodazoro3R::SetLight(const Vector3& travel, uint32_t colour) {
    if (!Finite(travel)) return false;
    const double length =
        std::sqrt(double{travel.x} * travel.x + double{travel.y} * travel.y + double{travel.z} * travel.z);
    if (!(length > 0) || !std::isfinite(length)) return false;
    lighting_.travel = {static_cast<float>(travel.x / length), static_cast<float>(travel.y / length),
                        static_cast<float>(travel.z / length)};
    ColourToRgb(colour, lighting_.colour);
    lightingSent_ = false;
    return true;
}

void Rodazoro3R::SetAmbientLight(uint32_t colour) {
    ColourToRgb(colour, lighting_.ambient);
    lightingSent_ = false;
}

Matrix4 Rodazoro3R::ClipFromModel(const Matrix4& placement) const {
    const VavaDARazuruvo& r = *renderer2d_;
    const float aspect = r.viewportW > 0 && r.viewportH > 0
                             ? static_cast<float>(r.viewportW) / static_cast<float>(r.viewportH)
                             : 1.0f;
    const Matrix4 projection = Perspective(lens_.fieldOfView, aspect, lens_.nearDistance, lens_.farDistance);
    return Multiply(projection, Multiply(LookAt(eye_, target_), placement));
}

const ModelShader& Rodazoro3R::Shader() {
    if (!shaderTried_ && renderer2d_ && renderer2d_->contextReady) {
        shaderTried_ = true;
        shader_ = BuildModelShader();
    }
    return shader_;
}

void Rodazoro3R::ReleaseGlObjects(bool contextLive) {
    modelGlContextLive = contextLive;
    FreeAllModels();
    if (contextLive) DeleteModelShader(shader_);
    shader_ = ModelShader{};
    shaderTried_ = false;
    modelGlContextLive = false;
}

// The depth of what drawing goes to, once a frame: the window (its whole depth buffer), a framebuffer
// target, or the window corner an emulated target draws in.
void Rodazoro3R::ClearDepthOnce() {
    const VavaDARazuruvo& r = *renderer2d_;
    const int32_t target = r.currentRenderTarget;
    const int bit = target >= 0 && target < kRenderTargetCount ? target + 1 : 0;
    if (depthCleared_ & (uint64_t{1} << bit)) return;
    depthCleared_ |= uint64_t{1} << bit;
    const bool corner = bit != 0 && !DrawsThroughFramebuffer(r.renderTargets[target]);
    GLint viewport[4] = {};
    if (corner) {
        glGetIntegerv(GL_VIEWPORT, viewport);
        glEnable(GL_SCISSOR_TEST);
        glScissor(viewport[0], viewport[1], viewport[2], viewport[3]);
    }
    GLboolean mask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDepthMask(mask);
    if (corner) glDisable(GL_SCISSOR_TEST);
}

void Rodazoro3R::DrawModel(Model& model, const ModelPlacementArguments& placement) {
    if (!renderer2d_ || !renderer2d_->contextReady) return;
    modelGlContextLive = true;
    if (!ModelIsDrawable(model) || model.indices.empty()) return;
    const Matrix4 place = ModelPlacement(placement.position, placement.turns, placement.scale);
    float normalTurn[9];
    NormalTurn(place, placement.scale, normalTurn);
    const Matrix4 transform = ClipFromModel(place);
    ClearDepthOnce();
    if (!fixedFunction_ && Shader().program && UploadModelVertices(model)) {
        DrawWithShader(model, placement, transform, normalTurn);
        return;
    }
    const std::vector<uint32_t>& textures = PartTextures(model);
    DrawModelFixedFunction(model, ChooseKeyFrames(placement.frame, model.frames.size()), transform,
                           normalTurn, lighting_, textures, placement.scale < 0);
}

void Rodazoro3R::DrawWithShader(Model& model, const ModelPlacementArguments& placement,
                                const Matrix4& transform, const float (&normalTurn)[9]) {
    const GlEntryPoints& gl = glEntryPoints;
    const std::vector<uint32_t>& textures = PartTextures(model);
    const ModelBuffers& buffers = *model.buffers;
    const KeyFramePair frames = ChooseKeyFrames(placement.frame, model.frames.size());
    SavedDrawingState saved;

    gl.glUseProgramObjectARB(shader_.program);
    if (!lightingSent_) {
        const Vector3& l = lighting_.travel;
        gl.glUniform3fARB(shader_.towardsLight, -l.x, -l.y, -l.z);
        gl.glUniform3fARB(shader_.lightColour, lighting_.colour[0], lighting_.colour[1], lighting_.colour[2]);
        gl.glUniform3fARB(shader_.ambient, lighting_.ambient[0], lighting_.ambient[1], lighting_.ambient[2]);
        gl.glUniform1iARB(shader_.picture, 0);
        lightingSent_ = true;
    }
    gl.glUniformMatrix4fvARB(shader_.transform, 1, GL_FALSE, transform.m);
    gl.glUniformMatrix3fvARB(shader_.normalTurn, 1, GL_FALSE, normalTurn);
    gl.glUniform1fARB(shader_.blend, frames.fraction);

    auto attribute = [&](ModelAttribute a, GLint size, size_t offset) {
        gl.glEnableVertexAttribArrayARB(a);
        gl.glVertexAttribPointerARB(a, size, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<const void*>(offset));
    };
    gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffers.frameBuffer);
    attribute(kAttributePosition0, 3, FramePositionsOffset(model, frames.first));
    attribute(kAttributeNormal0, 3, FrameNormalsOffset(model, frames.first));
    attribute(kAttributePosition1, 3, FramePositionsOffset(model, frames.second));
    attribute(kAttributeNormal1, 3, FrameNormalsOffset(model, frames.second));
    gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffers.attributeBuffer);
    attribute(kAttributeTexCoord, 2, 0);
    attribute(kAttributeColour, 3, ColoursOffset(model));
    gl.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, buffers.indexBuffer);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(placement.scale < 0 ? GL_CW : GL_CCW);
    for (size_t k = 0; k < model.parts.size(); ++k) {
        const ModelPart& part = model.parts[k];
        if (part.indexCount == 0) continue;
        glBindTexture(GL_TEXTURE_2D, textures[k]);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(part.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(size_t{4} * part.firstIndex));
    }
}
