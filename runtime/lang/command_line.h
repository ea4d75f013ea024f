// The command line the program was started with, as the game may ask for it.
#pragma once

#include "lang/rt_string.h"

// Its arguments, each quoted where it needs it, joined by blanks; the entry stores it before start-up.
extern RtString commandLine;

// A copy of it.
RtString CommandLineText();
