// The entry of a program built on the runtime.
#pragma once

#include <string_view>

#include "base/settings.h"

// A game's main routine; it never returns.
using MainRoutine = void (*)();

// The entry's work: keeps the command line (each argument quoted so that it splits back into the same
// arguments), stores the settings, starts the runtime and runs the game's main routine. The program's
// main() passes its build settings, its title and its main routine.
[[noreturn]] void ProgramMain(int argc, char** argv, const ProjectSettings& settings, std::string_view title,
                              MainRoutine gameMain);
