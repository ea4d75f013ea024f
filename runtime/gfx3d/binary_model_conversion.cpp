#include "gfx3d/binary_model_conversion.h"

#include <algorithm>

#include "gfx3d/model_bounds.h"

std::unique_ptr<Model> ModelFromMeshObject(const MeshObject& mesh) {
    auto model = std::make_unique<Model>();
    size_t count = 0;
    for (size_t f = 0; f < mesh.frames.size(); ++f) {
        const size_t frameCount = mesh.frames[f].renderVertices.size();
        count = f == 0 ? frameCount : std::min(count, frameCount);
    }
    model->vertexCount = static_cast<uint32_t>(count);

    model->frames.resize(std::max<size_t>(mesh.frames.size(), 1));
    for (size_t f = 0; f < mesh.frames.size(); ++f) {
        ModelKeyFrame& frame = model->frames[f];
        frame.positions.reserve(count * 3);
        frame.normals.reserve(count * 3);
        for (size_t k = 0; k < count; ++k) {
            const RenderVertex& vertex = mesh.frames[f].renderVertices[k];
            frame.positions.insert(frame.positions.end(), vertex.position, vertex.position + 3);
            frame.normals.insert(frame.normals.end(), vertex.normal, vertex.normal + 3);
        }
    }

    model->texCoords.reserve(count * 2);
    model->colours.reserve(count * 3);
    for (size_t k = 0; k < count; ++k) {
        const RenderVertex& vertex = mesh.frames[0].renderVertices[k];
        model->texCoords.push_back(vertex.u);
        model->texCoords.push_back(1.0f + vertex.v);
        model->colours.insert(model->colours.end(), {vertex.red, vertex.green, vertex.blue});
    }

    const size_t indexCount = count / 3 * 3;
    model->indices.reserve(indexCount);
    for (size_t k = 0; k < indexCount; ++k) model->indices.push_back(static_cast<uint32_t>(k));
    ModelPart part;
    part.indexCount = static_cast<uint32_t>(indexCount);
    model->parts.push_back(std::move(part));

    ComputeModelBounds(*model);
    return model;
}
