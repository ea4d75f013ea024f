#include <string>

#include "core/error_state.h"
#include "core/settings.h"
#include "core/startup.h"

// The entry of a program built on the runtime: the game's main() passes its build settings and title.
void RunProgram(int argc, char** argv, const ProjectSettings& settings, std::string_view title) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    commandLine = line.c_str();
    projectSettings = settings;

    InitRuntime(nullptr, nullptr, commandLine.CStr(), kShowNormal, title);

    errorState.errorCode = 0;
    errorState.errorLine = 0;
    errorState.currentLine = 0;
    GameMain();
}
