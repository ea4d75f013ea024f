/*
 * Holds the switches read elsewhere (pause on focus loss, Escape ends the program) and the small
 * window commands that set them or act on the renderer's window, each doing nothing when its
 * renderer or input is absent.
 */
#include "core/window_commands.h"

#include "base/settings.h"
#include "core/frame.h"
#include "core/main_window.h"
#include "gfx2d/renderer.h"
#include "input/input_state.h"
#include "platform/terminal.h"

uint8_t autoPause = 0;
uint8_t escapeEndsProgram = 1;

namespace {
// Presents after a mode switch, so the new mode has settled before the game draws again.
constexpr int kSettlingFrames = 5;
}  // namespace

void ShowMousePointer(RtNumber on) {
    if (input) SetPointerShown(*input, on != 0);
}

void SetAutoPause(RtNumber on) { autoPause = on != 0; }

void SetEscapeEndsProgram(RtNumber on) { escapeEndsProgram = on != 0; }

// 0 without a renderer.
RtNumber GetWindowHandle() { return renderer2d ? static_cast<RtNumber>(renderer2d->Window()) : 0; }

void SetScreenMode(RtNumber width, RtNumber height, RtNumber fullScreen) {
    if (!renderer2d) return;
    // Sizes and the full-screen flag are truncated to integers.
    renderer2d->ChangeScreenMode(TruncateToInt(width), TruncateToInt(height), 0, TruncateToInt(fullScreen));
    FollowRendererWindow();
    for (int i = 0; i < kSettlingFrames; ++i) PresentFrame();
}

void OpenConsole() { platform::UseStartingTerminal(); }
