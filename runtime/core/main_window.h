// The game window: its handle and title, and how it behaves among the desktop's other windows.
#pragma once

#include "lang/rt_string.h"
#include "platform/window.h"

// The game window: the renderer's, as start-up or the last full-screen switch found it.
extern platform::WindowHandle mainWindow;
// The window title without the pause suffix.
extern RtString windowTitle;

// A full-screen switch may replace the renderer's window: the main window, its title and the input follow
// the renderer's current one.
void FollowRendererWindow();

// A debug build with a debugger attached keeps its window in front and running without the focus, so the
// game is seen again after each stop. Otherwise the game is an ordinary desktop program: it leaves the
// focus to whoever takes it, can be minimised, and pauses while another window is active.
bool WindowServesDebugger();

// Hides the window while the program stands at a debugger stop.
void HideWindowForStop();

// Frame end: brings the window to the front while it serves a debugger, and shows it again after a stop
// even when the debugger has gone since.
void KeepWindowInFrontAtFrameEnd();
