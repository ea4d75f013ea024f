// Shared inside the platform layer: the SDL video subsystem and the window table.
#pragma once

#include <SDL.h>

#include <string_view>

#include "platform/window.h"

namespace platform::detail {

// Starts SDL's video subsystem once; false (with LastErrorText set) when there is no display.
bool EnsureVideo();
void SetLastErrorText(std::string_view cause, bool withSdlError);
// The SDL window of one of our windows; null for a destroyed or foreign handle.
SDL_Window* SdlWindow(WindowHandle window);

}  // namespace platform::detail
