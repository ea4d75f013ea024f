/*
 * Routes the game window's messages. Focus changes swap the title and pauseFlag when pausing
 * applies. A close, by message or system command, ends the program. Screen saver and monitor
 * power-off are refused, and music notices restart the music. Everything else goes to the
 * platform's default handling.
 */
#include "core/window_procedure.h"

#include "audio/music_player.h"
#include "base/end_program.h"
#include "core/frame.h"
#include "core/main_window.h"
#include "core/window_commands.h"
#include "lang/string_operators.h"
#include "platform/window.h"

namespace {

constexpr uintptr_t kSysCommandClose = 0xF060;
constexpr uintptr_t kSysCommandScreenSaver = 0xF140;
constexpr uintptr_t kSysCommandMonitorPower = 0xF170;

constexpr uintptr_t kDeactivated = 0;
constexpr uintptr_t kActivated = 1;
constexpr uintptr_t kActivatedByClick = 2;

constexpr const char* kPauseSuffix = " <pause>";

// The game pauses while another window has the focus, unless it serves a debugger: a program stopped in
// one loses the focus at every stop.
bool PausesOnFocusLoss() { return !WindowServesDebugger() && autoPause; }

}  // namespace

intptr_t WindowProcedure(platform::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
        case platform::kMessageEraseBackground:
            // Nonzero reports the background as handled, so nothing is painted over the game's
            // frame.
            return 1;

        case platform::kMessageActivate: {
            // Only the low 16 bits carry the activation state compared below.
            const uintptr_t state = wParam & 0xFFFF;
            // With pausing off, neither the title nor pauseFlag changes.
            if (!PausesOnFocusLoss()) return 0;
            if (state == kActivated || state == kActivatedByClick) {
                platform::SetWindowTitle(window, windowTitle.CStr());
                pauseFlag = 0;
            } else if (state == kDeactivated) {
                // A title "Game" becomes "Game <pause>" while another window has the focus.
                platform::SetWindowTitle(window, (windowTitle + kPauseSuffix).CStr());
                pauseFlag = 1;
            }
            return 0;
        }

        case platform::kMessageClose:
            EndProgram();

        case platform::kMessageSysCommand:
            // The low four bits are masked off before comparing with the system command constants.
            switch (wParam & 0xFFF0) {
                case kSysCommandScreenSaver:
                case kSysCommandMonitorPower:
                    return 0;  // refused: the game keeps the screen awake
                case kSysCommandClose:
                    EndProgram();
                default:
                    return platform::DefaultWindowProcedure(window, message, wParam, lParam);
            }

        case platform::kMessageMediaNotify:
            // The notice still gets the default handling afterwards.
            LoopMusicOnNotice(wParam);
            return platform::DefaultWindowProcedure(window, message, wParam, lParam);

        default:
            return platform::DefaultWindowProcedure(window, message, wParam, lParam);
    }
}
