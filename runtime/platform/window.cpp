#include "platform/window.h"

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <deque>
#include <map>
#include <mutex>
#include <set>

#include "platform/clock.h"
#include "platform/display_failure.h"
#include "platform/window_internal.h"
#include "platform/window_mapping.h"

namespace platform {

namespace {

struct WindowEntry {
    SDL_Window* sdl = nullptr;
    std::string className;
};

// The state of the window system; used on the main thread, except the message queue, which any thread
// may post to.
struct WindowSystem {
    std::atomic<bool> videoStarted = false;  // read by PostWindowMessage on any thread
    std::string lastError;
    std::map<std::string, WindowProc, std::less<>> classes;
    std::map<WindowHandle, WindowEntry> windows;
    std::mutex queueLock;
    std::deque<WindowMessage> queue;
};

WindowSystem& System() {
    static WindowSystem* system = new WindowSystem();  // outlives every static destructor that may post
    return *system;
}

void Enqueue(const WindowMessage& message) {
    WindowSystem& system = System();
    std::lock_guard lock(system.queueLock);
    system.queue.push_back(message);
}

// Asks every window the runtime has to close; the first one that ends the program wins.
void CloseEveryWindow() {
    std::lock_guard lock(System().queueLock);
    for (const auto& [handle, entry] : System().windows) {
        System().queue.push_back({handle, kMessageClose, 0, 0});
    }
}

// The terminal the program was started from went away. SDL turns an interrupt or a termination request
// into a quit; a hangup is taken the same way, at the next pump, instead of ending the process on the spot
// with no shutdown and no end report.
volatile std::sig_atomic_t hangupPending = 0;

void OnHangup(int) { hangupPending = 1; }

void WatchHangup() {
    struct sigaction current {};
    // A program started with its hangups ignored (nohup) keeps ignoring them.
    if (sigaction(SIGHUP, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
    struct sigaction action {};
    action.sa_handler = OnHangup;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGHUP, &action, nullptr);
}

// Sees every event as SDL queues it, whoever drains SDL's own queue later (the input layer polls it for
// keys, motion and text), so no window event can be lost to another reader.
int WatchEvents(void*, SDL_Event* event) {
    if (event->type == SDL_QUIT) {
        CloseEveryWindow();
        return 0;
    }
    if (event->type != SDL_WINDOWEVENT) return 0;
    const WindowHandle handle = event->window.windowID;
    switch (event->window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            Enqueue({handle, kMessageActivate, 1, 0});
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            Enqueue({handle, kMessageActivate, 0, 0});
            break;
        case SDL_WINDOWEVENT_CLOSE:
            Enqueue({handle, kMessageClose, 0, 0});
            break;
        default:
            break;
    }
    return 0;
}

bool TakeMessage(WindowHandle window, WindowMessage& message) {
    WindowSystem& system = System();
    std::lock_guard lock(system.queueLock);
    auto& queue = system.queue;
    // Messages of windows destroyed since they were queued are dropped on the way.
    std::erase_if(queue, [&](const WindowMessage& m) { return !system.windows.contains(m.window); });
    auto found = std::find_if(queue.begin(), queue.end(),
                              [&](const WindowMessage& m) { return window == 0 || m.window == window; });
    if (found == queue.end()) return false;
    message = *found;
    queue.erase(found);
    return true;
}

// A window that cannot take a new border without an endless wait keeps the one it has.
void ApplyStyle(SDL_Window* sdl, WindowStyle style) {
    const bool bordered = style != WindowStyle::Popup;
    const bool hasBorder = (SDL_GetWindowFlags(sdl) & SDL_WINDOW_BORDERLESS) == 0;
    if (bordered == hasBorder || detail::BorderChangeWouldWait(sdl)) return;
    SDL_SetWindowBordered(sdl, bordered ? SDL_TRUE : SDL_FALSE);
}

// Drivers that put the window on a screen someone sees. Left to itself SDL falls back to its offscreen
// driver when there is no display, and the game would run unseen; a driver named in SDL_VIDEODRIVER is
// taken as asked, so tests can name the offscreen one.
constexpr const char* kVisibleDrivers[] = {"x11", "wayland"};

bool StartVisibleVideo() {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (asked && *asked) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        detail::SetLastErrorText("no display available", true);
        return false;
    }
    std::string causes;
    for (const char* driver : kVisibleDrivers) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (started) return true;
        causes += std::string(causes.empty() ? "" : "; ") + driver + ": " + SDL_GetError();
    }
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    detail::SetLastErrorText("no display available (" + causes + ")", false);
    return false;
}

}  // namespace

