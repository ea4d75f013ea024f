#include "ext/programs.h"

#include "platform/process.h"

RtNumber RunProgram(const RtString& command, RtNumber wait, RtNumber show, RtNumber& exitCode) {
    exitCode = 0;
    platform::ProcessId process = 0;
    // On failure exitCode stays 0; `show` is never used.
    if (!platform::SpawnProgram(command.CStr(), process)) return 0;
    if (wait != 0) {
        exitCode = platform::WaitForProgram(process);
    } else {
        platform::LeaveProgramRunning(process);
    }
    return 1;
}
