#include "gfx3d/asset_model.h"

#include <exception>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <assimp/BaseImporter.h>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/Importer.hpp>

#include "gfx3d/asset_io.h"
#include "gfx3d/asset_precheck.h"
#include "gfx3d/asset_scene.h"

namespace {

// Triangles only, a normal for every vertex, v from the picture's top, and z turned round: the library
// hands every form over right-handed, while models are drawn left-handed (x right, y up, z away from the
// default camera), so an exported model would show mirrored and inside out. No validation step: a file it
// would refuse is refused by the checks here, and nothing else the library does may end the program.
constexpr unsigned kImportSteps =
    aiProcess_Triangulate | aiProcess_GenNormals | aiProcess_FlipUVs | aiProcess_MakeLeftHanded;

// Leaves the importer only the library's reader for files ending in `ending` (its glTF 2.0 reader for
// glTF): the library tries all its other readers on a file the first one refuses, and those readers are
// not ours to expose to a game's files. Readers taken out of the library's list are ours to delete.
void KeepOnlyReaderFor(Assimp::Importer& importer, const std::string& ending) {
    const bool gltf = ending == "gltf" || ending == "glb";
    std::vector<Assimp::BaseImporter*> others;
    for (size_t k = 0; k < importer.GetImporterCount(); ++k) {
        const aiImporterDesc* info = importer.GetImporterInfo(k);
        bool keep = false;
        if (info && info->mFileExtensions && info->mName) {
            std::istringstream endings(info->mFileExtensions);
            std::string claimed;
            while (endings >> claimed) keep = keep || claimed == ending;
            if (gltf) keep = keep && std::string_view(info->mName).find("glTF2") != std::string_view::npos;
        }
        if (!keep) others.push_back(importer.GetImporter(k));
    }
    for (Assimp::BaseImporter* other : others) {
        if (other && importer.UnregisterLoader(other) == AI_SUCCESS) delete other;
    }
}

// Whether every face of every mesh has corners, all of them vertices of its mesh. The library's own steps
// that follow the reading take this for granted: a face without corners ends the program in its
// triangulation, a corner past the vertices reads beyond them.
bool FacesAreSound(const aiScene& scene) {
    if (scene.mNumMeshes > 0 && !scene.mMeshes) return false;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh* mesh = scene.mMeshes[m];
        if (!mesh) return false;
        if ((mesh->mNumVertices > 0 && !mesh->mVertices) || (mesh->mNumFaces > 0 && !mesh->mFaces))
            return false;
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const aiFace& face = mesh->mFaces[f];
            if (face.mNumIndices == 0 || !face.mIndices) return false;
            for (unsigned k = 0; k < face.mNumIndices; ++k) {
                if (face.mIndices[k] >= mesh->mNumVertices) return false;
            }
        }
    }
    return true;
}

}  // namespace

AssetModelResult ReadAssetModel(std::string_view name, std::span<const uint8_t> bytes, bool openNeighbours,
                                std::unique_ptr<Model>& model) {
    model.reset();
    switch (PrecheckAssetModel(name, bytes)) {
        case AssetPrecheck::Accepted:
            break;
        case AssetPrecheck::UnknownFormat:
            return AssetModelResult::UnknownFormat;
        case AssetPrecheck::TooLarge:
            return AssetModelResult::TooLarge;
        case AssetPrecheck::Damaged:
            return AssetModelResult::Failed;
    }
    const std::string modelName = NeighbourName(name);
    try {
        // No logger is made, so the library writes nothing anywhere.
        Assimp::Importer importer;
        KeepOnlyReaderFor(importer, ModelFileEnding(modelName));
        auto* files = new ModelIoSystem(modelName, bytes, openNeighbours);
        importer.SetIOHandler(files);
        importer.SetPropertyBool(AI_CONFIG_IMPORT_NO_SKELETON_MESHES, true);
        // Read first, checked, then put through the steps.
        const aiScene* scene = importer.ReadFile(modelName, 0);
        if (!scene || !scene->mRootNode || !FacesAreSound(*scene)) return AssetModelResult::Failed;
        scene = importer.ApplyPostProcessing(kImportSteps);
        if (!scene || !scene->mRootNode) return AssetModelResult::Failed;
        // Pictures are named from the model's folder, or from a material list's.
        std::vector<std::string> folders{FolderOf(modelName)};
        folders.insert(folders.end(), files->NeighbourFolders().begin(), files->NeighbourFolders().end());
        const SceneModelResult built = ModelFromScene(*scene, folders, openNeighbours, model);
        switch (built) {
            case SceneModelResult::Built:
                return AssetModelResult::Loaded;
            case SceneModelResult::TooLarge:
                return AssetModelResult::TooLarge;
            case SceneModelResult::NoTriangles:
                return AssetModelResult::Failed;
        }
        return AssetModelResult::Failed;
    } catch (const std::exception&) {
        model.reset();
        return AssetModelResult::Failed;
    }
}
