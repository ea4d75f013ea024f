#include "base/end_program.h"

#include <cstdio>
#include <cstdlib>

#include "base/error_log.h"
#include "base/settings.h"
#include "platform/file_replacement.h"

namespace {
ShutdownRoutine shutdownRoutine = nullptr;
}

void SetShutdownRoutine(ShutdownRoutine routine) { shutdownRoutine = routine; }

void EndProgramWithStatus(int status) {
    // A shutdown step that fails and ends again must not run the shutdown twice.
    if (ShutdownRoutine routine = shutdownRoutine) {
        shutdownRoutine = nullptr;
        routine();
    }
    // The calls that hold unfinished files are not unwound on the way out: their temporaries go here.
    platform::DiscardUnfinishedReplacements();
    if (projectSettings.debugMode) AppendEndReport();
    std::fflush(nullptr);
    std::exit(status);
}

void EndProgram() { EndProgramWithStatus(0); }
