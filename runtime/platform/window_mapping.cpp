#include "platform/window_mapping.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <map>

#include "platform/clock.h"

namespace platform::detail {

namespace {

// How often a request the window manager left unanswered is made again.
constexpr double kRequestAgainMs = 1000;
constexpr int kLookEveryMs = 5;

// The X window of an SDL window on the x11 driver.
bool XWindowOf(SDL_Window* sdl, Display*& display, Window& window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    window = info.info.x11.window;
    return display && window;
}

// A round trip the server answers by itself, whatever the window manager does.
bool IsMapped(Display* display, Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state != IsUnmapped;
}

// By X window: when the request that the window manager has not answered yet was last made.
std::map<Window, double>& Unanswered() {
    static std::map<Window, double> unanswered;
    return unanswered;
}

}  // namespace

bool MapWindowWithin(SDL_Window* sdl) {
    Display* display = nullptr;
    Window window = 0;
    if (!XWindowOf(sdl, display, window)) return true;
    auto& unanswered = Unanswered();
    if (IsMapped(display, window)) {
        unanswered.erase(window);
        return true;
    }
    const double now = NowMs();
    auto pending = unanswered.find(window);
    if (pending != unanswered.end()) {
        if (now - pending->second >= kRequestAgainMs) {
            XMapRaised(display, window);
            XFlush(display);
            pending->second = now;
        }
        return false;
    }
    XMapRaised(display, window);
    XFlush(display);
    const double deadline = now + kWindowManagerWaitMs;
    while (NowMs() < deadline) {
        SleepMs(kLookEveryMs);
        if (IsMapped(display, window)) return true;
    }
    unanswered[window] = now;
    return false;
}

bool BorderChangeWouldWait(SDL_Window* sdl) {
    Display* display = nullptr;
    Window window = 0;
    if ((SDL_GetWindowFlags(sdl) & SDL_WINDOW_HIDDEN) || !XWindowOf(sdl, display, window)) return false;
    XWindowAttributes attributes{};
    return !XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable;
}

void ForgetWindowMapping(SDL_Window* sdl) {
    Display* display = nullptr;
    Window window = 0;
    if (XWindowOf(sdl, display, window)) Unanswered().erase(window);
}

}  // namespace platform::detail
