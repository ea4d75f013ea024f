// The one end path of the program.
#pragma once

// Runs the shutdown, appends the end report in a debug build and exits with status 0.
[[noreturn]] void EndProgram();

// The same path with another exit status, for a start-up that cannot go on.
[[noreturn]] void EndProgramWithStatus(int status);

// Start-up installs the shutdown that releases the runtime objects; the end path runs it once.
using ShutdownRoutine = void (*)();
void SetShutdownRoutine(ShutdownRoutine routine);
