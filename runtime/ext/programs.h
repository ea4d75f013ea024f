// Starting other programs from game code.
#pragma once

#include "base/number.h"
#include "lang/rt_string.h"

// Starts the program `command` names (program and arguments, quoted as on a command line; no shell).
// With `wait` on, waits for it to end and puts its exit code into `exitCode`: its exit status, or 128 + the
// signal's number when a signal ended it. Otherwise `exitCode` stays 0 and the program runs on by itself.
// `show` is accepted for compatibility: a program started here opens its windows as it likes. Returns 1
// when the program was started, 0 when it could not be.
RtNumber RunProgram(const RtString& command, RtNumber wait, RtNumber show, RtNumber& exitCode);
