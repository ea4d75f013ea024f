/*
 * Saves and restores the GL state that the model shader path changes. Save runs when a run of
 * model draws starts; Restore runs when 2D drawing next claims GL. The members use fixed-width
 * types, and they are filled directly by glGetIntegerv and glGetBooleanv.
 */
#include "gfx3d/saved_2d_state.h"

#include "gfx2d/gl_extensions.h"
#include "gfx3d/model_shader.h"

#include <type_traits>

// The header spells the members with fixed-width types. This assertion ensures GL's getters can
// write straight into them.
static_assert(std::is_same_v<GLint, int32_t> && std::is_same_v<GLboolean, uint8_t> &&
              std::is_same_v<GLhandleARB, uint32_t>);

namespace {

void Set(GLenum capability, GLboolean on) { on ? glEnable(capability) : glDisable(capability); }

}  // namespace

void Saved2DGlState::Save() {
    glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &activeUnit_);
    // Unit 0 is made active before the texture binding is read, so `texture_` is the binding of
    // unit 0, the unit that model draws change.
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

void Saved2DGlState::Restore() const {
    const GlEntryPoints& gl = glEntryPoints;
    // Attribute arrays are disabled first, so 2D drawing never reads through a model's buffers.
    for (uint32_t a = 0; a < kModelAttributeCount; ++a) gl.glDisableVertexAttribArrayARB(a);
    gl.glUseProgramObjectARB(program_);
    gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, static_cast<GLuint>(arrayBuffer_));
    gl.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, static_cast<GLuint>(elementBuffer_));
    // The texture is rebound while unit 0 is still active. Restoring the active unit first would
    // put this binding on the wrong unit.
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
