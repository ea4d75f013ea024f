// The error report numbers and the two ways a command reports a failure.
#pragma once

#include "base/number.h"

// Error codes in use.
enum ErrorCode : int {
    kErrorNone = 0,         // normal end
    kErrorStart = 1,        // start-up could not make the window and its GL context
    kErrorDisplay = 2,      // the display failed while the program ran (a fatal X error or a lost server)
    kErrorFile = 3,         // a file operation failed
    kErrorArgument = 7,     // argument out of range or missing storage
    kErrorArrayMisuse = 8,  // array push or delete misuse
    kErrorIndexRange = 9,   // array index out of range
};

struct ErrorState {
    RtNumber errorCode = 0;      // code of the last recorded error
    RtNumber errorLine = 0;      // current line when it was recorded
    RtNumber currentModule = 0;  // set by the line hook before every game statement
    RtNumber currentLine = 0;
};

extern ErrorState errorState;

// Records code and the current line; the program goes on. Returns code.
RtNumber RecordError(RtNumber code);

// Records code and ends the program through the end path.
[[noreturn]] void RaiseRuntimeError(RtNumber code);
