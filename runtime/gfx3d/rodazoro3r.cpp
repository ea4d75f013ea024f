#include "gfx3d/rodazoro3r.h"

Rodazoro3R* renderer3d = nullptr;
