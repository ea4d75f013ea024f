/*
 * Draws models into the frame the 2D renderer is building, using a camera, a lens and one
 * directional light held as members. DrawModel clears the depth of the current target once a
 * frame. It then takes one of two paths. On the shader path, HoldShaderState saves the 2D state
 * and registers GiveBack2DState to run when 2D drawing next claims GL, and each later draw sends
 * only the uniforms, attribute pointers and front face that changed. On the other path, the 2D
 * state is claimed back and the model goes to the fixed-function drawing. ReleaseGlObjects must
 * run while the context still exists; it drops the owed state, the models and the program.
 */
#include "gfx3d/rodazoro3r.h"

#include <GL/gl.h>

#include <cmath>
#include <vector>

#include "gfx2d/drawing_target.h"
#include "gfx2d/gl_extensions.h"
#include "gfx2d/gl_state_claim.h"
#include "gfx2d/renderer.h"
#include "gfx3d/fixed_function_drawing.h"
#include "gfx3d/key_frames.h"
#include "gfx3d/model_buffers.h"
#include "gfx3d/model_slots.h"
#include "gfx3d/model_textures.h"

Rodazoro3R* renderer3d = nullptr;

namespace {

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The lowest byte is red, the next green, the third blue; the top byte is ignored. 0x0000FF gives
// (1, 0, 0), and 0x404040 gives about 0.251 for each channel.
void ColourToRgb(uint32_t colour, float (&rgb)[3]) {
    for (int c = 0; c < 3; ++c) rgb[c] = static_cast<float>((colour >> (8 * c)) & 0xFF) / 255.0f;
}

// The texture of each part: the sprite's picture given to the model, else the part's own (made now if not
// yet).
const std::vector<uint32_t>& PartTextures(Model& model) {
    ModelBuffers& buffers = BuffersOf(model);
    // Only parts added since the last call get a texture uploaded; textures already made are
    // reused.
    if (buffers.partTextures.size() != model.parts.size()) {
        for (size_t k = buffers.partTextures.size(); k < model.parts.size(); ++k)
            buffers.partTextures.push_back(UploadModelPicture(model.parts[k].texture));
    }
    if (buffers.spriteTexture) {
        // One static vector serves every model. It is refilled on each call, so the returned
        // reference stays valid only until the next call.
        static std::vector<uint32_t> sprite;
        sprite.assign(model.parts.size(), buffers.spriteTexture);
        return sprite;
    }
    return buffers.partTextures;
}

}  // namespace

// The context flag is taken from the 2D renderer at the time the 3D renderer is built.
Rodazoro3R::Rodazoro3R(VavaDARazuruvo* renderer) : renderer2d_(renderer) {
    modelGlContextLive = renderer && renderer->contextReady;
}

// Shutdown releases the GL objects first (ReleaseGlObjects); a renderer going without it, as in tests,
// leaves the models to whoever frees them.
Rodazoro3R::~Rodazoro3R() { ForgetOwed2DGlState(this); }

void Rodazoro3R::FinishFrame() {
    // Gives back any 2D state the shader path still owes before the frame is presented.
    Claim2DGlState();
    ++finishedFrames_;
}

void Rodazoro3R::ResetFrameState() {
    ++startedFrames_;
    // With every bit clear, the first model drawn to the window or to any target clears that depth
    // again this frame.
    depthCleared_ = 0;
}

bool Rodazoro3R::SetCamera(const Vector3& eye, const Vector3& target) {
    // An eye equal to its target leaves no direction to look along.
    if (!Finite(eye) || !Finite(target) || (eye.x == target.x && eye.y == target.y && eye.z == target.z))
        return false;
    eye_ = eye;
    target_ = target;
    return true;
}

bool Rodazoro3R::SetLens(const Lens& lens) {
    // The test is negated as a whole, so a NaN in any field fails it. Near is finite whenever far
    // is finite and greater than near.
    if (!(lens.fieldOfView > 0 && lens.fieldOfView < 180 && lens.nearDistance > 0 &&
          lens.farDistance > lens.nearDistance && std::isfinite(lens.farDistance)))
        return false;
    lens_ = lens;
    return true;
}

bool Rodazoro3R::SetLight(const Vector3& travel, uint32_t colour) {
    if (!Finite(travel)) return false;
    // The length is taken in doubles. A length that overflows to infinity, or is zero, is rejected
    // below rather than divided by. For example, (0, −2, 0) is stored as (0, −1, 0).
    const double length =
        std::sqrt(double{travel.x} * travel.x + double{travel.y} * travel.y + double{travel.z} * travel.z);
    if (!(length > 0) || !std::isfinite(length)) return false;
    lighting_.travel = {static_cast<float>(travel.x / length), static_cast<float>(travel.y / length),
                        static_cast<float>(travel.z / length)};
    ColourToRgb(colour, lighting_.colour);
    // Clearing this makes the next shader draw send the new light to the program.
    lightingSent_ = false;
    return true;
}

void Rodazoro3R::SetAmbientLight(uint32_t colour) {
    ColourToRgb(colour, lighting_.ambient);
    lightingSent_ = false;
}

