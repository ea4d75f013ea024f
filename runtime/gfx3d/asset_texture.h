// A material's texture picture for a model read through the model import library.
#pragma once

#include <string>
#include <vector>

#include <assimp/material.h>
#include <assimp/scene.h>

#include "gfx3d/model.h"

// The material's first diffuse (else base colour) texture, decoded: embedded in the file (PNG or BMP
// bytes, or raw texels) or a file named relative to the first of `folders` that holds it, found as media
// files are (only with `openFiles`). No texture, or one that is missing or cannot be decoded, gives an empty
// picture: the model is drawn without it rather than not loaded.
ModelPicture MaterialPicture(const aiScene& scene, const aiMaterial& material,
                             const std::vector<std::string>& folders, bool openFiles);
