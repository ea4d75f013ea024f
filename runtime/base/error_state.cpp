/*
 * Holds the single error state; RaiseRuntimeError records the code first, so the end report
 * includes it.
 */
#include "base/error_state.h"

#include "base/end_program.h"

ErrorState errorState;

RtNumber RecordError(RtNumber code) {
    errorState.errorCode = code;
    errorState.errorLine = errorState.currentLine;
    return code;
}

void RaiseRuntimeError(RtNumber code) {
    RecordError(code);
    EndProgram();
}
