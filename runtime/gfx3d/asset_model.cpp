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

// Triangles only, a normal for every vertex, v from the picture's top. No validation step: a file it
// would refuse is refused by the checks here, and nothing else the library does may end the program.
constexpr unsigned kImportSteps = aiProcess_Triangulate | aiProcess_GenNormals | aiProcess_FlipUVs;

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

std::string FolderOf(const std::string& name) {
    const size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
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
        importer.SetIOHandler(new ModelIoSystem(modelName, bytes, openNeighbours));
        importer.SetPropertyBool(AI_CONFIG_IMPORT_NO_SKELETON_MESHES, true);
        const aiScene* scene = importer.ReadFile(modelName, kImportSteps);
        if (!scene || !scene->mRootNode) return AssetModelResult::Failed;
        const SceneModelResult built = ModelFromScene(*scene, FolderOf(modelName), openNeighbours, model);
        return built == SceneModelResult::Built ? AssetModelResult::Loaded : AssetModelResult::TooLarge;
    } catch (const std::exception&) {
        model.reset();
        return AssetModelResult::Failed;
    }
}
