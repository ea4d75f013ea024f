// The binary form's model, read with render data, as the renderer's model.
#pragma once

#include <memory>

#include "gfx3d/mesh_object.h"
#include "gfx3d/model.h"

// Vertices are taken three at a time as triangles, one part without a texture. Frames that hold
// different vertex counts give every frame the smallest count. The model's v runs from the picture's top:
// 1 − the file's v, which is the render vertex's v modulo 1.
std::unique_ptr<Model> ModelFromMeshObject(const MeshObject& mesh);
