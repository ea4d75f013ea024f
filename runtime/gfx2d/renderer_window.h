// The renderer's window and GL context: creation, screen modes, the choices made on the way, and the
// renderer's end with them.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/window.h"

// The procedure the renderer's window class is registered with (start-up sets it before creation).
void SetRendererWindowProcedure(platform::WindowProc procedure);

// A GL renderer name that belongs to a software rasteriser.
bool IsSoftwareRendererName(std::string_view rendererName);
// The multisample counts tried in turn: the request, then halved down to 1 (8 tries 8, 4, 2, 1).
std::vector<int32_t> MultisampleTries(int32_t samples);
