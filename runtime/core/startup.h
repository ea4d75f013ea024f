// Start-up and shutdown of the runtime.
#pragma once

#include <string>
#include <string_view>

#include "lang/rt_string.h"
#include "platform/window.h"

// The game window as start-up found it.
extern platform::WindowHandle mainWindow;
// The window title without the pause suffix.
extern RtString windowTitle;

// A full-screen switch may replace the renderer's window: the main window, its title and the input follow
// the renderer's current one.
void FollowRendererWindow();

// The folder of a program file: the part before its last separator, or the whole name without one.
std::string ProgramFolder(std::string_view programFile);

// Show commands: the window starts hidden, or shown normally.
constexpr int kShowHidden = 0;
constexpr int kShowNormal = 1;

// Creates every runtime object in the fixed order and shows the loading screen. Returns 0 in every case.
int InitRuntime(void* instance, void* previousInstance, std::string_view commandLineText, int showCommand,
                std::string_view title);

// Releases what InitRuntime created; safe on objects that were never created.
void ShutdownRuntime();

// Ends the program and starts another one.
[[noreturn]] void EndAndRun(const RtString& commandLineText);
