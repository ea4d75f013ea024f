// Putting a window on the screen without waiting on the window manager for ever.
#pragma once

#include <SDL.h>

namespace platform::detail {

// How long a show waits for the window manager to map the window.
constexpr int kWindowManagerWaitMs = 300;

// Asks for the window to be mapped and raised, and waits up to kWindowManagerWaitMs for it to be. A window
// manager that does not answer (a minimised window during "show desktop", a hung one) gets no second
// wait: until the window is seen mapped again, later calls only repeat the request now and then and look
// once. True when the window is mapped, and always for drivers that map without a window manager.
bool MapWindowWithin(SDL_Window* sdl);

// SDL waits without a limit for a shown window to be viewable after a change of its border. A window
// mapped into a frame the window manager keeps unmapped (another desktop, a manager that never shows it)
// never is, so such a change must not be asked for.
bool BorderChangeWouldWait(SDL_Window* sdl);

// Forgets the state kept for a window that is being destroyed.
void ForgetWindowMapping(SDL_Window* sdl);

}  // namespace platform::detail