Matrix4 Rodazoro3R::ClipFromModel(const Matrix4& placement) const {
    const VavaDARazuruvo& r = *renderer2d_;
    // An empty viewport falls back to an aspect of 1. An 800 × 600 viewport gives 1.333.
    const float aspect = r.viewportW > 0 && r.viewportH > 0
                             ? static_cast<float>(r.viewportW) / static_cast<float>(r.viewportH)
                             : 1.0f;
    const Matrix4 projection = Perspective(lens_.fieldOfView, aspect, lens_.nearDistance, lens_.farDistance);
    // Model space is placed in the world first, then viewed from the camera, then projected.
    return Multiply(projection, Multiply(LookAt(eye_, target_), placement));
}

const ModelShader& Rodazoro3R::Shader() {
    // The build is tried once per context, so a failed build is not retried on every draw. A call
    // made before the context is ready returns program 0 without marking the build as tried.
    if (!shaderTried_ && renderer2d_ && renderer2d_->contextReady) {
        shaderTried_ = true;
        shader_ = BuildModelShader();
    }
    return shader_;
}

void Rodazoro3R::ReleaseGlObjects(bool contextLive) {
    // With a live context, the owed 2D state is put back first. Forgetting the debt afterwards
    // keeps any later claim from calling GiveBack2DState on a renderer whose objects are gone.
    if (contextLive) Claim2DGlState();
    ForgetOwed2DGlState(this);
    held_ = HeldShaderState{};
    // The flag holds `contextLive` only while the models are freed; afterwards it is false.
    modelGlContextLive = contextLive;
    FreeAllModels();
    if (contextLive) DeleteModelShader(shader_);
    shader_ = ModelShader{};
    // Clearing this lets a later context build the program again on the first draw.
    shaderTried_ = false;
    lightingSent_ = false;  // a program built later starts without the light
    modelGlContextLive = false;
}

// The depth of what drawing goes to, once a frame: the window (its whole depth buffer), a framebuffer
// target, or the window corner an emulated target draws in.
void Rodazoro3R::ClearDepthOnce() {
    const VavaDARazuruvo& r = *renderer2d_;
    const int32_t target = r.currentRenderTarget;
    // The window, or a target number outside the table, uses bit 0; target 2 uses bit 3.
    const int bit = target >= 0 && target < kRenderTargetCount ? target + 1 : 0;
    if (depthCleared_ & (uint64_t{1} << bit)) return;
    depthCleared_ |= uint64_t{1} << bit;
    // An emulated target draws into a corner of the window, so the clear is scissored to the
    // viewport. Without that, it would wipe the depth of the rest of the window.
    const bool corner = bit != 0 && !DrawsThroughFramebuffer(r.renderTargets[target]);
    GLint viewport[4] = {};
    if (corner) {
        glGetIntegerv(GL_VIEWPORT, viewport);
        glEnable(GL_SCISSOR_TEST);
        glScissor(viewport[0], viewport[1], viewport[2], viewport[3]);
    }
    GLboolean mask = GL_TRUE;
    // glClear leaves depth untouched while writes to it are masked off, so the mask is forced on
    // for the clear and then restored.
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDepthMask(mask);
    if (corner) glDisable(GL_SCISSOR_TEST);
}

void Rodazoro3R::DrawModel(Model& model, const ModelPlacementArguments& placement) {
    if (!renderer2d_ || !renderer2d_->contextReady) return;
    modelGlContextLive = true;
    // The flag is set before the drawability check, once a context is known to be ready.
    if (!ModelIsDrawable(model) || model.indices.empty()) return;
    const Matrix4 place = ModelPlacement(placement.position, placement.turns, placement.scale);
    float normalTurn[9];
    // The scale is passed along so the normal matrix can allow for it, including a negative
    // (mirroring) scale.
    NormalTurn(place, placement.scale, normalTurn);
    const Matrix4 transform = ClipFromModel(place);
    // Depth is cleared before either path draws, so both paths test against the same cleared
    // buffer.
    ClearDepthOnce();
    // The fixed-function path is used when it was requested, when there is no program, or when the
    // vertices cannot be uploaded.
    if (!fixedFunction_ && Shader().program && UploadModelVertices(model)) {
        DrawWithShader(model, placement, transform, normalTurn);
        return;
    }
    // The fixed-function path saves and restores the 2D state itself.
    Claim2DGlState();
    const std::vector<uint32_t>& textures = PartTextures(model);
    DrawModelFixedFunction(model, ChooseKeyFrames(placement.frame, model.frames.size()), transform,
                           normalTurn, lighting_, textures, placement.scale < 0);
}

// Takes GL for a run of model draws: saves the 2D state, sets what every model draw shares, and leaves it
// in place until 2D drawing claims GL back.
void Rodazoro3R::HoldShaderState() {
    // Only the first draw of a run saves the 2D state; later draws find the shared state already
    // set.
    if (held_.held) return;
    const GlEntryPoints& gl = glEntryPoints;
    saved2d_.Save();
    gl.glUseProgramObjectARB(shader_.program);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Resetting the held state (buffer serial 0, frames SIZE_MAX, front face 0) makes the first
    // draw of the run set every attribute pointer and the front face.
    held_ = HeldShaderState{};
    held_.held = true;
    Owe2DGlState(&Rodazoro3R::GiveBack2DState, this);
}

