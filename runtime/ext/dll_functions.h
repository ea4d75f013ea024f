// Functions of shared libraries bound by game code. Each library is loaded at most once per run.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lang/rt_string.h"

// On in a debug build: library loads are announced to an attached debugger.
extern int32_t debugOutput;

// Lower-cases `library` in place (only "A" to "Z"), loads it unless a library of that lower-cased name was
// loaded before, and puts the address of its function `function` into `out`; null when the library cannot
// be loaded or has no such function. A library that loaded stays loaded and cached, whatever the function.
// A bare name (no "/" or "\") is looked for in the program's own folder first, then by the system's
// search. As names on the platform are case-sensitive, each place is tried under the lower-cased name and
// then under the name as given; the library is cached under the lower-cased one.
void BindDllFunction(RtString& library, const RtString& function, void*& out);

// The cache of loaded libraries: how many there are and the room for them.
size_t DllCacheCount();
size_t DllCacheCapacity();
// The room the cache takes when it is full and must hold `count` entries: 512 when that suffices,
// otherwise the next multiple of 128.
size_t GrownDllCacheCapacity(size_t count);

// Where the debugger text of a library load goes; the platform's debugger call unless a test puts a
// stand-in here (null restores it).
using DebugTextSender = void (*)(const char* text);
void SetDebugTextSender(DebugTextSender sender);
