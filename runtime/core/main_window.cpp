/*
 * Keeps the global window handle, the input and the music notices following the renderer's window,
 * and decides when that window is raised. FollowRendererWindow applies the title and icon again
 * only when the handle changes. HideWindowForStop and KeepWindowInFrontAtFrameEnd share
 * hiddenForStop: a stop sets it, and the next frame end clears it and raises the window.
 */
#include "core/main_window.h"

#include "audio/music_player.h"
#include "base/settings.h"
#include "gfx2d/renderer.h"
#include "gfx2d/window_icon.h"
#include "input/input_state.h"
#include "platform/debugger.h"

platform::WindowHandle mainWindow = 0;
RtString windowTitle;

namespace {
bool hiddenForStop = false;
}  // namespace

void FollowRendererWindow() {
    if (!renderer2d) return;
    const platform::WindowHandle window = renderer2d->Window();
    SetMusicNoticeWindow(window);
    if (window != mainWindow) {
        mainWindow = window;
        platform::SetWindowTitle(window, windowTitle.CStr());
        ApplyWindowIcon(window);
    }
    if (input) input->window = window;
    // The sound device is not bound to the window: the audio device serves the program whichever window
    // it shows.
}

bool WindowServesDebugger() { return projectSettings.debugMode != 0 && platform::IsDebuggerPresent(); }

void HideWindowForStop() {
    if (!mainWindow) return;
    platform::ShowWindow(mainWindow, false);
    hiddenForStop = true;
}

void KeepWindowInFrontAtFrameEnd() {
    if (!renderer2d) return;
    if (!WindowServesDebugger() && !hiddenForStop) return;
    hiddenForStop = false;
    platform::RaiseWindow(renderer2d->Window());
}