void Rodazoro3R::GiveBack2DState(void* renderer) {
    // A static function taking `void*` is used because the claim mechanism calls back with the
    // pointer that was registered.
    auto& self = *static_cast<Rodazoro3R*>(renderer);
    self.saved2d_.Restore();
    // After the restore nothing is held, so the next model draw saves the 2D state again.
    self.held_ = HeldShaderState{};
}

// Points the attributes at the model's buffers, setting only what differs from the draw before.
void Rodazoro3R::PointAttributesAt(const Model& model, const KeyFramePair& frames) {
    const GlEntryPoints& gl = glEntryPoints;
    const ModelBuffers& buffers = *model.buffers;
    auto point = [&](ModelAttribute a, GLint size, size_t offset) {
        // An array buffer is bound while the pointers are set, so the last argument is a byte
        // offset into that buffer, not an address.
        gl.glVertexAttribPointerARB(a, size, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<const void*>(offset));
    };
    // Texture coordinates and colours do not depend on the key frames, so they are re-pointed only
    // when the model changes. Positions and normals are re-pointed whenever the model or the frame
    // pair changes.
    const bool sameModel = held_.buffers == buffers.serial;
    if (sameModel && held_.first == frames.first && held_.second == frames.second) return;
    if (!sameModel) {
        gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffers.attributeBuffer);
        point(kAttributeTexCoord, 2, 0);
        point(kAttributeColour, 3, ColoursOffset(model));
        held_.buffers = buffers.serial;
    }
    gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffers.frameBuffer);
    point(kAttributePosition0, 3, FramePositionsOffset(model, frames.first));
    point(kAttributeNormal0, 3, FrameNormalsOffset(model, frames.first));
    point(kAttributePosition1, 3, FramePositionsOffset(model, frames.second));
    point(kAttributeNormal1, 3, FrameNormalsOffset(model, frames.second));
    // Each attribute pointer keeps the buffer it was set with, so the array buffer can be unbound
    // here.
    gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    held_.first = frames.first;
    held_.second = frames.second;
}

void Rodazoro3R::DrawWithShader(Model& model, const ModelPlacementArguments& placement,
                                const Matrix4& transform, const float (&normalTurn)[9]) {
    const GlEntryPoints& gl = glEntryPoints;
    // Textures are fetched before the state is held; an upload restores the texture binding, so it
    // does not disturb held state.
    const std::vector<uint32_t>& textures = PartTextures(model);
    const KeyFramePair frames = ChooseKeyFrames(placement.frame, model.frames.size());
    HoldShaderState();

    if (!lightingSent_) {
        const Vector3& l = lighting_.travel;
        // The program is given the direction towards the light, the reverse of its travel. A
        // travel of (0, −1, 0) is sent as (0, 1, 0).
        gl.glUniform3fARB(shader_.towardsLight, -l.x, -l.y, -l.z);
        gl.glUniform3fARB(shader_.lightColour, lighting_.colour[0], lighting_.colour[1], lighting_.colour[2]);
        gl.glUniform3fARB(shader_.ambient, lighting_.ambient[0], lighting_.ambient[1], lighting_.ambient[2]);
        // The picture sampler reads unit 0, which Save makes active.
        gl.glUniform1iARB(shader_.picture, 0);
        lightingSent_ = true;
    }
    gl.glUniformMatrix4fvARB(shader_.transform, 1, GL_FALSE, transform.m);
    gl.glUniformMatrix3fvARB(shader_.normalTurn, 1, GL_FALSE, normalTurn);
    gl.glUniform1fARB(shader_.blend, frames.fraction);
    PointAttributesAt(model, frames);
    // A negative scale mirrors the model and reverses the winding of its triangles, so clockwise
    // corners count as the front face.
    const GLenum frontFace = placement.scale < 0 ? GL_CW : GL_CCW;
    if (held_.frontFace != frontFace) {
        glFrontFace(frontFace);
        held_.frontFace = frontFace;
    }

    // Between draws the attribute arrays are off and no buffer is bound, at a cost of about 0.3 µs a draw:
    // a 2D use of GL that missed its claim then draws wrong, but never reads through a model's buffer.
    for (uint32_t a = 0; a < kModelAttributeCount; ++a) gl.glEnableVertexAttribArrayARB(a);
    // The index buffer is bound only for the duration of the draw and unbound after it, as the
    // comment above describes.
    gl.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, model.buffers->indexBuffer);
    for (size_t k = 0; k < model.parts.size(); ++k) {
        const ModelPart& part = model.parts[k];
        if (part.indexCount == 0) continue;
        glBindTexture(GL_TEXTURE_2D, textures[k]);
        // Indices are 32-bit, so a part starting at index 10 begins 40 bytes into the index
        // buffer. Parts with no indices were skipped above.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(part.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(size_t{4} * part.firstIndex));
    }
    gl.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    for (uint32_t a = 0; a < kModelAttributeCount; ++a) gl.glDisableVertexAttribArrayARB(a);
}
