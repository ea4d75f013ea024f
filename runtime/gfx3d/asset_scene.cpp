/*
 * Turns an imported scene into a Model made of key frames. CollectInstances lists every placed
 * mesh with the offset of its vertices in the shared vertex list. ModelFromScene then fills one
 * frame per morph target or per animation key time with transformed positions and normals. Last,
 * it adds the texture coordinates, colours, indices and one part per instance. All of these passes
 * go through the instances in the same order, so every frame lines up with the shared data; when
 * any mesh has morph targets, the node animation is not used.
 */
#include "gfx3d/asset_scene.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "gfx3d/asset_animation.h"
#include "gfx3d/asset_texture.h"
#include "gfx3d/model_bounds.h"

namespace {

// A mesh as one node places it.
struct MeshInstance {
    const aiMesh* mesh;
    const aiNode* node;
    // The instance's start in the model's vertex list. Its face indices are shifted by this
    // offset, and each frame appends its vertices at this position.
    uint32_t firstVertex;
};

bool HasTriangles(const aiMesh* mesh) {
    // The primitive types are a bit set, so a mesh that also holds points or lines passes this
    // test; AddPart later skips its faces that are not triangles.
    return mesh && mesh->mVertices && (mesh->mPrimitiveTypes & aiPrimitiveType_TRIANGLE);
}

// Every node's meshes, depth first, without recursion: a deep tree from a file must not use up the stack.
std::vector<MeshInstance> CollectInstances(const aiScene& scene, uint64_t& vertexCount) {
    std::vector<MeshInstance> instances;
    vertexCount = 0;
    std::vector<const aiNode*> pending{scene.mRootNode};
    while (!pending.empty()) {
        const aiNode* node = pending.back();
        pending.pop_back();
        if (!node) continue;
        for (unsigned m = 0; m < node->mNumMeshes; ++m) {
            const unsigned index = node->mMeshes[m];
            if (index >= scene.mNumMeshes || !HasTriangles(scene.mMeshes[index])) continue;
            const aiMesh* mesh = scene.mMeshes[index];
            instances.push_back(
                {mesh, node, static_cast<uint32_t>(std::min<uint64_t>(vertexCount, UINT32_MAX))});
            vertexCount += mesh->mNumVertices;
            // Stop counting once past the limit; the caller refuses the model.
            if (vertexCount > kMaxModelVertices) return instances;
        }
        // Children are pushed last to first so that they are popped, and their meshes listed,
        // first to last.
        for (unsigned c = node->mNumChildren; c > 0; --c) pending.push_back(node->mChildren[c - 1]);
    }
    return instances;
}

// Node transforms from the root down, for the node's own transform or the animation's at `time`.
class NodeTransforms {
  public:
    explicit NodeTransforms(const aiAnimation* animation) : animation_(animation) {
        if (!animation) return;
        for (unsigned c = 0; c < animation->mNumChannels; ++c) {
            const aiNodeAnim* channel = animation->mChannels ? animation->mChannels[c] : nullptr;
            // Channels are keyed by node name; when two channels share a name, emplace keeps the
            // first.
            if (channel) channels_.emplace(std::string(channel->mNodeName.C_Str()), channel);
        }
    }

    aiMatrix4x4 Global(const aiNode* node, double time) const {
        aiMatrix4x4 global;
        // Each parent is multiplied on the left, giving root × … × parent × node, so a vertex gets
        // the node's own transform first.
        for (const aiNode* at = node; at; at = at->mParent) global = Local(at, time) * global;
        return global;
    }

  private:
    aiMatrix4x4 Local(const aiNode* node, double time) const {
        if (animation_) {
            // A node is matched to its channel by name alone; a node without a channel keeps its
            // own transform even while the model is animated.
            const auto found = channels_.find(node->mName.C_Str());
            if (found != channels_.end())
                return SampleNodeTransform(*found->second, time, node->mTransformation);
        }
        return node->mTransformation;
    }

