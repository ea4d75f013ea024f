// A scene read by the model import library as the renderer's model.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <assimp/scene.h>

#include "gfx3d/model.h"

enum class SceneModelResult { Built, TooLarge, NoTriangles };

// Node transforms are flattened into the positions (normals by the inverse transpose); every mesh of
// triangles becomes one part of the joint vertex and index lists, with its material's texture. Frames:
// frame 0 the meshes as they are and one per morph target; without morph targets, the first animation
// sampled at each of its key times; else the one frame. Counts past the model limits are refused before
// the model is built, and a scene without a triangle is refused. Textures are found as MaterialPicture
// finds them in `folders`.
SceneModelResult ModelFromScene(const aiScene& scene, const std::vector<std::string>& folders, bool openFiles,
                                std::unique_ptr<Model>& model);
