// Start-up and shutdown of the runtime.
#pragma once

#include <string>
#include <string_view>

#include "lang/rt_string.h"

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