    const aiAnimation* animation_;
    std::map<std::string, const aiNodeAnim*> channels_;
};

aiMatrix3x3 NormalMatrix(const aiMatrix4x4& transform) {
    aiMatrix3x3 matrix(transform);
    // A matrix with a zero scale on some axis has no inverse, so its upper 3×3 part is used as it
    // is.
    if (std::fabs(matrix.Determinant()) < 1e-12f) return matrix;
    return matrix.Inverse().Transpose();
}

// A morph target's vertices stand for the mesh's only when it has one for each.
const aiAnimMesh* MorphTarget(const aiMesh* mesh, size_t target) {
    if (!mesh->mAnimMeshes || target >= mesh->mNumAnimMeshes) return nullptr;
    const aiAnimMesh* morph = mesh->mAnimMeshes[target];
    // AddFrameVertices reads as many entries from the target's lists as the mesh has vertices, so
    // only a target of the same count can stand in; otherwise the frame uses the base mesh.
    return morph && morph->mVertices && morph->mNumVertices == mesh->mNumVertices ? morph : nullptr;
}

void AddFrameVertices(const MeshInstance& instance, const aiMatrix4x4& transform, const aiAnimMesh* morph,
                      ModelKeyFrame& frame) {
    const aiMesh* mesh = instance.mesh;
    const aiVector3D* positions = morph ? morph->mVertices : mesh->mVertices;
    const aiVector3D* normals = morph && morph->mNormals ? morph->mNormals : mesh->mNormals;
    const aiMatrix3x3 normalMatrix = NormalMatrix(transform);
    for (unsigned k = 0; k < mesh->mNumVertices; ++k) {
        const aiVector3D position = transform * positions[k];
        frame.positions.insert(frame.positions.end(), {position.x, position.y, position.z});
        // A mesh without normals gets (0, 0, 1) for every vertex, and a zero-length normal is left
        // unnormalised.
        aiVector3D normal = normals ? normalMatrix * normals[k] : aiVector3D(0, 0, 1);
        if (normal.SquareLength() > 0) normal.Normalize();
        frame.normals.insert(frame.normals.end(), {normal.x, normal.y, normal.z});
    }
}

// The library's stand-in for the material of a mesh the file gives none is grey; such a model shows white,
// as one whose picture is missing does.
bool FileMaterial(const aiMaterial& material) {
    aiString name;
    return material.Get(AI_MATKEY_NAME, name) != AI_SUCCESS ||
           std::strcmp(name.C_Str(), AI_DEFAULT_MATERIAL_NAME) != 0;
}

void AddSharedVertices(const aiScene& scene, const aiMesh* mesh, Model& model) {
    aiColor4D diffuse(1, 1, 1, 1);
    const aiMaterial* material =
        mesh->mMaterialIndex < scene.mNumMaterials ? scene.mMaterials[mesh->mMaterialIndex] : nullptr;
    if (material && FileMaterial(*material)) material->Get(AI_MATKEY_COLOR_DIFFUSE, diffuse);
    // Only the first set of texture coordinates and the first set of colours are used.
    const aiVector3D* uvs = mesh->mTextureCoords[0];
    const aiColor4D* colours = mesh->mColors[0];
    for (unsigned k = 0; k < mesh->mNumVertices; ++k) {
        model.texCoords.push_back(uvs ? uvs[k].x : 0);
        model.texCoords.push_back(uvs ? uvs[k].y : 0);
        // Vertex colours, when present, win over the material's diffuse colour; each channel is
        // clamped to [0, 1], and alpha is dropped.
        const aiColor4D& colour = colours ? colours[k] : diffuse;
        for (float channel : {colour.r, colour.g, colour.b})
            model.colours.push_back(std::clamp(channel, 0.0f, 1.0f));
    }
}

void AddPart(const aiScene& scene, const MeshInstance& instance, bool mirrored,
             const std::vector<std::string>& folders, bool openFiles,
             std::map<unsigned, ModelPicture>& pictures, Model& model) {
    const aiMesh* mesh = instance.mesh;
    ModelPart part;
    part.firstIndex = static_cast<uint32_t>(model.indices.size());
    for (unsigned f = 0; f < mesh->mNumFaces && mesh->mFaces; ++f) {
        const aiFace& face = mesh->mFaces[f];
        // Faces that are not triangles, and those with a corner past the mesh's vertices, are
        // dropped, so a part can end up with no indices.
        if (face.mNumIndices != 3 || !face.mIndices) continue;
        if (face.mIndices[0] >= mesh->mNumVertices || face.mIndices[1] >= mesh->mNumVertices ||
            face.mIndices[2] >= mesh->mNumVertices)
            continue;
        // A mirroring transform turns the triangles over; swapping two corners turns them back.
        const unsigned second = mirrored ? 2 : 1, third = mirrored ? 1 : 2;
        for (unsigned corner : {0u, second, third})
            model.indices.push_back(instance.firstVertex + face.mIndices[corner]);
    }
    part.indexCount = static_cast<uint32_t>(model.indices.size()) - part.firstIndex;

    const unsigned materialIndex = mesh->mMaterialIndex;
    if (materialIndex < scene.mNumMaterials && scene.mMaterials[materialIndex]) {
        // A picture is made once per material index and shared by every part that uses that
        // material.
        auto found = pictures.find(materialIndex);
        if (found == pictures.end())
            found = pictures
                        .emplace(materialIndex,
                                 MaterialPicture(scene, *scene.mMaterials[materialIndex], folders, openFiles))
                        .first;
        part.texture = found->second;
    }
    model.parts.push_back(std::move(part));
}

}  // namespace

