#include "gfx3d/model_buffers.h"

void ModelBuffersRelease::operator()(ModelBuffers* buffers) const { delete buffers; }