namespace detail {

void SetLastErrorText(std::string_view cause, bool withSdlError) {
    std::string text(cause);
    if (withSdlError) {
        const char* sdlError = SDL_GetError();
        if (sdlError && *sdlError) text += std::string(": ") + sdlError;
    }
    System().lastError = text;
}

bool EnsureVideo() {
    WindowSystem& system = System();
    if (system.videoStarted) return true;
    if (!StartVisibleVideo()) return false;
    SDL_AddEventWatch(WatchEvents, nullptr);
    WatchHangup();
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::string_view(driver) == "x11") WatchDisplayFailures();
    // Held for the process: otherwise the GL driver is unloaded with the last window and loaded again with
    // the next one, which a full-screen switch or a re-created renderer would pay for each time.
    SDL_GL_LoadLibrary(nullptr);
    system.videoStarted = true;
    return true;
}

SDL_Window* SdlWindow(WindowHandle window) {
    auto& windows = System().windows;
    auto found = windows.find(window);
    return found == windows.end() ? nullptr : found->second.sdl;
}

}  // namespace detail

using detail::SdlWindow;

intptr_t DefaultWindowProcedure(WindowHandle window, uint32_t message, uintptr_t, intptr_t) {
    if (message == kMessageClose) DestroyWindow(window);
    return 0;
}

std::string LastErrorText() { return System().lastError; }

bool RegisterWindowClass(std::string_view name, WindowProc procedure) {
    if (name.empty()) {
        detail::SetLastErrorText("a window class needs a name", false);
        return false;
    }
    System().classes.insert_or_assign(std::string(name), procedure ? procedure : DefaultWindowProcedure);
    return true;
}

bool IsWindowClassRegistered(std::string_view name) { return System().classes.contains(name); }

WindowHandle CreateWindow(std::string_view className, std::string_view title, WindowStyle style, int x, int y,
                          int width, int height) {
    if (!IsWindowClassRegistered(className)) {
        detail::SetLastErrorText("window class \"" + std::string(className) + "\" is not registered", false);
        return 0;
    }
    if (!detail::EnsureVideo()) return 0;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (style == WindowStyle::Popup) flags |= SDL_WINDOW_BORDERLESS;
    const std::string titleText(title);
    SDL_Window* sdl =
        SDL_CreateWindow(titleText.c_str(), x, y, std::max(width, 1), std::max(height, 1), flags);
    if (!sdl) {
        detail::SetLastErrorText("window creation failed", true);
        return 0;
    }
    const WindowHandle handle = SDL_GetWindowID(sdl);
    System().windows[handle] = {sdl, std::string(className)};
    SDL_DisableScreenSaver();
    return handle;
}

bool DestroyWindow(WindowHandle window) {
    auto& windows = System().windows;
    auto found = windows.find(window);
    if (found == windows.end()) return false;
    detail::ForgetWindowMapping(found->second.sdl);
    SDL_DestroyWindow(found->second.sdl);
    windows.erase(found);
    if (windows.empty()) SDL_EnableScreenSaver();
    return true;
}

bool IsWindow(WindowHandle window) { return SdlWindow(window) != nullptr; }

bool ShowWindow(WindowHandle window, bool shown) {
    SDL_Window* sdl = SdlWindow(window);
    if (!sdl) return false;
    if (!shown) {
        SDL_HideWindow(sdl);
        return true;
    }
    // SDL's own show waits for the window manager's answer without a limit, so it is left to bring its
    // state up to date once the window is mapped.
    if (!detail::MapWindowWithin(sdl)) return false;
    SDL_ShowWindow(sdl);
    return true;
}

bool IsWindowShown(WindowHandle window) {
    SDL_Window* sdl = SdlWindow(window);
    return sdl && (SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN) != 0;
}

void RaiseWindow(WindowHandle window) {
    SDL_Window* sdl = SdlWindow(window);
    if (!sdl) return;
    const Uint32 flags = SDL_GetWindowFlags(sdl);
    if ((flags & SDL_WINDOW_SHOWN) && (flags & SDL_WINDOW_INPUT_FOCUS)) return;  // called every frame
    if (ShowWindow(window, true)) SDL_RaiseWindow(sdl);
}

void SetWindowTitle(WindowHandle window, std::string_view title) {
    if (SDL_Window* sdl = SdlWindow(window)) SDL_SetWindowTitle(sdl, std::string(title).c_str());
}

std::string WindowTitle(WindowHandle window) {
    SDL_Window* sdl = SdlWindow(window);
    return sdl ? std::string(SDL_GetWindowTitle(sdl)) : std::string();
}

void SetWindowStyle(WindowHandle window, WindowStyle style) {
    if (SDL_Window* sdl = SdlWindow(window)) ApplyStyle(sdl, style);
}

void SetWindowTopMost(WindowHandle window, bool topMost) {
    if (SDL_Window* sdl = SdlWindow(window)) SDL_SetWindowAlwaysOnTop(sdl, topMost ? SDL_TRUE : SDL_FALSE);
}

void SetWindowPosition(WindowHandle window, int x, int y) {
    if (SDL_Window* sdl = SdlWindow(window)) SDL_SetWindowPosition(sdl, x, y);
}

