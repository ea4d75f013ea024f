/*
 * Draws a model without shaders. It blends the two key frames' positions and normals into the
 * scratch arrays, lights each vertex on the CPU into `colours`, then draws every part from
 * client-side arrays with the fixed-function pipeline. LightVertices reads the blended `normals`,
 * so the blend must run before it. The attribute state, the client state and both matrices are
 * pushed before the draw and popped after it.
 */
#include "gfx3d/fixed_function_drawing.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "gfx2d/gl_extensions.h"
#include "gfx3d/rodazoro3r.h"

namespace {

// Scratch arrays kept between draws so a model drawn every frame allocates nothing.
std::vector<float> positions;
std::vector<float> normals;
std::vector<float> colours;

// Lights each vertex from the blended `normals`. The normal is turned by `turn`, read column by
// column, and its cosine with the direction towards the light scales the light colour. That is
// added to the ambient light and capped at 1 per channel. For example, a normal pointing straight
// at the light with ambient 0.2 and colour 1 gives min(1, 1.2) = 1, so the vertex keeps its model
// colour; a normal facing away keeps 0.2 of it.
void LightVertices(const Model& model, const float (&turn)[9], const Lighting& lighting) {
    const Vector3& l = lighting.travel;
    // `travel` is the way the light goes, so the direction towards the light is its negation.
    const float towards[3] = {-l.x, -l.y, -l.z};
    const size_t n = model.vertexCount;
    colours.resize(3 * n);
    for (size_t k = 0; k < n; ++k) {
        const float* v = &normals[3 * k];
        float world[3];
        for (int row = 0; row < 3; ++row)
            world[row] = turn[row] * v[0] + turn[3 + row] * v[1] + turn[6 + row] * v[2];
        // Blending two unit normals can shorten them, so the dot product is divided by the length.
        // A zero-length normal gets only ambient light.
        const float length = std::sqrt(world[0] * world[0] + world[1] * world[1] + world[2] * world[2]);
        const float dot = world[0] * towards[0] + world[1] * towards[1] + world[2] * towards[2];
        const float facing = length > 0 ? std::max(0.0f, dot / length) : 0.0f;
        for (int c = 0; c < 3; ++c) {
            const float light = std::min(1.0f, lighting.ambient[c] + facing * lighting.colour[c]);
            colours[3 * k + c] = model.colours[3 * k + c] * light;
        }
    }
}

}  // namespace

void DrawModelFixedFunction(const Model& model, const KeyFramePair& frames, const Matrix4& transform,
                            const float (&normalTurn)[9], const Lighting& lighting,
                            const std::vector<uint32_t>& textures, bool mirrored) {
    const size_t n = model.vertexCount;
    const ModelKeyFrame& first = model.frames[frames.first];
    const ModelKeyFrame& second = model.frames[frames.second];
    // Resizing never gives capacity back, so once the largest model has been drawn no further
    // allocation happens.
    positions.resize(3 * n);
    normals.resize(3 * n);
    BlendKeyFrames(first.positions.data(), second.positions.data(), frames.fraction, 3 * n, positions.data());
    BlendKeyFrames(first.normals.data(), second.normals.data(), frames.fraction, 3 * n, normals.data());
    LightVertices(model, normalTurn, lighting);

    // Rare enough that saving everything is simpler than knowing what 2D drawing relies on.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    // The whole transform goes into the projection matrix and modelview becomes identity, so
    // positions are used as the transform expects them.
    glLoadMatrixf(transform.m);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // Only unit 0 may texture the model, so unit 1 is switched off and unit 0 is left active for
    // the texture calls that follow.
    if (glEntryPoints.glActiveTextureARB) {
        glEntryPoints.glActiveTextureARB(GL_TEXTURE1_ARB);
        glDisable(GL_TEXTURE_2D);
        glEntryPoints.glActiveTextureARB(GL_TEXTURE0_ARB);
    }
    if (glEntryPoints.glClientActiveTextureARB) glEntryPoints.glClientActiveTextureARB(GL_TEXTURE0_ARB);
    // With no buffer object bound, the pointers below are read as client memory rather than as
    // offsets into a buffer.
    if (glEntryPoints.glBindBufferARB) {
        glEntryPoints.glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
        glEntryPoints.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    }
    glEnable(GL_TEXTURE_2D);
    // MODULATE multiplies each texel by the lit vertex colour. The alpha test at 0.15 drops the
    // same texels the shader path discards.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDisable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.15f);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // A mirrored placement reverses the on-screen winding, so clockwise becomes the front and
    // culling still removes the back faces.
    glFrontFace(mirrored ? GL_CW : GL_CCW);
    glShadeModel(GL_SMOOTH);

    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // Lighting is already in the colours, so no normal array is sent.
    glDisableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, positions.data());
    glColorPointer(3, GL_FLOAT, 0, colours.data());
    glTexCoordPointer(2, GL_FLOAT, 0, model.texCoords.data());
    for (size_t k = 0; k < model.parts.size(); ++k) {
        const ModelPart& part = model.parts[k];
        if (part.indexCount == 0) continue;
        // A part with no matching entry in `textures` binds texture 0, the default texture.
        glBindTexture(GL_TEXTURE_2D, k < textures.size() ? textures[k] : 0);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(part.indexCount), GL_UNSIGNED_INT,
                       model.indices.data() + part.firstIndex);
    }

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
}
