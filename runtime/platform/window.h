// Windows, the message pump that feeds a window procedure, and the desktop.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// A window is named by a small integer; 0 names none.
using WindowHandle = uint32_t;

// The messages the pump hands to a window procedure.
enum WindowMessageId : uint32_t {
    kMessageActivate = 6,          // wParam low word: 1 activated, 0 deactivated
    kMessageClose = 16,            // the user or the system asks the window to close
    kMessageEraseBackground = 20,
    kMessageSysCommand = 274,      // wParam & 0xFFF0: 0xF060 close, 0xF140 screen saver, 0xF170 monitor power
    kMessageMediaNotify = 1225,    // position notice of the media player
};

using WindowProc = intptr_t (*)(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// What a procedure returns for a message it does not handle itself.
intptr_t DefaultWindowProcedure(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

}  // namespace platform