bool GetWindowPosition(WindowHandle window, int& x, int& y) {
    SDL_Window* sdl = SdlWindow(window);
    if (!sdl) return false;
    SDL_GetWindowPosition(sdl, &x, &y);
    return true;
}

void SetWindowSize(WindowHandle window, int width, int height) {
    if (SDL_Window* sdl = SdlWindow(window)) SDL_SetWindowSize(sdl, std::max(width, 1), std::max(height, 1));
}

bool GetWindowSize(WindowHandle window, int& width, int& height) {
    SDL_Window* sdl = SdlWindow(window);
    if (!sdl) return false;
    SDL_GetWindowSize(sdl, &width, &height);
    return true;
}

namespace {
bool DesktopMode(SDL_DisplayMode& mode) {
    if (!detail::EnsureVideo()) return false;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        detail::SetLastErrorText("no display available", true);
        return false;
    }
    return true;
}
}  // namespace

bool GetDesktopSize(int& width, int& height) {
    SDL_DisplayMode mode{};
    if (!DesktopMode(mode)) return false;
    width = mode.w;
    height = mode.h;
    return true;
}

int DesktopBitsPerPixel() {
    SDL_DisplayMode mode{};
    return DesktopMode(mode) ? static_cast<int>(SDL_BITSPERPIXEL(mode.format)) : 0;
}

bool FindFullScreenMode(int width, int height, int bitsPerPixel, DisplayMode& mode) {
    SDL_DisplayMode desktop{};
    if (!DesktopMode(desktop)) return false;
    auto fits = [&](const SDL_DisplayMode& m) {
        const int bits = static_cast<int>(SDL_BITSPERPIXEL(m.format));
        return m.w == width && m.h == height && (bitsPerPixel == 0 || bits == bitsPerPixel);
    };
    if (fits(desktop)) {
        mode = {desktop.w, desktop.h, static_cast<int>(SDL_BITSPERPIXEL(desktop.format))};
        return true;
    }
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode m{};
        if (SDL_GetDisplayMode(0, i, &m) == 0 && fits(m)) {
            mode = {m.w, m.h, static_cast<int>(SDL_BITSPERPIXEL(m.format))};
            return true;
        }
    }
    detail::SetLastErrorText("no display mode of " + std::to_string(width) + " x " + std::to_string(height),
                             false);
    return false;
}

bool EnterFullScreenMode(WindowHandle window, const DisplayMode& mode) {
    SDL_Window* sdl = SdlWindow(window);
    if (!sdl) {
        detail::SetLastErrorText("no such window", false);
        return false;
    }
    SDL_DisplayMode wanted{};
    wanted.w = mode.width;
    wanted.h = mode.height;
    SDL_DisplayMode closest{};
    // The desktop's own mode may be missing from the driver's list; it is always acceptable.
    if (!SDL_GetClosestDisplayMode(0, &wanted, &closest) || closest.w != mode.width ||
        closest.h != mode.height) {
        if (SDL_GetDesktopDisplayMode(0, &closest) != 0) closest = wanted;
    }
    if (SDL_SetWindowDisplayMode(sdl, &closest) != 0 ||
        SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN) != 0) {
        detail::SetLastErrorText("the display refused the full-screen mode", true);
        return false;
    }
    return true;
}

void LeaveFullScreenMode(WindowHandle window) {
    if (SDL_Window* sdl = SdlWindow(window)) SDL_SetWindowFullscreen(sdl, 0);
}

bool PeekWindowMessage(WindowHandle window, WindowMessage& message) {
    detail::ReportPendingDisplayFailure();
    if (hangupPending) {
        hangupPending = 0;
        CloseEveryWindow();
    }
    if (TakeMessage(window, message)) return true;
    if (!System().videoStarted) return false;
    SDL_PumpEvents();
    return TakeMessage(window, message);
}

intptr_t DispatchWindowMessage(const WindowMessage& message) {
    WindowSystem& system = System();
    auto window = system.windows.find(message.window);
    if (window == system.windows.end()) return 0;
    auto procedure = system.classes.find(window->second.className);
    if (procedure == system.classes.end()) return 0;
    return procedure->second(message.window, message.message, message.wParam, message.lParam);
}

void WaitForWindowEvent(int milliseconds) {
    if (milliseconds <= 0 || PassManualTime(milliseconds) || !System().videoStarted) return;
    UseFineTimerSlack();
    // The watches have seen every event as it was queued; SDL's own queue only has to be empty for the wait
    // to last until the next one.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_WaitEventTimeout(nullptr, milliseconds);
}

void PostWindowMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    Enqueue({window, message, wParam, lParam});
    if (System().videoStarted) {
        SDL_Event wake{};
        wake.type = SDL_USEREVENT;
        SDL_PushEvent(&wake);
    }
}

}  // namespace platform
