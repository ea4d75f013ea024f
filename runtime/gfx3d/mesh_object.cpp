/*
 * Resets a mesh object by assigning a freshly default-constructed one.
 */
#include "gfx3d/mesh_object.h"

void MeshObject::Reset() { *this = MeshObject{}; }
