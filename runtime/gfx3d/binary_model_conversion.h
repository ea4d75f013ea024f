// The runtime's binary model, once read, in the form the 3D renderer draws.
#pragma once

#include <memory>

#include "gfx3d/mesh_object.h"
#include "gfx3d/model.h"

// A Model from a MeshObject loaded with render data: its render vertices' positions, normals and colours,
// v turned to count from the picture's top edge, and the vertices taken three at a time as triangles of one
// untextured part. Frames of differing vertex counts keep the smallest count; a vertex left over from a
// whole triangle is kept but drawn by none. Null for a model without frames, without render data, or past
// the vertex or frame limits.
std::unique_ptr<Model> ModelFromMeshObject(const MeshObject& mesh);
