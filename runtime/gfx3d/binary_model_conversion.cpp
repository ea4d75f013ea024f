/*
 * Copies a MeshObject's render vertices into a Model's flat arrays. Each key frame gets three
 * position floats and three normal floats per vertex. Texture pairs and colours come from frame 0
 * only and are shared by all frames. Bounds span the positions of every frame. The indices are
 * simply 0..n−1 over whole triangles, all in a single part.
 */
#include "gfx3d/binary_model_conversion.h"

#include <algorithm>
#include <cstddef>

std::unique_ptr<Model> ModelFromMeshObject(const MeshObject& mesh) {
    if (mesh.frames.empty() || mesh.frames.size() > kMaxModelFrames) return nullptr;
    // Starts from frame 0's count; the loop lowers it to the smallest count of any frame.
    size_t count = mesh.frames[0].renderVertices.size();
    for (const ModelFrame& frame : mesh.frames) {
        // A frame read without render data has none while its vertices say otherwise.
        if (frame.renderVertices.size() != frame.vertices.size()) return nullptr;
        count = std::min(count, frame.renderVertices.size());
    }
    if (count > kMaxModelVertices) return nullptr;

    auto model = std::make_unique<Model>();
    model->vertexCount = static_cast<uint32_t>(count);
    model->frames.resize(mesh.frames.size());
    model->texCoords.resize(2 * count);
    model->colours.resize(3 * count);
    for (int axis = 0; axis < 3; ++axis) {
        // Bounds are seeded from the first vertex of frame 0 rather than from ±infinity; a model
        // with no vertices keeps bounds of 0.
        model->boundsMin[axis] = count ? mesh.frames[0].renderVertices[0].position[axis] : 0.0f;
        model->boundsMax[axis] = model->boundsMin[axis];
    }
    for (size_t f = 0; f < mesh.frames.size(); ++f) {
        const std::vector<RenderVertex>& from = mesh.frames[f].renderVertices;
        ModelKeyFrame& to = model->frames[f];
        to.positions.resize(3 * count);
        to.normals.resize(3 * count);
        for (size_t k = 0; k < count; ++k) {
            for (int axis = 0; axis < 3; ++axis) {
                const float p = from[k].position[axis];
                to.positions[3 * k + axis] = p;
                to.normals[3 * k + axis] = from[k].normal[axis];
                model->boundsMin[axis] = std::min(model->boundsMin[axis], p);
                model->boundsMax[axis] = std::max(model->boundsMax[axis], p);
            }
        }
    }
    // Texture pairs and colours are the same in every frame; frame 0's render vertices carry them.
    const std::vector<RenderVertex>& first = mesh.frames[0].renderVertices;
    for (size_t k = 0; k < count; ++k) {
        model->texCoords[2 * k] = first[k].u;
        // The render vertex holds the file's v negated; from the top edge it is 1 - file v.
        model->texCoords[2 * k + 1] = 1.0f + first[k].v;
        model->colours[3 * k] = first[k].red;
        model->colours[3 * k + 1] = first[k].green;
        model->colours[3 * k + 2] = first[k].blue;
    }
    // Rounds down to whole triangles. Example: 10 vertices give 9 indices, and the tenth vertex is
    // copied but drawn by none.
    const size_t drawn = count / 3 * 3;
    model->indices.resize(drawn);
    for (size_t k = 0; k < drawn; ++k) model->indices[k] = static_cast<uint32_t>(k);
    ModelPart part;
    part.indexCount = static_cast<uint32_t>(drawn);
    model->parts.push_back(std::move(part));
    return model;
}
