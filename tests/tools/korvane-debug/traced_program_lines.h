// Source lines of the traced program, as its translated code passes them to the line hook.
#pragma once

enum TracedProgramLine : int {
    kLineFirst = 10,  // flicker is dimensioned
    kLineFillFlicker = 11,
    kLineIndexError = 12,  // only with the argument "index-error": an element past the end
    kLineAddScore = 13,    // the loop starts here
    kLineTestNever = 14,
    kLineNeverRuns = 15,  // behind a test that never holds
    kLineCallSpawn = 17,
    kLineAddTotal = 18,
    kLineTestEnd = 19,
    kLinePresent = 20,
    kLineSpawnClear = 30,  // the routine with the local record
    kLineSpawnX = 31,
    kLineSpawnSpeed = 32,
    kLineSpawnPush = 33,
};

// The field count of its record.
constexpr int kParticleFields = 7;
