/*
 * Builds the command line from the arguments after the program's name, stores the settings, starts
 * the runtime, clears the error state and hands control to the game's main routine.
 */
#include "entry/entry.h"

#include <string>
#include <vector>

#include "base/end_program.h"
#include "base/error_state.h"
#include "core/startup.h"
#include "lang/command_line.h"
#include "platform/process.h"

void ProgramMain(int argc, char** argv, const ProjectSettings& settings, std::string_view title,
                 MainRoutine gameMain) {
    // With argc 0 the argument list is empty.
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    commandLine = platform::JoinCommandLineArguments(arguments).c_str();
    projectSettings = settings;

    InitRuntime(nullptr, nullptr, commandLine.CStr(), kShowNormal, title);

    // Cleared just before game code runs, so start-up leaves no error behind.
    errorState.errorCode = 0;
    errorState.errorLine = 0;
    errorState.currentLine = 0;
    gameMain();
    // A main routine never returns; one that does still leaves through the end path.
    EndProgram();
}
