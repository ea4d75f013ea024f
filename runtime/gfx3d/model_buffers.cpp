/*
 * Manages each model's GL record. The record is made on first use, checked once for consistent
 * array sizes, and filled once with vertex buffer objects holding every key frame, the per-vertex
 * attributes and the indices. The check verdict and the upload attempt are both cached in the
 * record, so later draws repeat neither. The offset functions give the buffer layout that Upload
 * writes. The destructor frees GL names only while `modelGlContextLive` is set.
 */
#include "gfx3d/model_buffers.h"

#include <GL/gl.h>

#include <limits>

#include "base/error_log.h"
#include "gfx2d/gl_extensions.h"
#include "gfx2d/gl_state_claim.h"

bool modelGlContextLive = false;

void ModelBuffersRelease::operator()(ModelBuffers* buffers) const { delete buffers; }

ModelBuffers::~ModelBuffers() {
    if (!modelGlContextLive) return;
    // The 2D state back first, so no binding GL holds for the 3D renderer names what goes.
    Claim2DGlState();
    const GLuint buffers[3] = {frameBuffer, attributeBuffer, indexBuffer};
    if (glEntryPoints.glDeleteBuffersARB) glEntryPoints.glDeleteBuffersARB(3, buffers);
    if (!partTextures.empty())
        glDeleteTextures(static_cast<GLsizei>(partTextures.size()), partTextures.data());
    // GL ignores a zero name in a delete, so an absent sprite texture needs no test.
    glDeleteTextures(1, &spriteTexture);
}

ModelBuffers& BuffersOf(Model& model) {
    if (!model.buffers) model.buffers.reset(new ModelBuffers());
    return *model.buffers;
}

bool ModelIsDrawable(Model& model) {
    ModelBuffers& buffers = BuffersOf(model);
    // The verdict is cached, so a broken model is scanned and logged only once.
    if (buffers.check != ModelCheck::NotChecked) return buffers.check == ModelCheck::Drawable;
    const size_t n = model.vertexCount;
    bool sound = !model.frames.empty() && model.texCoords.size() == 2 * n && model.colours.size() == 3 * n &&
                 model.indices.size() % 3 == 0;
    for (const ModelKeyFrame& frame : model.frames)
        sound = sound && frame.positions.size() == 3 * n && frame.normals.size() == 3 * n;
    // Every index must name an existing vertex, so drawing never reads past the vertex arrays.
    for (uint32_t index : model.indices) sound = sound && index < n;
    for (const ModelPart& part : model.parts) {
        sound =
            sound && part.indexCount % 3 == 0 &&
            uint64_t{part.firstIndex} + part.indexCount <= model.indices.size() &&
            (part.texture.Empty() || (part.texture.width > 0 && part.texture.height > 0 &&
                                      part.texture.rgba.size() == size_t{4} * uint32_t(part.texture.width) *
                                                                      uint32_t(part.texture.height)));
    }
    buffers.check = sound ? ModelCheck::Drawable : ModelCheck::Broken;
    if (!sound) AppendErrorLogLine("3D model with inconsistent vertex data: not drawn");
    return sound;
}

size_t FramePositionsOffset(const Model& model, size_t frame) {
    // Each frame takes 24 bytes per vertex: 12 for positions and 12 for normals. With 100
    // vertices, frame 2 starts at 4800 and its normals start at 6000.
    return frame * 24 * size_t{model.vertexCount};
}
size_t FrameNormalsOffset(const Model& model, size_t frame) {
    return FramePositionsOffset(model, frame) + 12 * size_t{model.vertexCount};
}
// Colours follow the texture coordinates, which take 8 bytes per vertex.
size_t ColoursOffset(const Model& model) { return 8 * size_t{model.vertexCount}; }

