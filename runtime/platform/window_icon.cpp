#include "platform/window_icon.h"

#include "platform/window_internal.h"

namespace platform {

bool SetWindowIcon(WindowHandle window, int32_t width, int32_t height, const uint8_t* pixels) {
    SDL_Window* sdl = detail::SdlWindow(window);
    if (!sdl || !pixels || width < 1 || height < 1 || width > kLargestWindowIconSide ||
        height > kLargestWindowIconSide) {
        return false;
    }
    // The surface only borrows the pixels: SDL copies them into the window's icon.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels), width, height, 32,
                                                           width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return false;
    SDL_SetWindowIcon(sdl, icon);
    SDL_FreeSurface(icon);
    return true;
}

}  // namespace platform