SceneModelResult ModelFromScene(const aiScene& scene, const std::vector<std::string>& folders, bool openFiles,
                                std::unique_ptr<Model>& model) {
    // On every refusal the output stays empty; it is set only at the very end.
    model.reset();
    uint64_t vertexCount = 0;
    const std::vector<MeshInstance> instances = CollectInstances(scene, vertexCount);
    if (vertexCount > kMaxModelVertices) return SceneModelResult::TooLarge;

    size_t morphTargets = 0;
    for (const MeshInstance& instance : instances)
        morphTargets = std::max<size_t>(morphTargets, instance.mesh->mNumAnimMeshes);
    const aiAnimation* animation = nullptr;
    std::vector<double> times;
    // Only the first animation is used, and only when no instance has morph targets. An animation
    // without keys leaves a single still frame.
    if (morphTargets == 0 && scene.mNumAnimations > 0 && scene.mAnimations && scene.mAnimations[0]) {
        times = AnimationKeyTimes(*scene.mAnimations[0]);
        if (!times.empty()) animation = scene.mAnimations[0];
    }
    // Frame 0 is the base mesh and frame n is the n-th morph target, so 2 targets give 3 frames.
    // Otherwise there is one frame per key time, and at least one frame.
    const uint64_t frameCount = morphTargets > 0 ? morphTargets + 1 : std::max<size_t>(times.size(), 1);
    // For example, 3 frames of 1000 vertices count as 3000 frame vertices; this is checked before
    // any frame is allocated.
    if (frameCount > kMaxModelFrames || frameCount * vertexCount > kMaxModelFrameVertices)
        return SceneModelResult::TooLarge;

    auto built = std::make_unique<Model>();
    built->vertexCount = static_cast<uint32_t>(vertexCount);
    const NodeTransforms transforms(animation);
    built->frames.resize(frameCount);
    for (size_t f = 0; f < frameCount; ++f) {
        ModelKeyFrame& frame = built->frames[f];
        frame.positions.reserve(vertexCount * 3);
        frame.normals.reserve(vertexCount * 3);
        const double time = animation ? times[f] : 0;
        for (const MeshInstance& instance : instances) {
            // An instance with fewer targets than this frame needs uses its base vertices in that
            // frame.
            const aiAnimMesh* morph = f > 0 && !animation ? MorphTarget(instance.mesh, f - 1) : nullptr;
            AddFrameVertices(instance, transforms.Global(instance.node, time), morph, frame);
        }
    }

    std::map<unsigned, ModelPicture> pictures;
    for (const MeshInstance& instance : instances) {
        // This pass runs in the same instance order as the frames, so texture coordinates, colours
        // and indices match the frame positions.
        AddSharedVertices(scene, instance.mesh, *built);
        const bool mirrored =
            aiMatrix3x3(transforms.Global(instance.node, animation ? times[0] : 0)).Determinant() < 0;
        AddPart(scene, instance, mirrored, folders, openFiles, pictures, *built);
    }
    // Nothing to draw: refused as the binary form without frames is.
    if (built->indices.empty()) return SceneModelResult::NoTriangles;
    ComputeModelBounds(*built);
    model = std::move(built);
    return SceneModelResult::Built;
}
