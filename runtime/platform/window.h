// Windows, the message pump that feeds a window procedure, and the desktop.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// A window is named by a small integer; 0 names none. Numbers are never reused, so the handle of a
// destroyed window names nothing and every call below treats it as harmless.
using WindowHandle = uint32_t;

// The largest client width or height a window can have: the display protocol's coordinates are 16-bit
// signed numbers.
constexpr int32_t kLargestWindowSize = 32767;

// The messages the pump hands to a window procedure.
enum WindowMessageId : uint32_t {
    kMessageActivate = 6,  // wParam low word: 1 activated, 0 deactivated
    kMessageClose = 16,    // the user or the system asks the window to close
    kMessageEraseBackground = 20,
    kMessageSysCommand = 274,    // wParam & 0xFFF0: 0xF060 close, 0xF140 screen saver, 0xF170 monitor power
    kMessageMediaNotify = 1225,  // position notice of the media player
};

using WindowProc = intptr_t (*)(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// What a procedure returns for a message it does not handle itself. A close request destroys the window.
intptr_t DefaultWindowProcedure(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Why the latest window, display or GL context request failed, e.g. "no display available: ...".
std::string LastErrorText();

// Window classes: a name and the procedure its windows' messages go to. Registering a name again replaces
// its procedure (also for windows that exist). A null procedure means DefaultWindowProcedure.
bool RegisterWindowClass(std::string_view name, WindowProc procedure);
bool IsWindowClassRegistered(std::string_view name);

enum class WindowStyle {
    CaptionOnly,  // title bar, fixed size
    Framed,       // title bar with the system buttons
    Popup,        // no decoration (full screen, hidden)
};

// Creates a hidden GL-capable window with a client area of width x height at (x, y) in the pixel format
// last requested (gl_context.h). Returns 0 and sets LastErrorText on failure. The screen saver is held off
// while any window exists.
WindowHandle CreateWindow(std::string_view className, std::string_view title, WindowStyle style, int x, int y,
                          int width, int height);
// False for a handle that names no window.
bool DestroyWindow(WindowHandle window);
bool IsWindow(WindowHandle window);

// Showing waits a few hundred milliseconds at most for the window manager; false when the window is not on
// the screen by then (the manager may still put it there later) or the handle names no window.
bool ShowWindow(WindowHandle window, bool shown);
// Whether the window is shown, as the window system last reported it.
bool IsWindowShown(WindowHandle window);
// Shows the window, puts it above the others and gives it the input focus (nothing when it has them).
// Waits no longer than ShowWindow.
void RaiseWindow(WindowHandle window);
void SetWindowTitle(WindowHandle window, std::string_view title);
// Empty for a handle that names no window.
std::string WindowTitle(WindowHandle window);
void SetWindowStyle(WindowHandle window, WindowStyle style);
void SetWindowTopMost(WindowHandle window, bool topMost);
void SetWindowPosition(WindowHandle window, int x, int y);
bool GetWindowPosition(WindowHandle window, int& x, int& y);
// The client size.
void SetWindowSize(WindowHandle window, int width, int height);
bool GetWindowSize(WindowHandle window, int& width, int& height);

// The desktop of the first display. False (with LastErrorText) when there is no display.
bool GetDesktopSize(int& width, int& height);
// 0 when there is no display.
int DesktopBitsPerPixel();

// Full screen: a display mode of exactly width x height (and bitsPerPixel when it is not 0). The desktop's
// own size is always available.
struct DisplayMode {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
};
bool FindFullScreenMode(int width, int height, int bitsPerPixel, DisplayMode& mode);
// Switches the display to the mode and makes the window cover it. False (with LastErrorText) on refusal.
bool EnterFullScreenMode(WindowHandle window, const DisplayMode& mode);
// Gives the desktop its own mode back and makes the window an ordinary one again.
void LeaveFullScreenMode(WindowHandle window);

// The message pump. A message for `window` (any window when 0) is taken from the queue; events of the
// display system are collected first. Focus changes arrive as kMessageActivate, close requests and the
// system's quit request as kMessageClose. Keyboard, mouse and text events are left to the input layer.
struct WindowMessage {
    WindowHandle window = 0;
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};
bool PeekWindowMessage(WindowHandle window, WindowMessage& message);
// Calls the procedure of the message's window class; 0 when the window is gone.
intptr_t DispatchWindowMessage(const WindowMessage& message);
// Waits up to `milliseconds` for the next event of any window, so that a waiting program is woken by what
// happens instead of polling. Returns at once when the video subsystem does not run.
void WaitForWindowEvent(int milliseconds);
// Queues a message for a window and wakes a WaitForWindowEvent; callable from any thread (the media player
// posts its notices here).
void PostWindowMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

}  // namespace platform