namespace {

// Reserves `bytes` for the bound buffer; false when GL cannot hold them.
bool Reserve(GLenum target, size_t bytes) {
    // GL's size type is signed, so a larger size cannot be passed to it.
    if (bytes > static_cast<size_t>(std::numeric_limits<GLsizeiptrARB>::max())) return false;
    // An earlier error still pending would hide this one.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    // A null pointer only reserves the storage; Fill writes into it afterwards.
    glEntryPoints.glBufferDataARB(target, static_cast<GLsizeiptrARB>(bytes), nullptr, GL_STATIC_DRAW_ARB);
    return glGetError() != GL_OUT_OF_MEMORY;
}

void Fill(GLenum target, size_t offset, const void* data, size_t bytes) {
    glEntryPoints.glBufferSubDataARB(target, static_cast<GLintptrARB>(offset),
                                     static_cast<GLsizeiptrARB>(bytes), data);
}

bool Upload(Model& model, ModelBuffers& buffers) {
    const GlEntryPoints& gl = glEntryPoints;
    GLuint names[3] = {};
    gl.glGenBuffersARB(3, names);
    buffers.frameBuffer = names[0];
    buffers.attributeBuffer = names[1];
    buffers.indexBuffer = names[2];
    const size_t n = model.vertexCount;

    gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffers.frameBuffer);
    // Asking for the offset of frame number frames.size() gives the total size of all the frames.
    if (!Reserve(GL_ARRAY_BUFFER_ARB, FramePositionsOffset(model, model.frames.size()))) return false;
    for (size_t f = 0; f < model.frames.size(); ++f) {
        Fill(GL_ARRAY_BUFFER_ARB, FramePositionsOffset(model, f), model.frames[f].positions.data(), 12 * n);
        Fill(GL_ARRAY_BUFFER_ARB, FrameNormalsOffset(model, f), model.frames[f].normals.data(), 12 * n);
    }
    gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffers.attributeBuffer);
    // Each vertex takes 20 bytes here: 8 for texture coordinates and 12 for colours.
    if (!Reserve(GL_ARRAY_BUFFER_ARB, 20 * n)) return false;
    Fill(GL_ARRAY_BUFFER_ARB, 0, model.texCoords.data(), 8 * n);
    Fill(GL_ARRAY_BUFFER_ARB, ColoursOffset(model), model.colours.data(), 12 * n);
    gl.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, buffers.indexBuffer);
    if (!Reserve(GL_ELEMENT_ARRAY_BUFFER_ARB, 4 * model.indices.size())) return false;
    Fill(GL_ELEMENT_ARRAY_BUFFER_ARB, 0, model.indices.data(), 4 * model.indices.size());
    return true;
}

}  // namespace

bool UploadModelVertices(Model& model) {
    ModelBuffers& buffers = BuffersOf(model);
    // Only the first call tries to upload. Later calls report the outcome through `frameBuffer`,
    // which is non-zero only after a successful upload.
    if (buffers.vertexBuffersTried) return buffers.frameBuffer != 0;
    buffers.vertexBuffersTried = true;
    // Upload rebinds both targets and may return part way, so the caller's bindings are saved here
    // and restored after it.
    GLint arrayBinding = 0, elementBinding = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING_ARB, &arrayBinding);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING_ARB, &elementBinding);
    const bool uploaded = Upload(model, buffers);
    glEntryPoints.glBindBufferARB(GL_ARRAY_BUFFER_ARB, static_cast<GLuint>(arrayBinding));
    glEntryPoints.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, static_cast<GLuint>(elementBinding));
    // One counter is shared by all models and starts at 1, so an uploaded record's serial is never
    // 0.
    static uint64_t uploads = 0;
    if (uploaded) {
        buffers.serial = ++uploads;
        return true;
    }
    // On failure all three names are deleted and zeroed, so neither the destructor nor a later
    // call sees them.
    const GLuint names[3] = {buffers.frameBuffer, buffers.attributeBuffer, buffers.indexBuffer};
    glEntryPoints.glDeleteBuffersARB(3, names);
    buffers.frameBuffer = buffers.attributeBuffer = buffers.indexBuffer = 0;
    AppendErrorLogLine("3D model too large for the graphics memory: not drawn");
    return false;
}
